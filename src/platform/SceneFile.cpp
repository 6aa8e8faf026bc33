#include "platform/SceneFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/ProjectSettings.h"
#include "platform/Services.h"

namespace noctel {

namespace {

std::string IdKey(const Json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<int64_t>());
  return {};
}

const std::set<std::string, std::less<>> kObjectKeys = {
    "id",       "name",      "tag",   "layer",  "active",
    "position", "rotation",  "scale", "parent", "dontDestroyOnLoad",
    "prefab",   "components"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};
const std::set<std::string, std::less<>> kGridKeys = {"origin", "cell",   "rows",
                                                      "legend", "parent", "z"};

std::string WorldRange() { return "coordinates run from -1e7 to 1e7"; }

// Where objects sit, turn and scale: finite and within the world's range, so the physics
// and the renderer never see an infinity.
template <class T>
void LoadWorld(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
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

// Builds one document (a scene, or a prefab that a scene or grid instantiates).
class Builder {
 public:
  Builder(std::string file, StagedObjects& out, int depth) : out_(out), depth_(depth) {
    ctx_.file = std::move(file);
  }

  std::function<GameObject*(const Json&)> outside;

  // Builds the whole document; returns the first parentless object.
  GameObject* Build(const Json& doc) {
    ctx_.resolveObject = [this](const Json& id) -> GameObject* {
      auto it = ids_.find(IdKey(id));
      if (it != ids_.end()) return it->second;
      return outside ? outside(id) : nullptr;
    };
    if (!doc.is_object()) {
      ctx_.Error("$", "expected an object with \"objects\"");
      return nullptr;
    }
    for (auto& [key, _] : doc.items())
      if (key != "objects" && key != "grids") ctx_.Error(key, "unknown key");
    std::vector<std::pair<GameObject*, Json>> parents;
    if (doc.contains("objects")) {
      const Json& objs = doc["objects"];
      if (!objs.is_array())
        ctx_.Error("objects", "expected an array");
      else
        for (size_t i = 0; i < objs.size(); ++i)
          BuildObject(objs[i], "objects[" + std::to_string(i) + "]", parents);
    }
    if (doc.contains("grids")) {
      const Json& grids = doc["grids"];
      if (!grids.is_array())
        ctx_.Error("grids", "expected an array");
      else
        for (size_t i = 0; i < grids.size(); ++i)
          BuildGrid(grids[i], "grids[" + std::to_string(i) + "]", parents);
    }
    for (auto& [go, pid] : parents) {
      auto it = ids_.find(IdKey(pid));
      if (it == ids_.end()) continue;  // reported when read
      if (it->second->transform.IsChildOf(go->transform)) {
        ctx_.Error("objects", "parent loop through " + JsonQuote(pid));
        continue;
      }
      go->transform.SetParent(&it->second->transform, false);
    }
    for (size_t i = 0; i < ctx_.fixups.size(); ++i) ctx_.fixups[i](ctx_);
    ctx_.fixups.clear();
    return root_;
  }

  std::vector<std::string>& errors() { return ctx_.errors; }

 private:
  void Track(GameObject* go) {
    if (!root_) root_ = go;
  }

  void BuildObject(const Json& e, const std::string& path,
                   std::vector<std::pair<GameObject*, Json>>& parents) {
    if (!e.is_object()) return ctx_.Error(path, "expected an object, got " + JsonTypeName(e));
    for (auto& [key, _] : e.items())
      if (!kObjectKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");

    GameObject* go = nullptr;
    if (e.contains("prefab")) {
      if (!e["prefab"].is_string()) return ctx_.Error(path + ".prefab", "expected a prefab name");
      go = BuildPrefab(e["prefab"].get<std::string>(), path + ".prefab");
      if (!go) return;
    } else {
      out_.objects.push_back(std::make_unique<GameObject>());
      go = out_.objects.back().get();
    }
    if (e.contains("name")) {
      if (e["name"].is_string())
        go->name = e["name"];
      else
        ctx_.Error(path + ".name", "expected a text");
    } else if (!e.contains("prefab")) {
      go->name = e.contains("id") ? IdKey(e["id"]) : "GameObject";
    }
    if (e.contains("id")) {
      std::string key = IdKey(e["id"]);
      if (key.empty())
        ctx_.Error(path + ".id", "expected a text or a whole number");
      else if (ids_.count(key))
        ctx_.Error(path + ".id", "duplicate id " + JsonQuote(e["id"]));
      else
        ids_[key] = go;
    }
    if (e.contains("tag")) {
      if (!e["tag"].is_string())
        ctx_.Error(path + ".tag", "expected a tag name");
      else if (!ProjectSettings::Get().HasTag(e["tag"].get<std::string>()))
        ctx_.Error(path + ".tag", "unknown tag \"" + e["tag"].get<std::string>() +
                                      "\" (not in assets/project.json)");
      else
        go->tag = e["tag"];
    }
    if (e.contains("layer")) {
      int layer = e["layer"].is_string()
                      ? ProjectSettings::Get().LayerIndex(e["layer"].get<std::string>())
                      : -1;
      if (layer < 0)
        ctx_.Error(path + ".layer",
                   "unknown layer " + JsonQuote(e["layer"]) + " (not in assets/project.json)");
      else
        go->layer = layer;
    }
    if (e.contains("active")) {
      if (e["active"].is_boolean())
        go->SetActive(e["active"].get<bool>());
      else
        ctx_.Error(path + ".active", "expected true or false");
    }
    if (e.contains("position"))
      LoadWorld(e["position"], go->transform.localPosition, ctx_, path + ".position");
    if (e.contains("rotation"))
      LoadWorld(e["rotation"], go->transform.localRotation, ctx_, path + ".rotation");
    if (e.contains("scale")) LoadWorld(e["scale"], go->transform.localScale, ctx_, path + ".scale");
    if (e.contains("dontDestroyOnLoad")) {
      if (!e["dontDestroyOnLoad"].is_boolean())
        ctx_.Error(path + ".dontDestroyOnLoad", "expected true or false");
      else if (e["dontDestroyOnLoad"].get<bool>())
        out_.survivors.push_back(go);
    }
    if (e.contains("parent") && !e["parent"].is_null()) {
      const Json& pid = e["parent"];
      if (IdKey(pid).empty())
        ctx_.Error(path + ".parent", "expected an object id");
      else {
        parents.emplace_back(go, pid);
        Json copy = pid;
        std::string p = path + ".parent";
        ctx_.fixups.insert(ctx_.fixups.begin(), [this, copy, p](LoadContext& c) {
          if (!ids_.count(IdKey(copy)))
            c.Error(p, "no object with id " + JsonQuote(copy) + " in this file");
        });
      }
    } else {
      Track(go);
    }
    if (e.contains("components")) {
      const Json& comps = e["components"];
      if (!comps.is_array()) return ctx_.Error(path + ".components", "expected an array");
      for (size_t i = 0; i < comps.size(); ++i)
        BuildComponent(*go, comps[i], path + ".components[" + std::to_string(i) + "]",
                       e.contains("prefab"));
    }
  }

  void BuildComponent(GameObject& go, const Json& c, const std::string& path, bool overridePrefab) {
    if (!c.is_object()) return ctx_.Error(path, "expected an object, got " + JsonTypeName(c));
    for (auto& [key, _] : c.items())
      if (!kComponentKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");
    if (!c.contains("type") || !c["type"].is_string())
      return ctx_.Error(path + ".type", "expected a component type name");
    std::string type = c["type"];
    const TypeInfo* info = ComponentRegistry::Find(type);
    if (!info) return ctx_.Error(path + ".type", "unknown component type \"" + type + "\"");
    Component* comp = nullptr;
    if (overridePrefab)  // an instance's entry sets fields on the prefab's own component
      for (auto& existing : go.components())
        if (existing->TypeName() == type) comp = existing.get();
    if (!comp) {
      if (!info->create) return ctx_.Error(path + ".type", type + " cannot be made from a file");
      comp = go.AddComponent(*info);
    }
    if (c.contains("enabled")) {
      if (c["enabled"].is_boolean())
        comp->SetEnabled(c["enabled"].get<bool>());
      else
        ctx_.Error(path + ".enabled", "expected true or false");
    }
    if (c.contains("fields"))
      LoadFields(info->fields, info->self(comp), c["fields"], ctx_, path + ".fields", type);
  }

  GameObject* BuildPrefab(const std::string& name, const std::string& path) {
    if (depth_ > 16) {
      ctx_.Error(path, "prefabs nested too deep (a prefab that contains itself?)");
      return nullptr;
    }
    std::string why;
    const Prefab* prefab = Prefabs::Get(name, &why);
    if (!prefab) {
      ctx_.Error(path, why);
      return nullptr;
    }
    Builder sub(prefab->file, out_, depth_ + 1);
    GameObject* root = sub.Build(prefab->doc);
    for (auto& e : sub.errors()) ctx_.errors.push_back(e);
    if (!root && sub.errors().empty())
      ctx_.Error(path, "prefab \"" + name + "\" has no root object");
    return root;
  }

  void BuildGrid(const Json& g, const std::string& path,
                 std::vector<std::pair<GameObject*, Json>>& parents) {
    if (!g.is_object()) return ctx_.Error(path, "expected an object");
    for (auto& [key, _] : g.items())
      if (!kGridKeys.count(key)) ctx_.Error(path + "." + key, "unknown key");
    Vec2 origin;
    float cell = 1, z = 0;
    const size_t before = ctx_.errors.size();
    if (g.contains("origin")) LoadWorld(g["origin"], origin, ctx_, path + ".origin");
    if (g.contains("cell")) LoadWorld(g["cell"], cell, ctx_, path + ".cell");
    if (g.contains("z")) LoadWorld(g["z"], z, ctx_, path + ".z");
    if (!(cell > 0)) return ctx_.Error(path + ".cell", "the cell side must be above 0");
    if (ctx_.errors.size() != before) return;
    if (!g.contains("rows") || !g["rows"].is_array())
      return ctx_.Error(path + ".rows", "expected an array of texts");
    if (!g.contains("legend") || !g["legend"].is_object())
      return ctx_.Error(path + ".legend", "expected an object mapping characters to prefab names");
    std::map<char, std::string> legend;
    for (auto& [key, value] : g["legend"].items()) {
      if (key.size() != 1 || !value.is_string()) {
        ctx_.Error(path + ".legend." + key, "expected one character mapped to a prefab name");
        continue;
      }
      legend[key[0]] = value;
    }
    const Json& rows = g["rows"];
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string rp = path + ".rows[" + std::to_string(r) + "]";
      if (!rows[r].is_string()) {
        ctx_.Error(rp, "expected a text");
        continue;
      }
      std::string row = rows[r];
      for (size_t c = 0; c < row.size(); ++c) {
        char ch = row[c];
        if (ch == ' ' || ch == '.') continue;
        auto it = legend.find(ch);
        if (it == legend.end()) {
          ctx_.Error(rp, std::string("character '") + ch + "' at column " + std::to_string(c) +
                             " is not in the legend");
          continue;
        }
        const double x = origin.x + static_cast<double>(c) * cell,
                     y = origin.y - static_cast<double>(r) * cell;
        if (std::fabs(x) > kMaxWorldValue || std::fabs(y) > kMaxWorldValue) {
          ctx_.Error(rp, "column " + std::to_string(c) + " lies beyond the world's edge (" +
                             WorldRange() + ")");
          return;
        }
        GameObject* go = BuildPrefab(it->second, rp);
        if (!go) continue;
        go->name += " (" + std::to_string(c) + "," + std::to_string(r) + ")";
        go->transform.localPosition = {origin.x + static_cast<float>(c) * cell,
                                       origin.y - static_cast<float>(r) * cell, z};
        if (g.contains("parent") && !g["parent"].is_null())
          parents.emplace_back(go, g["parent"]);
        else
          Track(go);
      }
    }
    if (g.contains("parent") && !g["parent"].is_null()) {
      Json pid = g["parent"];
      ctx_.fixups.push_back([this, pid, path](LoadContext& c) {
        if (!ids_.count(IdKey(pid)))
          c.Error(path + ".parent", "no object with id " + JsonQuote(pid) + " in this file");
      });
    }
  }

  LoadContext ctx_;
  StagedObjects& out_;
  int depth_;
  std::map<std::string, GameObject*> ids_;
  GameObject* root_ = nullptr;
};

std::optional<Json> ParseJson(const std::string& text, const std::string& file,
                              std::string& error) {
  return ParseJsonText(text, file, error);
}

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

struct PrefabStore {
  std::map<std::string, Prefab> registered;
  std::map<std::string, std::unique_ptr<Prefab>> loaded;
  std::map<std::string, std::string> failures;
  std::set<std::string> checking;
};
PrefabStore& Store() {
  static PrefabStore s;
  return s;
}

}  // namespace

std::optional<StagedObjects> SceneFile::BuildFromJson(
    const Json& doc, const std::string& file, std::string& error,
    const std::function<GameObject*(const Json&)>& outside) {
  StagedObjects out;
  Builder b(file, out, 0);
  b.outside = outside;
  out.root = b.Build(doc);
  if (!b.errors().empty()) {
    error.clear();
    for (auto& e : b.errors()) error += (error.empty() ? "" : "\n") + e;
    // Nothing of a bad file survives; its parts were never woken.
    out.objects.clear();
    return std::nullopt;
  }
  return out;
}

std::optional<StagedObjects> SceneFile::BuildFromText(const std::string& text,
                                                      const std::string& file, std::string& error) {
  auto doc = ParseJson(text, file, error);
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

bool SceneFile::LoadIntoWorld(const Json& doc, const std::string& file, std::string& error) {
  World* w = World::current();
  if (!w) {
    error = "no running world";
    return false;
  }
  auto staged = BuildFromJson(doc, file, error);
  if (!staged) return false;
  auto survivors = staged->survivors;
  w->Adopt(std::move(staged->objects), &w->activeScene());
  for (GameObject* s : survivors) w->MoveToSurvivingScene(s);
  return true;
}

// ---- prefabs ----

const Prefab* Prefabs::Get(const std::string& name, std::string* error) {
  auto& s = Store();
  if (auto it = s.registered.find(name); it != s.registered.end()) return &it->second;
  if (auto it = s.loaded.find(name); it != s.loaded.end()) return it->second.get();
  auto fail = [&](std::string why) -> const Prefab* {
    if (error) *error = why;
    return nullptr;
  };
  if (auto it = s.failures.find(name); it != s.failures.end()) return fail(it->second);
  if (!Assets::SafeName(name)) return fail("bad prefab name \"" + name + "\"");
  if (s.checking.count(name)) return fail("prefab \"" + name + "\" contains itself");
  std::string file = "prefabs/" + name + ".json", text, why;
  if (!ReadFile(AssetPath(file), text)) {
    s.failures[name] = "no prefab \"" + name + "\" (assets/" + file + ")";
    return fail(s.failures[name]);
  }
  auto doc = ParseJson(text, file, why);
  if (doc) {
    s.checking.insert(name);
    auto check = SceneFile::BuildFromJson(*doc, file, why);  // refused whole when bad
    s.checking.erase(name);
    if (check) {
      if (!check->root) why = file + ": objects: a prefab needs a root object";
    }
    if (check && check->root) {
      auto p = std::make_unique<Prefab>();
      p->name = name;
      p->file = file;
      p->doc = std::move(*doc);
      return (s.loaded[name] = std::move(p)).get();
    }
  }
  s.failures[name] = why;
  return fail(why);
}

void Prefabs::Register(const std::string& name, Json doc) {
  auto& s = Store();
  s.failures.erase(name);
  Prefab& p = s.registered[name];
  p = Prefab();
  p.name = name;
  p.file = "prefab " + name;
  p.doc = std::move(doc);
}

void Prefabs::Clear() {
  auto& s = Store();
  s.registered.clear();
  s.loaded.clear();
  s.failures.clear();
}

void Codec<PrefabRef>::Load(const Json& j, PrefabRef& v, LoadContext& ctx,
                            const std::string& path) {
  v.name.clear();
  if (j.is_null()) return;
  if (!j.is_string()) return ctx.Error(path, "expected a prefab name, got " + JsonTypeName(j));
  std::string why, name = j.get<std::string>();
  if (!Prefabs::Get(name, &why)) return ctx.Error(path, why);
  v.name = name;
}

// ---- instantiate ----

// A prefab of plain objects, read once: every key checked, every component type and field
// found, so that making one costs no look-ups by name.
struct PrefabPlan {
  struct FieldValue {
    const FieldInfo* field;
    const Json* value;  // inside the prefab's document, which outlives the plan
    std::string path;
  };
  struct Part {
    const TypeInfo* info;
    int enabled = -1;  // -1: as made
    std::vector<FieldValue> fields;
  };
  struct Object {
    std::string name, tag;
    bool hasTag = false;
    int layer = -1, active = -1;
    bool hasPosition = false, hasRotation = false, hasScale = false, survives = false;
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    int parent = -1;  // index into objects
    std::vector<Part> parts;
  };
  std::vector<Object> objects;
  std::vector<std::pair<std::string, int>> ids;
  int root = -1;

  // The object of a file id, or -1.
  int IndexOf(std::string_view key) const {
    for (auto& [k, index] : ids)
      if (k == key) return index;
    return -1;
  }
};

namespace {

std::shared_ptr<const PrefabPlan> MakePlan(const Prefab& prefab) {
  const Json& doc = prefab.doc;
  if (!doc.is_object() || doc.size() != 1 || !doc.contains("objects") || !doc["objects"].is_array())
    return nullptr;
  auto plan = std::make_shared<PrefabPlan>();
  LoadContext check;  // the prefab was checked when it loaded; anything odd takes the full reader
  const Json& objs = doc["objects"];
  std::vector<Json> parentIds;
  for (size_t i = 0; i < objs.size(); ++i) {
    const Json& e = objs[i];
    std::string path = "objects[" + std::to_string(i) + "]";
    if (!e.is_object() || e.contains("prefab")) return nullptr;
    for (auto& [key, _] : e.items())
      if (!kObjectKeys.count(key)) return nullptr;
    PrefabPlan::Object o;
    if (e.contains("name")) {
      if (!e["name"].is_string()) return nullptr;
      o.name = e["name"];
    } else {
      o.name = e.contains("id") ? IdKey(e["id"]) : "GameObject";
    }
    if (e.contains("id")) {
      std::string key = IdKey(e["id"]);
      if (key.empty() || plan->IndexOf(key) >= 0) return nullptr;
      plan->ids.emplace_back(key, static_cast<int>(i));
    }
    if (e.contains("tag")) {
      if (!e["tag"].is_string() || !ProjectSettings::Get().HasTag(e["tag"].get<std::string>()))
        return nullptr;
      o.tag = e["tag"];
      o.hasTag = true;
    }
    if (e.contains("layer")) {
      o.layer = e["layer"].is_string()
                    ? ProjectSettings::Get().LayerIndex(e["layer"].get<std::string>())
                    : -1;
      if (o.layer < 0) return nullptr;
    }
    if (e.contains("active")) {
      if (!e["active"].is_boolean()) return nullptr;
      o.active = e["active"].get<bool>() ? 1 : 0;
    }
    if ((o.hasPosition = e.contains("position")))
      Codec<Vec3>::Load(e["position"], o.position, check, path);
    if ((o.hasRotation = e.contains("rotation")))
      Codec<float>::Load(e["rotation"], o.rotation, check, path);
    if ((o.hasScale = e.contains("scale"))) Codec<Vec2>::Load(e["scale"], o.scale, check, path);
    if (e.contains("dontDestroyOnLoad")) {
      if (!e["dontDestroyOnLoad"].is_boolean()) return nullptr;
      o.survives = e["dontDestroyOnLoad"].get<bool>();
    }
    parentIds.push_back(e.contains("parent") ? e["parent"] : Json());
    if (parentIds.back().is_null() && plan->root < 0) plan->root = static_cast<int>(i);
    if (e.contains("components")) {
      const Json& comps = e["components"];
      if (!comps.is_array()) return nullptr;
      for (size_t k = 0; k < comps.size(); ++k) {
        const Json& c = comps[k];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return nullptr;
        for (auto& [key, _] : c.items())
          if (!kComponentKeys.count(key)) return nullptr;
        PrefabPlan::Part part;
        part.info = ComponentRegistry::Find(c["type"].get<std::string>());
        if (!part.info || !part.info->create) return nullptr;
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) return nullptr;
          part.enabled = c["enabled"].get<bool>() ? 1 : 0;
        }
        if (c.contains("fields")) {
          const Json& fields = c["fields"];
          if (!fields.is_object()) return nullptr;
          std::string fp = path + ".components[" + std::to_string(k) + "].fields";
          for (auto& [key, value] : fields.items()) {
            const FieldInfo* f = FindField(part.info->fields, key);
            if (!f) return nullptr;
            part.fields.push_back({f, &value, fp + "." + key});
          }
        }
        o.parts.push_back(std::move(part));
      }
    }
    plan->objects.push_back(std::move(o));
  }
  const int count = static_cast<int>(plan->objects.size());
  for (int i = 0; i < count; ++i) {
    const Json& pid = parentIds[static_cast<size_t>(i)];
    if (pid.is_null()) continue;
    plan->objects[static_cast<size_t>(i)].parent = plan->IndexOf(IdKey(pid));
    if (plan->objects[static_cast<size_t>(i)].parent < 0) return nullptr;
  }
  // No loops: following parents from any object must end.
  for (int i = 0; i < count; ++i)
    for (int at = plan->objects[static_cast<size_t>(i)].parent, steps = 0; at >= 0;
         at = plan->objects[static_cast<size_t>(at)].parent)
      if (at == i || ++steps > count) return nullptr;
  if (plan->root < 0 || !check.errors.empty()) return nullptr;
  return plan;
}

// Makes a planned prefab: the same objects, in the same order, as reading its document.
std::optional<StagedObjects> BuildFromPlan(const PrefabPlan& plan, const std::string& file,
                                           std::string& error) {
  StagedObjects out;
  LoadContext ctx;
  ctx.file = file;
  std::vector<GameObject*> made;
  made.reserve(plan.objects.size());
  ctx.resolveObject = [&](const Json& id) -> GameObject* {
    int index = plan.IndexOf(IdKey(id));
    return index < 0 ? nullptr : made[static_cast<size_t>(index)];
  };
  for (const PrefabPlan::Object& o : plan.objects) {
    GameObject* go = out.objects.emplace_back(std::make_unique<GameObject>()).get();
    made.push_back(go);
    go->name = o.name;
    if (o.hasTag) go->tag = o.tag;
    if (o.layer >= 0) go->layer = o.layer;
    if (o.active >= 0) go->SetActive(o.active == 1);
    if (o.hasPosition) go->transform.localPosition = o.position;
    if (o.hasRotation) go->transform.localRotation = o.rotation;
    if (o.hasScale) go->transform.localScale = o.scale;
    if (o.survives) out.survivors.push_back(go);
    for (const PrefabPlan::Part& part : o.parts) {
      Component* comp = go->AddComponent(*part.info);
      if (part.enabled >= 0) comp->SetEnabled(part.enabled == 1);
      void* self = part.info->self(comp);
      for (const PrefabPlan::FieldValue& f : part.fields)
        f.field->load(self, *f.value, ctx, f.path);
    }
  }
  for (size_t i = 0; i < plan.objects.size(); ++i)
    if (int p = plan.objects[i].parent; p >= 0)
      made[i]->transform.SetParent(&made[static_cast<size_t>(p)]->transform, false);
  for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i](ctx);
  if (!ctx.errors.empty()) {
    error.clear();
    for (auto& e : ctx.errors) error += (error.empty() ? "" : "\n") + e;
    return std::nullopt;
  }
  out.root = made[static_cast<size_t>(plan.root)];
  return out;
}

GameObject* Place(std::optional<StagedObjects> staged, Vec3 position, float rotation,
                  Transform* parent) {
  World* w = World::current();
  if (!staged || !staged->root || !w) return nullptr;
  GameObject* root = staged->root;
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
}  // namespace

GameObject* Instantiate(const Prefab* prefab, Vec3 position, float rotation, Transform* parent) {
  if (!prefab) return nullptr;
  if (!prefab->planned) {
    prefab->planned = true;
    prefab->plan = MakePlan(*prefab);
  }
  std::string error;
  auto staged = prefab->plan ? BuildFromPlan(*prefab->plan, prefab->file, error)
                             : SceneFile::BuildFromJson(prefab->doc, prefab->file, error);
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
  std::vector<const GameObject*> stack{original};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    Json e;
    e["id"] = std::to_string(go->GetInstanceID());
    e["name"] = go->name;
    e["tag"] = go->tag;
    e["layer"] = LayerMask::LayerToName(go->layer);
    e["active"] = go->activeSelf();
    e["position"] = Codec<Vec3>::Dump(go->transform.localPosition);
    e["rotation"] = go->transform.localRotation;
    e["scale"] = Codec<Vec2>::Dump(go->transform.localScale);
    if (go != original)
      e["parent"] = std::to_string(go->transform.parent()->gameObject().GetInstanceID());
    Json comps = Json::array();
    for (auto& c : go->components()) {
      if (!c->Info() || !ComponentRegistry::Find(c->TypeName()))
        continue;  // code-only parts are not copied
      comps.push_back({{"type", std::string(c->TypeName())},
                       {"enabled", c->enabled()},
                       {"fields", DumpComponentFields(*c)}});
    }
    e["components"] = comps;
    objs.push_back(e);
    auto& ch = go->transform.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  World* w = World::current();
  std::string error;
  auto staged = SceneFile::BuildFromJson(Json{{"objects", objs}}, "copy of " + original->name,
                                         error, [w](const Json& id) -> GameObject* {
                                           if (!w || !id.is_number_integer()) return nullptr;
                                           return w->FindByInstanceID(id.get<int64_t>());
                                         });
  if (!staged) std::cerr << "noctel: " << error << "\n";
  return Place(std::move(staged), position, rotation, parent);
}

GameObject* Instantiate(GameObject* original) {
  if (!original) return nullptr;
  return Instantiate(original, original->transform.position(), original->transform.rotation(),
                     original->transform.parent());
}

// ---- dump ----

Json DumpComponentFields(const Component& c) {
  const TypeInfo* info = c.Info();
  if (!info) return Json::object();
  return DumpFields(info->fields, info->self(const_cast<Component*>(&c)));
}

Json DumpObject(const GameObject& go) {
  Json o;
  o["id"] = go.GetInstanceID();
  o["name"] = go.name;
  o["tag"] = go.tag;
  o["layer"] = LayerMask::LayerToName(go.layer);
  o["active"] = go.activeSelf();
  Vec3 p = go.transform.position();
  o["position"] = Json::array({p.x, p.y, p.z});
  o["rotation"] = go.transform.rotation();
  o["scale"] = Json::array({go.transform.localScale.x, go.transform.localScale.y});
  Transform* parent = go.transform.parent();
  o["parent"] = parent ? Json(parent->gameObject().GetInstanceID()) : Json(nullptr);
  Json comps = Json::array();
  for (auto& c : go.components())
    comps.push_back({{"type", std::string(c->TypeName())},
                     {"enabled", c->enabled()},
                     {"fields", DumpComponentFields(*c)}});
  o["components"] = comps;
  return o;
}

Json DumpWorld(World& world) {
  Json d;
  d["frame"] = world.frameCount();
  d["time"] = world.time();
  d["scene"] = world.activeScene().name;
  Json objs = Json::array();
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
