/*
 * Turns JSON into typed values and back, and keeps the registry that finds component types by
 * name. ParseJsonText vets raw text, LoadFields hands values to the matching fields' load
 * functions, and the codecs check and convert them. A bad value is reported to the LoadContext
 * with its path, and its neighbours are still read, so one pass can gather several faults.
 * References are queued in ctx.fixups instead of being looked up on the spot; the loaded values
 * must stay at the same addresses until those have run. ActionList checks its calls against the
 * registry on loading and finds operations by name again on Invoke.
 */
#include "platform/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/Utf16.h"

namespace noctel {

// The wording is made to follow "got" in the error messages. Signed and unsigned integers share
// one text because the JSON library stores them as separate kinds, a difference the reader of a
// message has no use for.
std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a whole number";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

// Accepts minN to maxN numbers and writes just as many as the array holds, so the caller's initial
// values stand in for the rest: [1, 2] read as a Vec3 leaves z at 0. On a fault part of out may
// already be written, which is why the codecs read into a local array and copy it after a true
// result.
bool detail::LoadFloats(const Json& j, float* out, size_t minN, size_t maxN, LoadContext& ctx,
                        const std::string& path) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    ctx.Error(path, "expected an array of " + std::to_string(minN) +
                        (minN == maxN ? "" : " or " + std::to_string(maxN)) + " numbers");
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.Error(path + "[" + std::to_string(i) + "]",
                "expected a number, got " + JsonTypeName(j[i]));
      return false;
    }
    const double d = j[i].get<double>();
    // The range is checked on the double, before narrowing: 1e39 is finite as a double but larger
    // than any finite float, and converting it would be undefined.
    if (!std::isfinite(d) ||
        std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      ctx.Error(path + "[" + std::to_string(i) + "]", "number out of range");
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// ---- the codecs' JSON halves ----

void Codec<bool>::Load(const Json& j, bool& v, LoadContext& ctx, const std::string& path) {
  // On a fault v keeps the value it had before; the text codec below does the same.
  if (!j.is_boolean()) return ctx.Error(path, "expected true or false, got " + JsonTypeName(j));
  v = j.get<bool>();
}
void Codec<bool>::Dump(const bool& v, Json& out) { out = v; }

void Codec<std::string>::Load(const Json& j, std::string& v, LoadContext& ctx,
                              const std::string& path) {
  if (!j.is_string()) return ctx.Error(path, "expected a text, got " + JsonTypeName(j));
  v = j.get<std::string>();
}
void Codec<std::string>::Dump(const std::string& v, Json& out) { out = v; }

void Codec<Vec2>::Load(const Json& j, Vec2& v, LoadContext& ctx, const std::string& path) {
  float f[2] = {0, 0};
  if (detail::LoadFloats(j, f, 2, 2, ctx, path)) v = {f[0], f[1]};
}
void Codec<Vec2>::Dump(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }

void Codec<Vec3>::Load(const Json& j, Vec3& v, LoadContext& ctx, const std::string& path) {
  float f[3] = {0, 0, 0};
  if (detail::LoadFloats(j, f, 2, 3, ctx, path)) v = {f[0], f[1], f[2]};
}
void Codec<Vec3>::Dump(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

void Codec<Color>::Dump(const Color& v, Json& out) { out = Json::array({v.r, v.g, v.b, v.a}); }

void Codec<Ref<GameObject>>::Load(const Json& j, Ref<GameObject>& v, LoadContext& ctx,
                                  const std::string& path) {
  // Cleared first, so a null, a value of the wrong type or a fixup that has not run yet leaves no
  // stale reference behind.
  v = nullptr;
  if (j.is_null()) return;
  if (!j.is_string() && !j.is_number_integer())
    return ctx.Error(path, "expected an object id, got " + JsonTypeName(j));
  // The fixup holds v by reference but j and path by copy: the JSON may be gone when it runs,
  // while v must still be at the same address. A container that grew in between would leave the
  // reference dangling.
  ctx.fixups.push_back([&v, j, path](LoadContext& c) { v = c.Resolve(j, path); });
}
void Codec<Ref<GameObject>>::Dump(const Ref<GameObject>& v, Json& out) {
  detail::DumpObjectId(v.get(), out);
}

// A list of flags: std::vector<bool> packs its elements, so each is read on its own.
void Codec<std::vector<bool>>::Load(const Json& j, std::vector<bool>& v, LoadContext& ctx,
                                    const std::string& path) {
  if (!j.is_array()) return ctx.Error(path, "expected an array, got " + JsonTypeName(j));
  // The list gets its full length at once; an element that is not a boolean is reported and stays
  // false, and the following ones are still read.
  v.assign(j.size(), false);
  for (size_t i = 0; i < j.size(); ++i) {
    bool b = false;
    Codec<bool>::Load(j[i], b, ctx, path + "[" + std::to_string(i) + "]");
    v[i] = b;
  }
}
void Codec<std::vector<bool>>::Dump(const std::vector<bool>& v, Json& out) {
  out = Json::array();
  for (bool b : v) out.push_back(b);
}

// Reads an integer within lo to hi. The bounds differ in sign so that one function can serve
// signed and unsigned fields, but the result is an int64_t, so nothing above its maximum gets
// through even when hi is larger. On false, out is untouched.
bool detail::LoadWhole(const Json& j, int64_t lo, uint64_t hi, int64_t& out, LoadContext& ctx,
                       const std::string& path) {
  if (!j.is_number_integer()) {
    ctx.Error(path, "expected a whole number, got " + JsonTypeName(j));
    return false;
  }
  // This must come before the signed read below, which would wrap: 18446744073709551615 would turn
  // into -1 and could pass as a small number.
  if (j.is_number_unsigned() &&
      j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    ctx.Error(path, "number out of range");
    return false;
  }
  const auto x = j.get<int64_t>();
  // The upper bound is compared as unsigned, so negatives have to be kept away from the cast: with
  // lo -128 and hi 127, x = -5 would become a huge number and be refused. For zero and below, lo
  // alone decides.
  if (x < lo || (x > 0 && static_cast<uint64_t>(x) > hi)) {
    ctx.Error(path, "number out of range");
    return false;
  }
  out = x;
  return true;
}
void detail::DumpWhole(int64_t v, Json& out) { out = v; }
void detail::DumpUnsigned(uint64_t v, Json& out) { out = v; }

// Whole numbers are accepted too. The limit max applies to the magnitude, so the range is -max to
// max, and out is written only on success.
bool detail::LoadNumber(const Json& j, double max, double& out, LoadContext& ctx,
                        const std::string& path) {
  if (!j.is_number()) {
    ctx.Error(path, "expected a number, got " + JsonTypeName(j));
    return false;
  }
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > max) {
    ctx.Error(path, "number out of range");
    return false;
  }
  out = d;
  return true;
}
void detail::DumpNumber(double v, Json& out) { out = v; }

// With named set, a value may be given as a name or as its place in names, so the enum's values
// have to run from 0 in the same order as the table. Without it, a text is refused and any number
// that fits an int is taken.
bool detail::LoadEnum(const Json& j, const std::string_view* names, size_t count, bool named,
                      int& out, LoadContext& ctx, const std::string& path) {
  if (named && j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    for (size_t i = 0; i < count; ++i)
      if (names[i] == s) {
        out = static_cast<int>(i);
        return true;
      }
    std::string all;
    for (size_t i = 0; i < count; ++i) all += (all.empty() ? "" : ", ") + std::string(names[i]);
    ctx.Error(path, "unknown value \"" + s + "\" (one of: " + all + ")");
    return false;
  }
  if (!j.is_number_integer()) {
    ctx.Error(path, "expected a name or a number, got " + JsonTypeName(j));
    return false;
  }
  if (named) {  // a number names one of the declared values, by its place
    // The two integer kinds are compared separately because a large unsigned value read as signed
    // could wrap below count. With three names, 2 is accepted while 3 and -1 are refused.
    if (j.is_number_unsigned()
            ? j.get<uint64_t>() >= count
            : (j.get<int64_t>() < 0 || j.get<int64_t>() >= static_cast<int64_t>(count))) {
      ctx.Error(path,
                "value " + JsonQuote(j) + " out of range (0 to " + std::to_string(count - 1) + ")");
      return false;
    }
  } else {
    // x may already have wrapped here if the number was a large unsigned one; the unsigned test
    // that follows catches that case before x is relied on.
    const int64_t x = j.get<int64_t>();
    if ((j.is_number_unsigned() &&
         j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) ||
        x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) {
      ctx.Error(path, "number out of range");
      return false;
    }
  }
  out = j.get<int>();
  return true;
}
void detail::DumpEnum(int v, const std::string_view* names, size_t count, bool named, Json& out) {
  // A negative v becomes a very large size_t, so the single comparison with count covers both
  // ends, and a value without a name is written as a number.
  const auto i = static_cast<size_t>(v);
  if (named && i < count)
    out = std::string(names[i]);
  else
    out = v;
}

// Takes a bare object id or {"object": id, "type": name}. The callback take both tests and stores:
// it returns false for a component that does not fit, and the search goes on. For null it is never
// called, so the target keeps what it held.
void detail::LoadComponentRef(const Json& j, LoadContext& ctx, const std::string& path,
                              std::function<bool(Component*)> take) {
  if (j.is_null()) return;
  Json id = j;
  std::string typeName;
  if (j.is_object()) {
    if (!j.contains("object")) return ctx.Error(path, "a component reference needs \"object\"");
    id = j["object"];
    if (j.contains("type")) {
      if (!j["type"].is_string())
        return ctx.Error(path + ".type", "expected a component type name");
      typeName = j["type"].get<std::string>();
    }
  }
  if (!id.is_string() && !id.is_number_integer())
    return ctx.Error(path, "expected an object id, got " + JsonTypeName(id));
  // Everything is captured by value since the locals are gone when the fixup runs. What take
  // itself points at must still be in place by then.
  ctx.fixups.push_back([take = std::move(take), id, typeName, path](LoadContext& c) {
    GameObject* go = c.Resolve(id, path);
    if (!go) return;
    // The type name is compared before take is called, so a named type keeps take from accepting
    // an earlier component of another type. Without a name, the first component that take accepts
    // wins.
    for (auto& comp : go->components())
      if ((typeName.empty() || comp->TypeName() == typeName) && take(comp.get())) return;
    c.Error(path, "object " + JsonQuote(id) + " has no " +
                      (typeName.empty() ? "component of the needed type" : typeName));
  });
}

// No object is written as null, which the reference codec reads back as an empty reference.
void detail::DumpObjectId(const GameObject* go, Json& out) {
  out = go ? Json(go->GetInstanceID()) : Json(nullptr);
}

void detail::LoadArray(
    const Json& j, LoadContext& ctx, const std::string& path,
    const std::function<void(size_t count)>& resize,
    const std::function<void(size_t i, const Json& e, const std::string& p)>& load) {
  if (!j.is_array()) return ctx.Error(path, "expected an array, got " + JsonTypeName(j));
  // The container is sized once, before the first element is loaded, because an element's codec
  // may queue a fixup that holds the element's address. Growing it step by step could move
  // elements already read.
  resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) load(i, j[i], path + "[" + std::to_string(i) + "]");
}

void detail::DumpArray(size_t count, const std::function<void(size_t i, Json& e)>& dump,
                       Json& out) {
  out = Json::array();
  // emplace_back returns a reference to the new element, good only until the next one is added, so
  // dump has to finish with it within the call.
  for (size_t i = 0; i < count; ++i) dump(i, out.emplace_back());
}

// Returns nothing on failure, with error set to the file, "$" for the root and the reason. The
// text is refused for a NUL byte or too much nesting before the parser sees it.
std::optional<Json> ParseJsonText(std::string_view text, const std::string& file,
                                  std::string& error) {
  // The depth is measured on the text first: nothing later walks a value deeper than this.
  int depth = 0;
  // Brackets inside a text are not nesting, so the scan tracks quotes and backslashes: {"a":
  // "[[\"["} has depth 1, as the escaped quote does not end the text.
  bool inString = false, escaped = false;
  if (size_t nul = text.find('\0');
      nul != std::string_view::npos) {  // the parser would stop there unseen
    error = file + ": $: a NUL byte at offset " + std::to_string(nul);
    return std::nullopt;
  }
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        error = file + ": $: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
      }
    } else if (c == ']' || c == '}') {
      // An unmatched closing bracket can take depth below zero; that does no harm, since the
      // parser refuses the text at that point.
      --depth;
    }
  }
  // parse_error derives from Json::exception, so its handler has to stay first or the general one
  // would take its cases.
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = file + ": $: broken JSON: " + e.what();
  } catch (const Json::exception& e) {  // a number beyond a double
    error = file + ": $: " + e.what();
  }
  return std::nullopt;
}

// Quotes a value for a message in at most max bytes, plus "..." when it was cut. Bytes that are
// not valid UTF-8 are replaced instead of making dump throw, so building an error message does not
// fail on the bad text it reports.
std::string JsonQuote(const Json& j, size_t max) {
  std::string out;
  // Containers are quoted by their first members only, so a huge value is never copied whole.
  auto add = [&](auto&& self, const Json& v) -> void {
    if (out.size() > max) return;
    if (v.is_array() || v.is_object()) {
      out += v.is_array() ? '[' : '{';
      bool first = true;
      // The length is tested before each member, and the recursion tests it again, so the walk
      // ends soon after the limit is passed. The closing bracket is then left out, as the cut
      // below would drop it anyway.
      for (auto it = v.begin(); it != v.end() && out.size() <= max; ++it) {
        if (!first) out += ',';
        first = false;
        if (v.is_object())
          out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
        self(self, *it);
      }
      if (out.size() <= max) out += v.is_array() ? ']' : '}';
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > max) {
      // The text is shortened before it is dumped. The quotes still push the result past max, so
      // the cut below marks it: with max 10, twelve letters come out as the opening quote, nine
      // letters and "...".
      out += Json(v.get_ref<const std::string&>().substr(0, max))
                 .dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  };
  add(add, j);
  if (out.size() > max) {
    size_t cut = max;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character sits at
    // offsets 79 and 80 and max is 80, the cut moves back to 79 and the character goes as a whole.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
      --cut;  // whole characters
    out.resize(cut);
    out += "...";
  }
  return out;
}

void Codec<Color>::Load(const Json& j, Color& v, LoadContext& ctx, const std::string& path) {
  if (j.is_string()) {
    auto s = j.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {1, 1, 1, 1};
      // Each step reads the two digits after s[i], so i runs 0, 2, 4 for seven characters and also
      // 6 for nine. "#FF8000" gives 1, 128/255 (about 0.502) and 0, while alpha keeps its initial
      // 1.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return ctx.Error(path, "bad colour \"" + s + "\"");
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      v = {ch[0], ch[1], ch[2], ch[3]};
      return;
    }
    return ctx.Error(path, "bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)");
  }
  // Three numbers leave alpha at 1. Array channels are not held to 0 to 1; they just have to fit a
  // float.
  float f[4] = {1, 1, 1, 1};
  if (detail::LoadFloats(j, f, 3, 4, ctx, path)) v = {f[0], f[1], f[2], f[3]};
}

void Codec<char16_t>::Load(const Json& j, char16_t& v, LoadContext& ctx, const std::string& path) {
  if (j.is_number_integer()) {
    auto x = j.get<int64_t>();
    if (x < 0 || x > 0xFFFF) return ctx.Error(path, "a character code runs from 0 to 65535");
    v = static_cast<char16_t>(x);
    return;
  }
  if (!j.is_string())
    return ctx.Error(path, "expected a one-character text, got " + JsonTypeName(j));
  auto units = Utf8ToUtf16(j.get<std::string>());
  // A character beyond the 16-bit range becomes two units and fails the size test; half of such a
  // pair is refused as a text as well. A number may still give any code, which is the form Dump
  // uses for halves.
  if (units.size() != 1 || (units[0] >= 0xD800 && units[0] <= 0xDFFF))
    return ctx.Error(path, "expected exactly one 16-bit character, got " + JsonQuote(j));
  v = units[0];
}

// Half of a surrogate pair has no UTF-8 form of its own, so it is written as its code, as is 0:
// 0xD800 becomes 55296, and 'A' becomes "A". Load reads both forms back.
void Codec<char16_t>::Dump(const char16_t& v, Json& out) {
  if (v == 0 || (v >= 0xD800 && v <= 0xDFFF))
    out = static_cast<int>(v);
  else
    out = Utf16ToUtf8(std::u16string(1, v));
}

// The result points into the vector, so it holds only as long as the vector is not changed. Null
// means there is no such field.
const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view name) {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Goes by the keys present in the JSON, so fields it does not mention keep the values obj already
// had, and loading follows the JSON's key order, not the declared one. The obj passed must be of
// the type the fields describe, since a void pointer carries no check.
void LoadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx,
                const std::string& path, std::string_view what) {
  if (!j.is_object())
    return ctx.Error(path, "expected an object of fields, got " + JsonTypeName(j));
  for (auto& [key, value] : j.items()) {
    const FieldInfo* f = FindField(fields, key);
    if (!f) {
      ctx.Error(path + "." + key, "unknown field of " + std::string(what));
      continue;
    }
    f->load(obj, value, ctx, path + "." + key);
  }
}

void DumpFields(const std::vector<FieldInfo>& fields, const void* obj, Json& out) {
  // Set explicitly so that a type without fields gives {} and not null. Indexing by name then
  // creates the entry that the field's dump fills in.
  out = Json::object();
  for (auto& f : fields) f.dump(obj, out[f.name]);
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (auto& op : operations)
    if (op.name == n) return &op;
  return nullptr;
}

namespace {
// A static inside the function is built on first use, so types can be added from other files'
// static initialisers whatever order those run in. std::less<> lets a string_view be looked up
// without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> t;
  return t;
}
}  // namespace

// Stores the pointer, not a copy, so info must outlive its use through the registry. Adding a
// second type under the same name replaces the first.
void ComponentRegistry::Add(const TypeInfo* info) { Types()[info->name] = info; }

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

// The map keeps its keys sorted, so the names come out in the same order however the types were
// registered.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [n, _] : Types()) out.push_back(n);
  return out;
}

// ---- action lists ----

void ActionList::Invoke() const {
  // A call may load a scene, at once when outside a frame (a script's tap): that destroys the
  // list's own object and everything the rest of the list names, so the list runs from copies
  // and stops there.
  World* world = World::current();
  // Comparing counts detects a load during any call: if the second of three calls takes the count
  // from 4 to 5, the third call and the listeners do not run.
  const uint64_t loads = world ? world->sceneLoadCount() : 0;
  auto unloaded = [&] { return world && world->sceneLoadCount() != loads; };
  const auto callsNow = calls;
  // A listener added during the run is first called on the next Invoke, and one removed during it
  // is still called in this one.
  const auto listenersNow = listeners;  // a listener may also change the list
  for (auto& call : callsNow) {
    Component* c = call.target.get();
    if (!c) continue;  // its object is gone
    const TypeInfo* info = c->Info();
    // The operation is found by name through the target's own type at each run; a name it does not
    // have is passed over silently, as loading is where unknown names are reported.
    const OperationInfo* op = info ? info->FindOperation(call.operation) : nullptr;
    if (op) op->call(*c, call.arg);
    if (unloaded()) return;
  }
  for (auto& l : listenersNow) {
    l();
    if (unloaded()) return;
  }
}

namespace {
// The numbers are those of OperationInfo's argKind and must agree with the switch in the
// ActionList loader, or its messages would name the wrong type.
const char* ArgKindName(int k) {
  switch (k) {
    case 0:
      return "no argument";
    case 1:
      return "a whole number";
    case 2:
      return "a number";
    case 3:
      return "a text";
    case 4:
      return "true/false";
    default:
      return "?";
  }
}
}  // namespace

void Codec<ActionList>::Load(const Json& j, ActionList& v, LoadContext& ctx,
                             const std::string& path) {
  // Replaces the calls but leaves the listeners alone, as they have no JSON form here. The old
  // calls are gone even if j turns out not to be an array.
  v.calls.clear();
  if (!j.is_array()) return ctx.Error(path, "expected an array of calls, got " + JsonTypeName(j));
  // The size is fixed before the loop because the fixups keep pointers to the slots; the vector
  // must not grow or be replaced until they have run. A faulty entry keeps its slot, so later
  // calls stay at their own index.
  v.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    std::string p = path + "[" + std::to_string(i) + "]";
    const Json& e = j[i];
    if (!e.is_object() || !e.contains("object") || !e.contains("component") || !e.contains("op") ||
        !e["component"].is_string() || !e["op"].is_string()) {
      ctx.Error(p, "expected {\"object\": id, \"component\": type, \"op\": name, \"arg\": value}");
      continue;
    }
    // An unknown key is reported but does not stop the entry from being loaded, unlike the faults
    // that skip to the next one.
    for (auto& [key, _] : e.items())
      if (key != "object" && key != "component" && key != "op" && key != "arg")
        ctx.Error(p + "." + key, "unknown key");
    std::string type = e["component"], opName = e["op"];
    const TypeInfo* info = ComponentRegistry::Find(type);
    if (!info) {
      ctx.Error(p + ".component", "unknown component type \"" + type + "\"");
      continue;
    }
    const OperationInfo* op = info->FindOperation(opName);
    if (!op) {
      ctx.Error(p + ".op", type + " has no operation \"" + opName + "\"");
      continue;
    }
    ArgValue arg;
    // An explicit null counts as no argument, so it suits an operation that takes none and is
    // refused for the other kinds.
    bool has = e.contains("arg") && !e["arg"].is_null();
    const Json a = has ? e["arg"] : Json();
    bool ok = true;
    switch (op->argKind) {
      case 0:
        ok = !has;
        break;
      case 1:
        ok = has && a.is_number_integer();
        if (ok) arg = a.get<int>();
        break;
      case 2:
        // A whole number also serves where a number is wanted, so 3 arrives as 3.0f; the reverse,
        // 3.5 for a whole number, is refused.
        ok = has && a.is_number();
        if (ok) arg = a.get<float>();
        break;
      case 3:
        ok = has && a.is_string();
        if (ok) arg = a.get<std::string>();
        break;
      case 4:
        ok = has && a.is_boolean();
        if (ok) arg = a.get<bool>();
        break;
    }
    if (!ok) {
      ctx.Error(p + ".arg", type + "." + opName + " takes " + ArgKindName(op->argKind));
      continue;
    }
    v.calls[i].operation = opName;
    v.calls[i].arg = arg;
    Json id = e["object"];
    ActionBinding* slot = &v.calls[i];
    ctx.fixups.push_back([slot, id, type, p](LoadContext& c) {
      GameObject* go = c.Resolve(id, p + ".object");
      if (!go) return;
      // The first component whose type name matches exactly becomes the target, so of two with the
      // same type on one object the second cannot be addressed.
      for (auto& comp : go->components())
        if (comp->TypeName() == type) {
          slot->target = comp.get();
          return;
        }
      c.Error(p + ".object", "object " + JsonQuote(id) + " has no " + type);
    });
  }
}

void Codec<ActionList>::Dump(const ActionList& v, Json& out) {
  Json& a = out;
  a = Json::array();
  for (auto& call : v.calls) {
    Json e;
    // The target may have been destroyed since loading; the call is then still written, with a
    // null object, so the dump shows the same number of calls as the list.
    Component* c = call.target.get();
    e["object"] = c ? Json(c->gameObject().GetInstanceID()) : Json(nullptr);
    e["component"] = c ? std::string(c->TypeName()) : std::string();
    e["op"] = call.operation;
    std::visit(
        [&](auto&& x) {
          using X = std::decay_t<decltype(x)>;
          // A call without an argument gets no "arg" key at all, which is what the loader expects
          // of an operation that takes none.
          if constexpr (!std::is_same_v<X, std::monostate>) e["arg"] = x;
        },
        call.arg);
    a.push_back(e);
  }
}

}  // namespace noctel
