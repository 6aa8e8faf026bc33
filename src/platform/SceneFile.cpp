/*
 * Turns scene and prefab JSON into game objects in two stages. Compiler reads a document into a
 * ScenePlan, a flat list of objects, parts and lookup scopes, copying in the plans of nested
 * prefabs. Maker then creates the objects, links parents and loads component fields last, when
 * every reference has something to point at. Prefabs keeps documents and their plans in one shared
 * store, and a generation count tells when a plan is stale. Cloning a live object takes the same
 * road, by writing it out as a document first. A plan points into its JSON, so the document must
 * live until the build is done.
 */
#include "platform/SceneFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/ProjectSettings.h"
#include "platform/Services.h"

namespace noctel {

// What a document makes, read once. Objects of nested prefabs are copied in at the place of
// their instance; each copy keeps a scope of its own, so its ids, paths and slots resolve
// as they did in its own file.
struct ScenePlan {
  // One component field still to be loaded. The file and scope travel with it because a value
  // copied in from a prefab must report errors against that prefab's file and look up its ids
  // there, not in the scene that placed it.
  struct Field {
    const FieldInfo* field;
    const Json* value;  // inside a document that outlives the plan
    int file;
    int scope;  // where the ids written in the value are looked up
    std::string path;
  };
  // The fields are kept in the order they were read and loaded in that order, so a value added by
  // an override is loaded after the prefab's own value for the same field.
  struct Part {
    const TypeInfo* info;
    int enabled = -1;  // -1: as made
    std::vector<Field> fields;
  };
  // The has flags and the -1 values mean "not given". Maker skips those, so the new GameObject
  // keeps its own default instead of the zeros held here.
  struct Object {
    std::string name = "GameObject", tag;
    bool hasTag = false;
    int layer = -1, active = -1;
    bool hasPosition = false, hasRotation = false, hasScale = false, survives = false;
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    int parent = -1;  // index into objects
    std::vector<Part> parts;
  };
  struct Fill {  // a slot filled by the document that placed the prefab
    int scope;
    std::string key;
  };
  // Names as one document sees them. Each placed copy of a prefab gets its own Scope, so two
  // copies can hold the same id without a clash.
  struct Scope {
    std::map<std::string, int, std::less<>> ids;    // object of each id
    std::map<std::string, int, std::less<>> inner;  // scope of the instance placed under an id
    std::vector<std::string> slots;                 // declared by the document
    std::map<std::string, Fill, std::less<>> fills;
  };
  // Kept apart from -1 so that a declared but unfilled slot can be told from a name that does not
  // exist. Both are negative, so callers that only need a real object test for below 0.
  static constexpr int kOpenSlot = -2;

  std::vector<std::string> files;
  std::vector<Object> objects;
  // Scope 0 belongs to the document the plan was compiled from, since Compiler opens it before
  // anything is copied in. PlanPrefab and Instantiate rely on this when they look at
  // scopes[0].slots.
  std::vector<Scope> scopes;
  // The first object that names no parent, or -1 when there is none. PlanPrefab refuses a prefab
  // without one, which lets Inline add its offset to root without a check.
  int root = -1;

  // Returns the index of a file name already listed, so a prefab placed many times adds its name
  // once.
  int AddFile(const std::string& f) {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == f) return static_cast<int>(i);
    files.push_back(f);
    return static_cast<int>(files.size()) - 1;
  }

  // The object an id, a path ("ui/winPanel/saveButton") or a slot ("$player") names in a
  // scope: an index, -1 when it names nothing, kOpenSlot for a slot nobody filled.
  int Resolve(int scope, std::string_view key, int depth = 0) const {
    // The depth limit ends a chain of fills or nested paths that would otherwise go on too long;
    // past 64 steps the key counts as naming nothing.
    if (depth > 64 || key.empty()) return -1;
    const Scope& s = scopes[static_cast<size_t>(scope)];
    if (key[0] == '$') {
      std::string_view name = key.substr(1);
      // A fill is looked up in the scope that wrote it, not in this one. With target filled by
      // "$player", the search for "$target" goes on as "$player" in the placing document, which
      // lets a prefab hand its own slot down to a nested one.
      if (auto f = s.fills.find(name); f != s.fills.end())
        return Resolve(f->second.scope, f->second.key, depth + 1);
      for (auto& n : s.slots)
        if (n == name) return kOpenSlot;
      return -1;
    }
    if (auto it = s.ids.find(key); it != s.ids.end()) return it->second;
    // Only the first step is cut off here and the rest is resolved one scope further in.
    // "ui/winPanel/saveButton" goes to the scope under "ui", then to the one under "winPanel",
    // where "saveButton" is a plain id.
    size_t cut = key.find('/');
    if (cut == std::string_view::npos) return -1;
    auto in = s.inner.find(key.substr(0, cut));
    std::string_view rest = key.substr(cut + 1);
    // A path may not go through a slot of the inner document, since a slot can lead back out of
    // the prefab.
    if (in == s.inner.end() || rest.empty() || rest[0] == '$') return -1;
    return Resolve(in->second, rest, depth + 1);
  }
};

namespace {

// The number 12 and the text "12" give the same key. Any other kind of value, such as null or 1.5,
// gives an empty key, which callers take as "not an id".
std::string IdKey(const Json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<int64_t>());
  return {};
}

// WriteObject's clone entries are read back through this same check, so a key added there must be
// listed here too or every clone is refused.
const std::set<std::string, std::less<>> kObjectKeys = {
    "id",    "name",   "tag",    "layer",      "active", "position", "rotation",
    "scale", "parent", "prefab", "components", "slots",  "override", "dontDestroyOnLoad"};
// An override changes an object that already exists, so keys that create or identify one, such as
// "id" and "prefab", are left out.
const std::set<std::string, std::less<>> kOverrideKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "parent", "components"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};
const std::set<std::string, std::less<>> kGridKeys = {"origin", "cell",   "rows",
                                                      "legend", "parent", "z"};

// The limits in this text are written by hand while the checks use kMaxWorldValue, so the two must
// be changed together.
std::string WorldRange() { return "coordinates run from -1e7 to 1e7"; }

// Where objects sit, turn and scale: finite and within the world's range, so the physics
// and the renderer never see an infinity.
template <class T>
void LoadWorld(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
  // The value is read into a copy, and v is only written at the end. On an error v keeps what it
  // had, and a growing error count is how a failed read is noticed.
  T read = v;
  const size_t before = ctx.errors.size();
  Codec<T>::Load(j, read, ctx, path);
  if (ctx.errors.size() != before) return;
  float parts[3] = {0, 0, 0};
  if constexpr (std::is_same_v<T, float>)
    parts[0] = read;
  else if constexpr (std::is_same_v<T, Vec2>)
    parts[0] = read.x, parts[1] = read.y;
  else
    parts[0] = read.x, parts[1] = read.y, parts[2] = read.z;
  for (float f : parts)
    if (std::fabs(f) > kMaxWorldValue)
      return ctx.Error(path, "number out of range (" + WorldRange() + ")");
  v = read;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& e : lines) out += (out.empty() ? "" : "\n") + e;
  return out;
}

// Reads one document into a plan: the only place that knows the format's keys.
class Compiler {
 public:
  // The scope is kept as an index and not as a reference, because plan_.scopes grows while prefabs
  // are copied in and its elements may move.
  Compiler(ScenePlan& plan, const std::string& file) : plan_(plan) {
    ctx_.file = file;
    file_ = plan_.AddFile(file);
    scope_ = static_cast<int>(plan_.scopes.size());
    plan_.scopes.emplace_back();
  }

  // Errors are collected and reading goes on, so one pass can report several faults of a document.
  // Parents and fills wait until the end because they may name objects that appear later, grids
  // included.
  void Document(const Json& doc) {
    if (!doc.is_object()) return ctx_.Error("$", "expected an object with \"objects\"");
    for (auto& [key, _] : doc.items())
      if (key != "objects" && key != "grids" && key != "slots") ctx_.Error(key, "unknown key");
    if (doc.contains("slots")) Slots(doc["slots"]);
    if (doc.contains("objects")) {
      const Json& objs = doc["objects"];
      if (!objs.is_array())
        ctx_.Error("objects", "expected an array");
      else
        for (size_t i = 0; i < objs.size(); ++i)
          Entry(objs[i], "objects[" + std::to_string(i) + "]");
    }
    if (doc.contains("grids")) {
      const Json& grids = doc["grids"];
      if (!grids.is_array())
        ctx_.Error("grids", "expected an array");
      else
        for (size_t i = 0; i < grids.size(); ++i)
          Grid(grids[i], "grids[" + std::to_string(i) + "]");
    }
    LinkParents();
    CheckFills();
  }

  std::vector<std::string>& errors() { return ctx_.errors; }

 private:
  // An object to be attached once all ids are known. The same shape serves fills_, where object is
  // -1 because CheckFills only looks up the key.
  struct Link {
    int object;
    std::string key;
    std::string path;
    bool report;  // a grid reports a missing parent once, not per cell
  };

  // The reference holds only until another object is added to the plan; Inline and Entry both add
  // some, so fetch it again after them.
  ScenePlan::Object& Obj(int i) { return plan_.objects[static_cast<size_t>(i)]; }
  ScenePlan::Scope& Scope() { return plan_.scopes[static_cast<size_t>(scope_)]; }

  void Slots(const Json& slots) {
    if (!slots.is_array()) return ctx_.Error("slots", "expected an array of slot names");
    for (size_t i = 0; i < slots.size(); ++i) {
      std::string p = "slots[" + std::to_string(i) + "]";
      if (!slots[i].is_string() || slots[i].get<std::string>().empty())
        ctx_.Error(p, "expected a slot name");
      else if (std::find(Scope().slots.begin(), Scope().slots.end(), slots[i]) !=
               Scope().slots.end())
        ctx_.Error(p, "duplicate slot " + JsonQuote(slots[i]));
      else
        Scope().slots.push_back(slots[i]);
    }
  }

  // Called for each object without a parent, in reading order, and only the first one counts. In a
  // prefab listing "body", then "hand" under "body", then "glow", the root is "body".
  void Track(int index) {
    if (plan_.root < 0) plan_.root = index;
  }

  // A plain entry adds one object, while a prefab instance copies in a whole plan and the entry's
  // keys then apply to the copied root. If the prefab cannot be planned, the rest of the entry is
  // skipped and its id is never entered.
  void Entry(const Json& e, const std::string& path) {
    if (!e.is_object()) return ctx_.Error(path, "expected an object, got " + JsonTypeName(e));
    for (auto& [key, _] : e.items())
      if (!kObjectKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");
    const bool instance = e.contains("prefab");
    int index = -1, inner = -1;
    if (instance) {
      if (!e["prefab"].is_string()) return ctx_.Error(path + ".prefab", "expected a prefab name");
      const ScenePlan* sub = PrefabPlan(e["prefab"].get<std::string>(), path + ".prefab");
      if (!sub) return;
      std::tie(index, inner) = Inline(*sub);
    } else {
      for (const char* key : {"slots", "override"})
        if (e.contains(key))
          ctx_.Error(path + "." + key, "only a prefab instance has \"" + std::string(key) + "\"");
      index = static_cast<int>(plan_.objects.size());
      plan_.objects.emplace_back();
      // The id serves as the name until Fields finds a "name" key. An instance skips this and
      // keeps the name its prefab gave the root.
      if (e.contains("id")) Obj(index).name = IdKey(e["id"]);
    }
    if (e.contains("id")) Id(e["id"], path + ".id", index, inner);
    Fields(e, path, index, instance);
    if (e.contains("dontDestroyOnLoad")) {
      if (!e["dontDestroyOnLoad"].is_boolean())
        ctx_.Error(path + ".dontDestroyOnLoad", "expected true or false");
      else if (e["dontDestroyOnLoad"].get<bool>())
        Obj(index).survives = true;
    }
    // A null parent is the same as no parent. The check for the key comes first because reading a
    // missing key from a const Json object is undefined.
    if (e.contains("parent") && !e["parent"].is_null()) {
      std::string key = IdKey(e["parent"]);
      if (key.empty())
        ctx_.Error(path + ".parent", "expected an object id");
      else
        links_.push_back({index, key, path + ".parent", true});
    } else {
      Track(index);
    }
    if (!instance) return;
    const std::string prefab = e["prefab"];
    FillSlots(e, path, inner, prefab);
    if (e.contains("override")) Overrides(e["override"], path + ".override", inner, prefab);
  }

  void Id(const Json& id, const std::string& path, int index, int inner) {
    std::string key = IdKey(id);
    if (key.empty()) return ctx_.Error(path, "expected a text or a whole number");
    // Resolve gives '$' and '/' a meaning of their own, so an id holding them in those places
    // could be taken for a slot or a path.
    if (key[0] == '$' || key.find('/') != std::string::npos)
      return ctx_.Error(path, "an id neither starts with '$' nor holds '/'");
    // Keys are compared as text, so the ids 7 and "7" in one document clash.
    if (Scope().ids.count(key)) return ctx_.Error(path, "duplicate id " + JsonQuote(id));
    Scope().ids[key] = index;
    // Only an instance has an inner scope. This entry is what makes paths such as "ui/button" work
    // for an instance with the id "ui".
    if (inner >= 0) Scope().inner[key] = inner;
  }

  // The keys an entry and an override share: name, tag, layer, active, placing, components.
  void Fields(const Json& e, const std::string& path, int index, bool merge) {
    // This reference stays good through the whole method: Component may add parts to the object
    // but never adds objects to the plan.
    ScenePlan::Object& o = Obj(index);
    if (e.contains("name")) {
      if (e["name"].is_string())
        o.name = e["name"];
      else
        ctx_.Error(path + ".name", "expected a text");
    }
    if (e.contains("tag")) {
      if (!e["tag"].is_string())
        ctx_.Error(path + ".tag", "expected a tag name");
      else if (!ProjectSettings::Get().HasTag(e["tag"].get<std::string>()))
        ctx_.Error(path + ".tag", "unknown tag \"" + e["tag"].get<std::string>() +
                                      "\" (not in assets/project.json)");
      else {
        o.tag = e["tag"];
        o.hasTag = true;
      }
    }
    if (e.contains("layer")) {
      // A layer given as anything but text becomes -1 and so falls into the same error as an
      // unknown name.
      int layer = e["layer"].is_string()
                      ? ProjectSettings::Get().LayerIndex(e["layer"].get<std::string>())
                      : -1;
      if (layer < 0)
        ctx_.Error(path + ".layer",
                   "unknown layer " + JsonQuote(e["layer"]) + " (not in assets/project.json)");
      else
        o.layer = layer;
    }
    if (e.contains("active")) {
      if (e["active"].is_boolean())
        o.active = e["active"].get<bool>() ? 1 : 0;
      else
        ctx_.Error(path + ".active", "expected true or false");
    }
    if (e.contains("position")) {
      o.hasPosition = true;
      LoadWorld(e["position"], o.position, ctx_, path + ".position");
    }
    if (e.contains("rotation")) {
      o.hasRotation = true;
      LoadWorld(e["rotation"], o.rotation, ctx_, path + ".rotation");
    }
    if (e.contains("scale")) {
      o.hasScale = true;
      LoadWorld(e["scale"], o.scale, ctx_, path + ".scale");
    }
    if (e.contains("components")) {
      const Json& comps = e["components"];
      if (!comps.is_array()) return ctx_.Error(path + ".components", "expected an array");
      for (size_t i = 0; i < comps.size(); ++i)
        Component(index, comps[i], path + ".components[" + std::to_string(i) + "]", merge);
    }
  }

  // An instance's or an override's component sets fields on the object's own component of
  // that type, on top of the prefab's values; other entries add a component.
  void Component(int index, const Json& c, const std::string& path, bool merge) {
    if (!c.is_object()) return ctx_.Error(path, "expected an object, got " + JsonTypeName(c));
    for (auto& [key, _] : c.items())
      if (!kComponentKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");
    if (!c.contains("type") || !c["type"].is_string())
      return ctx_.Error(path + ".type", "expected a component type name");
    std::string type = c["type"];
    const TypeInfo* info = ComponentRegistry::Find(type);
    if (!info) return ctx_.Error(path + ".type", "unknown component type \"" + type + "\"");
    auto& parts = Obj(index).parts;
    ScenePlan::Part* part = nullptr;
    // Only an entry that makes a new object skips the search, so it can list the same type twice
    // and get two parts. When merging, a type listed twice changes the first matching part both
    // times.
    if (merge)
      for (auto& p : parts)
        if (p.info == info) {
          part = &p;
          break;
        }
    if (!part) {
      if (!info->create) return ctx_.Error(path + ".type", type + " cannot be made from a file");
      part = &parts.emplace_back(ScenePlan::Part{info, -1, {}});
    }
    if (c.contains("enabled")) {
      if (c["enabled"].is_boolean())
        part->enabled = c["enabled"].get<bool>() ? 1 : 0;
      else
        ctx_.Error(path + ".enabled", "expected true or false");
    }
    if (!c.contains("fields")) return;
    const Json& fields = c["fields"];
    const std::string fp = path + ".fields";
    if (!fields.is_object())
      return ctx_.Error(fp, "expected an object of fields, got " + JsonTypeName(fields));
    // The value is kept as a pointer into the document and is not read yet. The file and scope
    // stored are those of the document being compiled, so ids inside an override are looked up
    // where the override was written, not in the prefab.
    for (auto& [key, value] : fields.items()) {
      const FieldInfo* f = FindField(info->fields, key);
      if (!f)
        ctx_.Error(fp + "." + key, "unknown field of " + type);
      else
        part->fields.push_back({f, &value, file_, scope_, fp + "." + key});
    }
  }

  // Prefabs::Get may compile the named prefab here, which can lead back into this method for
  // prefabs nested inside it. PlanPrefab stops that when a prefab contains itself.
  const ScenePlan* PrefabPlan(const std::string& name, const std::string& path) {
    std::string why;
    const Prefab* prefab = Prefabs::Get(name, &why);
    if (!prefab) {
      ctx_.Error(path, why);
      return nullptr;
    }
    return prefab->plan.get();
  }

  // Copies a prefab's plan in; returns its root and the scope of its own document.
  std::pair<int, int> Inline(const ScenePlan& sub) {
    // Indices inside the copied plan count from 0, so they are shifted by the sizes the lists had
    // before the copy. With 5 objects and 2 scopes here, the prefab's object 1 becomes 6, its
    // parent 0 becomes 5 and its scope 0 becomes 2.
    const int base = static_cast<int>(plan_.objects.size());
    const int sbase = static_cast<int>(plan_.scopes.size());
    // File indices cannot simply be shifted, since AddFile may find a name already listed; this
    // table maps each old index to the new one.
    std::vector<int> files;
    for (auto& f : sub.files) files.push_back(plan_.AddFile(f));
    plan_.objects.insert(plan_.objects.end(), sub.objects.begin(), sub.objects.end());
    // A parent of -1 stays as it is, so the copied root is still free to be linked by the placing
    // document.
    for (size_t i = static_cast<size_t>(base); i < plan_.objects.size(); ++i) {
      ScenePlan::Object& o = plan_.objects[i];
      if (o.parent >= 0) o.parent += base;
      for (auto& part : o.parts)
        for (auto& f : part.fields) f.file = files[static_cast<size_t>(f.file)], f.scope += sbase;
    }
    plan_.scopes.insert(plan_.scopes.end(), sub.scopes.begin(), sub.scopes.end());
    for (size_t i = static_cast<size_t>(sbase); i < plan_.scopes.size(); ++i) {
      ScenePlan::Scope& s = plan_.scopes[i];
      for (auto& [_, index] : s.ids) index += base;
      for (auto& [_, scope] : s.inner) scope += sbase;
      for (auto& [_, fill] : s.fills) fill.scope += sbase;
    }
    // The prefab's own document is its scope 0, which now sits at sbase; the scopes of prefabs
    // nested in it follow.
    return {sub.root + base, sbase};
  }

  void FillSlots(const Json& e, const std::string& path, int inner, const std::string& prefab) {
    // No scope is added in this method, so the reference stays valid while the fills are written.
    ScenePlan::Scope& s = plan_.scopes[static_cast<size_t>(inner)];
    const Json none = Json::object();
    const Json& given = e.contains("slots") ? e["slots"] : none;
    if (!given.is_object())
      return ctx_.Error(path + ".slots", "expected an object mapping slot names to object ids");
    // Every declared slot must be given, so an instance without "slots" is an error when its
    // prefab declares any.
    for (auto& name : s.slots)
      if (!given.contains(name))
        ctx_.Error(path + ".slots",
                   "slot \"" + name + "\" of prefab \"" + prefab + "\" is left empty");
    for (auto& [name, value] : given.items()) {
      std::string p = path + ".slots." + name;
      if (std::find(s.slots.begin(), s.slots.end(), name) == s.slots.end()) {
        ctx_.Error(p, "prefab \"" + prefab + "\" has no slot \"" + name + "\"");
        continue;
      }
      std::string key = IdKey(value);
      if (key.empty()) {
        ctx_.Error(p, "expected an object id");
        continue;
      }
      // The placing document's scope is stored with the key, which is how Resolve gets from inside
      // the prefab back out to the object meant.
      s.fills[name] = {scope_, key};
      // The object may appear later in the file, so the key is only noted here and checked by
      // CheckFills.
      fills_.push_back({-1, key, p, true});
    }
  }

  void Overrides(const Json& over, const std::string& path, int inner, const std::string& prefab) {
    if (!over.is_object())
      return ctx_.Error(path, "expected an object mapping paths inside the prefab to changes");
    for (auto& [key, change] : over.items()) {
      std::string p = path + "." + key;
      // The path is resolved inside the copy just placed, so other instances of the prefab are
      // unaffected. A slot is refused because it would name an object outside the prefab.
      int target = key.empty() || key[0] == '$' ? -1 : plan_.Resolve(inner, key);
      if (target < 0) {
        ctx_.Error(p, "no object \"" + key + "\" in prefab \"" + prefab + "\"");
        continue;
      }
      if (!change.is_object()) {
        ctx_.Error(p, "expected an object, got " + JsonTypeName(change));
        continue;
      }
      for (auto& [k, _] : change.items())
        if (!kOverrideKeys.count(k)) ctx_.Error(p + "." + k, "unknown key");
      Fields(change, p, target, true);
      if (!change.contains("parent")) continue;
      // Moved under another object, named from the placing document.
      std::string parent = IdKey(change["parent"]);
      // Unlike in an entry, a null parent is an error here: an override can move an object under
      // another one but cannot detach it.
      if (parent.empty())
        ctx_.Error(p + ".parent", "expected an object id");
      else
        links_.push_back({target, parent, p + ".parent", true});
    }
  }

  // Places one prefab copy for each filled character. The copies get no id, so other entries
  // cannot name them.
  void Grid(const Json& g, const std::string& path) {
    if (!g.is_object()) return ctx_.Error(path, "expected an object");
    for (auto& [key, _] : g.items())
      if (!kGridKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");
    Vec2 origin;
    float cell = 1, z = 0;
    const size_t before = ctx_.errors.size();
    if (g.contains("origin")) LoadWorld(g["origin"], origin, ctx_, path + ".origin");
    if (g.contains("cell")) LoadWorld(g["cell"], cell, ctx_, path + ".cell");
    if (g.contains("z")) LoadWorld(g["z"], z, ctx_, path + ".z");
    // Written as a negated test so that a NaN is refused as well. If "cell" itself failed to load,
    // it still holds 1 and passes here, and the error count below ends the grid without a second
    // message.
    if (!(cell > 0)) return ctx_.Error(path + ".cell", "the cell side must be above 0");
    if (ctx_.errors.size() != before) return;
    if (!g.contains("rows") || !g["rows"].is_array())
      return ctx_.Error(path + ".rows", "expected an array of texts");
    if (!g.contains("legend") || !g["legend"].is_object())
      return ctx_.Error(path + ".legend", "expected an object mapping characters to prefab names");
    std::map<char, std::string> legend;
    // A key must be exactly one byte, so characters that take several bytes in UTF-8 cannot be
    // used.
    for (auto& [key, value] : g["legend"].items()) {
      if (key.size() != 1 || !value.is_string()) {
        ctx_.Error(path + ".legend." + key, "expected one character mapped to a prefab name");
        continue;
      }
      legend[key[0]] = value;
    }
    std::string parent;
    if (g.contains("parent") && !g["parent"].is_null()) parent = IdKey(g["parent"]);
    bool reported = false;
    const Json& rows = g["rows"];
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string rp = path + ".rows[" + std::to_string(r) + "]";
      if (!rows[r].is_string()) {
        ctx_.Error(rp, "expected a text");
        continue;
      }
      const std::string& row = rows[r].get_ref<const std::string&>();
      for (size_t c = 0; c < row.size(); ++c) {
        char ch = row[c];
        // Blanks and dots are empty cells. They are skipped before the legend is asked, so a
        // legend entry for either has no effect.
        if (ch == ' ' || ch == '.') continue;
        auto it = legend.find(ch);
        if (it == legend.end()) {
          ctx_.Error(rp, std::string("character '") + ch + "' at column " + std::to_string(c) +
                             " is not in the legend");
          continue;
        }
        // Column 0 of row 0 sits on the origin, and later rows go down. With origin (10, 5) and
        // cell 2, column 3 of row 1 lies at x = 10 + 3 * 2 = 16 and y = 5 - 1 * 2 = 3. Doubles
        // keep the range check precise before the position is stored as floats.
        const double x = origin.x + static_cast<double>(c) * cell,
                     y = origin.y - static_cast<double>(r) * cell;
        if (std::fabs(x) > kMaxWorldValue || std::fabs(y) > kMaxWorldValue) {
          ctx_.Error(rp, "column " + std::to_string(c) + " lies beyond the world's edge (" +
                             WorldRange() + ")");
          // The whole grid stops here, because an oversized cell side would otherwise repeat this
          // error for many cells.
          return;
        }
        const ScenePlan* sub = PrefabPlan(it->second, rp);
        if (!sub) continue;
        int index = Inline(*sub).first;
        ScenePlan::Object& o = Obj(index);
        // The cell is added to the root's name as column, then row, so a "Coin" in column 3 of row
        // 1 is called "Coin (3,1)".
        o.name += " (" + std::to_string(c) + "," + std::to_string(r) + ")";
        o.hasPosition = true;
        o.position = {origin.x + static_cast<float>(c) * cell,
                      origin.y - static_cast<float>(r) * cell, z};
        if (parent.empty()) {
          Track(index);
        } else {
          links_.push_back({index, parent, path + ".parent", !reported});
          reported = true;
        }
      }
    }
  }

  // Parents are found once the whole file is read, so an entry may name a later one.
  void LinkParents() {
    for (const Link& l : links_) {
      // An open slot is negative too, and a document's own slots are still open while it is
      // compiled, so a parent cannot be a slot.
      int target = plan_.Resolve(scope_, l.key);
      if (target < 0) {
        if (l.report) ctx_.Error(l.path, "no object with id " + JsonQuote(l.key) + " in this file");
        continue;
      }
      // Climbs from the new parent to the top and refuses the link if it meets the object itself.
      // If a is already under b, linking b under a climbs a, then b, and is refused. Since no
      // accepted link closes a loop, the climb always ends.
      bool loop = false;
      for (int at = target; at >= 0 && !loop; at = Obj(at).parent) loop = at == l.object;
      if (loop) {
        ctx_.Error("objects", "parent loop through " + JsonQuote(l.key));
        continue;
      }
      Obj(l.object).parent = target;
    }
  }

  // Only -1 is an error. kOpenSlot passes because a prefab may fill a nested prefab's slot from
  // one of its own, which gets its object when that prefab is placed.
  void CheckFills() {
    for (const Link& f : fills_)
      if (plan_.Resolve(scope_, f.key) == -1)
        ctx_.Error(f.path, "no object with id " + JsonQuote(f.key) + " in this file");
  }

  ScenePlan& plan_;
  LoadContext ctx_;
  int file_ = 0, scope_ = 0;
  std::vector<Link> links_, fills_;
};

// Makes the objects of a plan, in plan order, nothing woken yet.
class Maker {
 public:
  Maker(const ScenePlan& plan, const std::function<GameObject*(const Json&)>& outside)
      : plan_(plan), outside_(outside) {
    // Called while a field is loading, with scope_ set to that field's scope. The plan is searched
    // first, so an id inside the document wins over an outside object with the same number. The
    // function holds this, so a Maker must stay where it was made.
    ctx_.resolveObject = [this](const Json& id) -> GameObject* {
      std::string key = IdKey(id);
      int i = key.empty() ? -1 : plan_.Resolve(scope_, key);
      if (i >= 0) return made_[static_cast<size_t>(i)];
      // An unfilled slot gives null without asking outside, since the name is known and simply has
      // no object yet.
      if (i == ScenePlan::kOpenSlot) return nullptr;
      return outside_ ? outside_(id) : nullptr;
    };
  }

  std::optional<StagedObjects> Make(std::string& error) {
    // Owns everything made so far, so returning early with an error destroys all the objects.
    // made_ and comps_ only borrow from it.
    StagedObjects out;
    made_.reserve(plan_.objects.size());
    for (const ScenePlan::Object& o : plan_.objects) {
      GameObject* go = out.objects.emplace_back(std::make_unique<GameObject>()).get();
      made_.push_back(go);
      go->name = o.name;
      if (o.hasTag) go->tag = o.tag;
      if (o.layer >= 0) go->layer = o.layer;
      if (o.active >= 0) go->SetActive(o.active == 1);
      if (o.hasPosition) go->transform.localPosition = o.position;
      if (o.hasRotation) go->transform.localRotation = o.rotation;
      if (o.hasScale) go->transform.localScale = o.scale;
      if (o.survives) out.survivors.push_back(go);
      for (const ScenePlan::Part& part : o.parts) {
        Component* comp = go->AddComponent(*part.info);
        if (part.enabled >= 0) comp->SetEnabled(part.enabled == 1);
        comps_.push_back(comp);
      }
    }
    // Parents come after all objects are made because a parent may have a higher index than its
    // child. made_ runs in step with plan_.objects, so an index into one fits the other.
    for (size_t i = 0; i < plan_.objects.size(); ++i)
      if (int p = plan_.objects[i].parent; p >= 0)
        made_[i]->transform.SetParent(&made_[static_cast<size_t>(p)]->transform, false);
    // Every object and component exists now, so each reference is found as it is read.
    size_t next = 0;
    // comps_ was filled by the same two nested loops, so next matches each part with its component
    // only while both walk in the same order.
    for (const ScenePlan::Object& o : plan_.objects)
      for (const ScenePlan::Part& part : o.parts) LoadFieldsOf(part, comps_[next++]);
    if (!ctx_.errors.empty()) {
      error = Joined(ctx_.errors);
      return std::nullopt;
    }
    if (plan_.root >= 0) out.root = made_[static_cast<size_t>(plan_.root)];
    return out;
  }

 private:
  void LoadFieldsOf(const ScenePlan::Part& part, Component* comp) {
    void* self = part.info->self(comp);
    for (const ScenePlan::Field& f : part.fields) {
      // The scope must be set before the load, because resolveObject reads it to find the ids in
      // this value.
      scope_ = f.scope;
      // file_ starts at -1, so the first field always sets the file name; after that it changes
      // only when the fields come from another file.
      if (f.file != file_) ctx_.file = plan_.files[static_cast<size_t>(file_ = f.file)];
      f.field->load(self, *f.value, ctx_, f.path);
      // Fixups run straight after their field, while scope_ and the file name still belong to it,
      // and are then dropped so that none runs again for the next field.
      for (size_t i = 0; i < ctx_.fixups.size(); ++i) ctx_.fixups[i](ctx_);
      ctx_.fixups.clear();
    }
  }

  const ScenePlan& plan_;
  const std::function<GameObject*(const Json&)>& outside_;
  LoadContext ctx_;
  std::vector<GameObject*> made_;
  std::vector<Component*> comps_;
  int scope_ = 0, file_ = -1;
};

// An absolute path is used as given and any other is taken from the assets folder.
std::filesystem::path AssetPath(const std::string& path) {
  std::filesystem::path p(path);
  return p.is_absolute() ? p : Application::assetsDir() / p;
}

bool ReadFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The state shared by all prefab lookups. The prefabs are held by pointer, so the addresses Get
// returns stay the same while the maps grow.
struct PrefabStore {
  // Registered prefabs are never freed before Clear: plans point into their documents.
  std::map<std::string, std::unique_ptr<Prefab>> registered;
  // Prefabs whose name was registered again. They are kept because plans and callers may still
  // point at the old document.
  std::vector<std::unique_ptr<Prefab>> replaced;
  std::map<std::string, std::unique_ptr<Prefab>> loaded;
  // The error text for each name that could not be loaded, so a missing or bad file is not read
  // again on every request. Register drops the entry of its name and Clear drops them all.
  std::map<std::string, std::string> failures;
  // Names of the prefabs being planned right now, from the outermost inwards. Meeting one of them
  // again means a loop.
  std::set<std::string> checking;
  uint64_t generation = 1;  // moves on whenever a prefab may have changed
};
PrefabStore& Store() {
  static PrefabStore s;
  return s;
}

// Reads a prefab's document into its plan, and builds it once when it needs nothing from
// outside, so that a bad field is refused when the prefab is first asked for.
bool PlanPrefab(const Prefab& p, std::string& why) {
  // A plan holds copies of its nested prefabs, so it is good only for the generation it was made
  // in; after any Register it is made again on next use.
  auto& s = Store();
  if (p.plan && p.planGeneration == s.generation) return true;
  if (s.checking.count(p.name)) {
    why = "prefab \"" + p.name + "\" contains itself";
    return false;
  }
  // The test runs before the name is added, so 17 prefabs can be in progress at once and the next
  // one inside them is refused.
  if (s.checking.size() > 16) {
    why = "prefabs nested too deep";
    return false;
  }
  s.checking.insert(p.name);
  // Compiling can come back here through Prefabs::Get for nested prefabs, which is why the name is
  // entered first and taken out only after the trial build.
  auto plan = SceneFile::Compile(*p.doc, p.file, why);
  if (plan && plan->root < 0) {
    why = p.file + ": objects: a prefab needs a root object";
    plan = nullptr;
  }
  // The trial objects are thrown away at once; only the errors matter. Prefab references in fields
  // are looked up during it, so a field naming this same prefab also counts as containing itself.
  // A prefab with slots skips the trial because those are filled only on placing.
  if (plan && plan->scopes[0].slots.empty() && !SceneFile::Build(*plan, why)) plan = nullptr;
  s.checking.erase(p.name);
  if (!plan) return false;
  p.plan = plan;
  p.planGeneration = s.generation;
  return true;
}

}  // namespace

// Gives a plan only when the document had no errors at all. The plan points into doc, so the
// caller must keep doc alive for as long as the plan is used.
std::shared_ptr<const ScenePlan> SceneFile::Compile(const Json& doc, const std::string& file,
                                                    std::string& error) {
  auto plan = std::make_shared<ScenePlan>();
  Compiler c(*plan, file);
  c.Document(doc);
  if (!c.errors().empty()) {
    error = Joined(c.errors());
    return nullptr;
  }
  return plan;
}

std::optional<StagedObjects> SceneFile::Build(
    const ScenePlan& plan, std::string& error,
    const std::function<GameObject*(const Json&)>& outside) {
  // Nothing of a bad document survives; its parts were never woken.
  return Maker(plan, outside).Make(error);
}

// The plan lasts only for this call, so the document has to live no longer than that either.
std::optional<StagedObjects> SceneFile::BuildFromJson(
    const Json& doc, const std::string& file, std::string& error,
    const std::function<GameObject*(const Json&)>& outside) {
  auto plan = Compile(doc, file, error);
  if (!plan) return std::nullopt;
  return Build(*plan, error, outside);
}

std::optional<StagedObjects> SceneFile::BuildFromText(const std::string& text,
                                                      const std::string& file, std::string& error) {
  auto doc = ParseJsonText(text, file, error);
  if (!doc) return std::nullopt;
  return BuildFromJson(*doc, file, error);
}

std::optional<StagedObjects> SceneFile::BuildFromFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadFile(AssetPath(path), text)) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return BuildFromText(text, path, error);
}

// The objects are built in full before the world is touched, so a bad document leaves the world as
// it was.
bool SceneFile::LoadIntoWorld(const Json& doc, const std::string& file, std::string& error) {
  World* w = World::current();
  if (!w) {
    error = "no running world";
    return false;
  }
  auto staged = BuildFromJson(doc, file, error);
  if (!staged) return false;
  // These are plain pointers, and they stay valid when the world takes over ownership, since
  // moving the owners does not move the objects.
  auto survivors = staged->survivors;
  w->Adopt(std::move(staged->objects), &w->activeScene());
  for (GameObject* s : survivors) w->MoveToSurvivingScene(s);
  return true;
}

// ---- prefabs ----

const Prefab* Prefabs::Get(const std::string& name, std::string* error) {
  // Looks among registered prefabs first, so one set by code hides a file of the same name, then
  // among loaded ones, then known failures, and last on disk.
  auto& s = Store();
  auto fail = [&](std::string why) -> const Prefab* {
    if (error) *error = why;
    return nullptr;
  };
  std::string why;
  if (auto it = s.registered.find(name); it != s.registered.end()) {
    if (!PlanPrefab(*it->second, why)) return fail(why);
    return it->second.get();
  }
  if (auto it = s.loaded.find(name); it != s.loaded.end()) {
    if (!PlanPrefab(*it->second, why)) return fail(why);
    return it->second.get();
  }
  if (auto it = s.failures.find(name); it != s.failures.end()) return fail(it->second);
  // The name is checked before it becomes part of a file path.
  if (!Assets::SafeName(name)) return fail("bad prefab name \"" + name + "\"");
  std::string file = "prefabs/" + name + ".json", text;
  if (!ReadFile(AssetPath(file), text)) {
    s.failures[name] = "no prefab \"" + name + "\" (assets/" + file + ")";
    return fail(s.failures[name]);
  }
  auto doc = ParseJsonText(text, file, why);
  if (doc) {
    auto p = std::make_unique<Prefab>();
    p->name = name;
    p->file = file;
    p->doc = std::make_shared<const Json>(std::move(*doc));
    // The prefab is stored only after planning succeeds, so loaded never holds a bad document.
    if (PlanPrefab(*p, why)) return (s.loaded[name] = std::move(p)).get();
  }
  // While an outer prefab is still being planned, the error may stem from that nesting and not
  // from this file. It is passed up but not remembered, so the prefab gets a fresh try when asked
  // for on its own.
  if (!s.checking.empty()) return fail(why);  // a loop is reported where it starts
  s.failures[name] = why;
  return fail(why);
}

// The document is only stored here; its errors show when the prefab is first asked for. Raising
// the generation makes every plan that may have copied the old version be made again.
void Prefabs::Register(const std::string& name, Json doc) {
  auto& s = Store();
  s.failures.erase(name);
  ++s.generation;
  auto p = std::make_unique<Prefab>();
  p->name = name;
  p->file = "prefab " + name;
  p->doc = std::make_shared<const Json>(std::move(doc));
  auto& slot = s.registered[name];
  if (slot) s.replaced.push_back(std::move(slot));
  slot = std::move(p);
}

// Destroys every stored prefab, so pointers obtained from Get must not be used after this.
void Prefabs::Clear() {
  auto& s = Store();
  ++s.generation;
  s.registered.clear();
  s.replaced.clear();
  s.loaded.clear();
  s.failures.clear();
}

void Codec<PrefabRef>::Load(const Json& j, PrefabRef& v, LoadContext& ctx,
                            const std::string& path) {
  // The name is cleared first, so a null or a failed load leaves an empty reference and not the
  // former one.
  v.name.clear();
  if (j.is_null()) return;
  if (!j.is_string()) return ctx.Error(path, "expected a prefab name, got " + JsonTypeName(j));
  std::string why, name = j.get<std::string>();
  if (!Prefabs::Get(name, &why)) return ctx.Error(path, why);
  v.name = name;
}

// An empty reference is written as null, which Load reads back as empty.
void Codec<PrefabRef>::Dump(const PrefabRef& v, Json& out) {
  out = v.name.empty() ? Json(nullptr) : Json(v.name);
}

// ---- instantiate ----

namespace {

// Takes ownership of the staged objects; if the build failed, there is no root or no world is
// running, they are destroyed on return and the result is null.
GameObject* Place(std::optional<StagedObjects> staged, Vec3 position, float rotation,
                  Transform* parent) {
  World* w = World::current();
  if (!staged || !staged->root || !w) return nullptr;
  GameObject* root = staged->root;
  // The parent is set before position and rotation, so the placing is applied with the object
  // already under it. Only the root is moved; other objects without a parent keep the place their
  // document gave them.
  if (parent) root->transform.SetParent(parent, false);
  root->transform.SetPosition(position);
  root->transform.SetRotation(rotation);
  Scene* scene =
      parent && parent->gameObject().scene() ? parent->gameObject().scene() : &w->activeScene();
  auto survivors = staged->survivors;
  w->Adopt(std::move(staged->objects), scene);
  for (GameObject* s : survivors) w->MoveToSurvivingScene(s);
  return root;
}

// One object written as an entry: a clone's document (local placing, ids as texts, only the
// parts a file can make) or the state dump (world placing, the run's object numbers).
Json WriteObject(const GameObject& go, bool forClone) {
  Json o;
  // Clone ids are texts because they are looked up as keys in the new document, while the dump
  // keeps them as numbers.
  if (forClone)
    o["id"] = std::to_string(go.GetInstanceID());
  else
    o["id"] = go.GetInstanceID();
  o["name"] = go.name;
  o["tag"] = go.tag;
  o["layer"] = LayerMask::LayerToName(go.layer);
  o["active"] = go.activeSelf();
  Codec<Vec3>::Dump(forClone ? go.transform.localPosition : go.transform.position(), o["position"]);
  o["rotation"] = forClone ? go.transform.localRotation : go.transform.rotation();
  Codec<Vec2>::Dump(go.transform.localScale, o["scale"]);
  Transform* parent = go.transform.parent();
  // The dump always has a "parent" key, null at the top, while a clone entry leaves it out when
  // there is no parent.
  if (!forClone)
    o["parent"] = parent ? Json(parent->gameObject().GetInstanceID()) : Json(nullptr);
  else if (parent)
    o["parent"] = std::to_string(parent->gameObject().GetInstanceID());
  Json comps = Json::array();
  for (auto& c : go.components()) {
    if (forClone && (!c->Info() || !ComponentRegistry::Find(c->TypeName())))
      continue;  // code-only parts are not copied
    comps.push_back({{"type", std::string(c->TypeName())},
                     {"enabled", c->enabled()},
                     {"fields", DumpComponentFields(*c)}});
  }
  o["components"] = comps;
  return o;
}

}  // namespace

// A failed plan or build is printed and gives null. The first branch is empty because PlanPrefab
// has already set the error. Slots are refused because there is no placing document here to fill
// them.
GameObject* Instantiate(const Prefab* prefab, Vec3 position, float rotation, Transform* parent) {
  if (!prefab) return nullptr;
  std::string error;
  std::optional<StagedObjects> staged;
  if (!PlanPrefab(*prefab, error))
    ;
  else if (!prefab->plan->scopes[0].slots.empty())
    error = prefab->file + ": slots: a prefab with slots is placed by a scene that fills them";
  else
    staged = SceneFile::Build(*prefab->plan, error);
  if (!staged) std::cerr << "noctel: " << error << "\n";
  return Place(std::move(staged), position, rotation, parent);
}

GameObject* Instantiate(const PrefabRef& prefab, Vec3 position, float rotation, Transform* parent) {
  return Instantiate(prefab.get(), position, rotation, parent);
}

GameObject* Instantiate(GameObject* original, Vec3 position, float rotation, Transform* parent) {
  if (!original) return nullptr;
  // A clone is the original written out as a document and read back; references inside the
  // copied hierarchy point at the copies, others at what the original points at.
  Json objs = Json::array();
  // Walks the hierarchy with a stack, parents before children. The original comes out first, which
  // makes it the plan's root.
  std::vector<const GameObject*> stack{original};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    Json e = WriteObject(*go, true);
    // Its parent is not part of the copy, so LinkParents would find no such id; Place sets the
    // wanted parent afterwards.
    if (go == original) e.erase("parent");
    objs.push_back(std::move(e));
    auto& ch = go->transform.children();
    // Children are pushed in reverse so that they come off the stack in their own order: for A and
    // B, B goes in first and A comes out first.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  World* w = World::current();
  std::string error;
  // A reference with the number 42 becomes the key "42". If that object was copied, the plan holds
  // the id and gives the copy; otherwise the function asks the world for object 42. The temporary
  // document lives until this call returns, which is as long as the plan needs it.
  auto staged = SceneFile::BuildFromJson(Json{{"objects", objs}}, "copy of " + original->name,
                                         error, [w](const Json& id) -> GameObject* {
                                           if (!w || !id.is_number_integer()) return nullptr;
                                           return w->FindByInstanceID(id.get<int64_t>());
                                         });
  if (!staged) std::cerr << "noctel: " << error << "\n";
  return Place(std::move(staged), position, rotation, parent);
}

// Places the copy where the original is and under the same parent. Survival across scenes is not
// written into the clone's document, so the copy goes to the parent's scene, or to the active one.
GameObject* Instantiate(GameObject* original) {
  if (!original) return nullptr;
  return Instantiate(original, original->transform.position(), original->transform.rotation(),
                     original->transform.parent());
}

// ---- dump ----

Json DumpComponentFields(const Component& c) {
  const TypeInfo* info = c.Info();
  if (!info) return Json::object();
  Json out;
  DumpFields(info->fields, info->self(const_cast<Component*>(&c)), out);
  return out;
}

Json DumpObject(const GameObject& go) { return WriteObject(go, false); }

Json DumpWorld(World& world) {
  Json d;
  d["frame"] = world.frameCount();
  d["time"] = world.time();
  d["scene"] = world.activeScene().name;
  Json objs = Json::array();
  // The world's list can hold empty places, which are left out of the dump.
  for (auto& o : world.objects())
    if (o) objs.push_back(DumpObject(*o));
  d["objects"] = objs;
  return d;
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&Prefabs::Clear);
}  // namespace

}  // namespace noctel
