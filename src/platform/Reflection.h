#pragma once
// One field declaration per component drives loading from scene files, validation and the
// state dump. A component lists its editor fields and the operations buttons may call:
//
//   class Door : public Component {
//     NOCTEL_COMPONENT(Door)
//    public:
//     float speed = 1;
//     Ref<GameObject> target;
//     void Open();
//     static void Reflect(TypeBuilder<Door>& t) {
//       t.Field("speed", &Door::speed).Field("target", &Door::target).Op("Open", &Door::Open);
//     }
//   };
//   NOCTEL_REGISTER(Door)   // in Door.cpp
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/EnumNames.h"
#include "platform/GameObject.h"

namespace noctel {

using Json = nlohmann::json;

std::string JsonTypeName(const Json& j);

// How deep arrays and objects may nest in a content file; deeper is refused before parsing.
constexpr int kMaxJsonDepth = 64;

// Parses a content file: broken JSON, numbers beyond a double and nesting beyond
// kMaxJsonDepth are refused as "FILE: $: reason".
std::optional<Json> ParseJsonText(std::string_view text, const std::string& file,
                                  std::string& error);

// A value as an error line quotes it: cut to about `max` characters, bad UTF-8 replaced.
std::string JsonQuote(const Json& j, size_t max = 80);

// The largest magnitude a coordinate, angle or scale may take in the world.
constexpr double kMaxWorldValue = 1e7;

// ---- load context: errors and references resolved once every object exists ----

class LoadContext {
 public:
  std::string file;
  std::vector<std::string> errors;
  std::vector<std::function<void(LoadContext&)>> fixups;
  // Maps an object id written in the file to the object built for it.
  std::function<GameObject*(const Json& id)> resolveObject;

  void Error(const std::string& path, const std::string& reason) {
    errors.push_back(file + ": " + path + ": " + reason);
  }
  GameObject* Resolve(const Json& id, const std::string& path) {
    GameObject* go = resolveObject ? resolveObject(id) : nullptr;
    if (!go) Error(path, "no object with id " + JsonQuote(id) + " in this file");
    return go;
  }
};

// ---- codecs: how one field type reads from and writes to JSON ----

template <class T, class = void>
struct Codec;

template <class T>
concept HasCodec = requires(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
  Codec<T>::Load(j, v, ctx, path);
  { Codec<T>::Dump(static_cast<const T&>(v)) } -> std::convertible_to<Json>;
};

template <>
struct Codec<bool> {
  static void Load(const Json& j, bool& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) return ctx.Error(path, "expected true or false, got " + JsonTypeName(j));
    v = j.get<bool>();
  }
  static Json Dump(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_number_integer())
      return ctx.Error(path, "expected a whole number, got " + JsonTypeName(j));
    if (j.is_number_unsigned() &&
        j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return ctx.Error(path, "number out of range");
    auto x = j.get<int64_t>();
    if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
      return ctx.Error(path, "number out of range");
    v = static_cast<T>(x);
  }
  static Json Dump(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_number()) return ctx.Error(path, "expected a number, got " + JsonTypeName(j));
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return ctx.Error(path, "number out of range");
    v = static_cast<T>(d);
  }
  static Json Dump(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
  static void Load(const Json& j, std::string& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_string()) return ctx.Error(path, "expected a text, got " + JsonTypeName(j));
    v = j.get<std::string>();
  }
  static Json Dump(const std::string& v) { return v; }
};

// One 16-bit character: a text of exactly that one character, or its code as a number.
template <>
struct Codec<char16_t> {
  static void Load(const Json& j, char16_t& v, LoadContext& ctx, const std::string& path);
  static Json Dump(const char16_t& v);
};

namespace detail {
bool LoadFloats(const Json& j, float* out, size_t minN, size_t maxN, LoadContext& ctx,
                const std::string& path);
}

template <>
struct Codec<Vec2> {
  static void Load(const Json& j, Vec2& v, LoadContext& ctx, const std::string& path) {
    float f[2] = {0, 0};
    if (detail::LoadFloats(j, f, 2, 2, ctx, path)) v = {f[0], f[1]};
  }
  static Json Dump(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
  static void Load(const Json& j, Vec3& v, LoadContext& ctx, const std::string& path) {
    float f[3] = {0, 0, 0};
    if (detail::LoadFloats(j, f, 2, 3, ctx, path)) v = {f[0], f[1], f[2]};
  }
  static Json Dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
  static void Load(const Json& j, Color& v, LoadContext& ctx, const std::string& path);
  static Json Dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enumerations read and dump by name when their names are declared (platform/EnumNames.h), else
// as numbers.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Load(const Json& j, E& v, LoadContext& ctx, const std::string& path) {
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        auto s = j.get<std::string>();
        const auto& names = EnumNames<E>::names;
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == s) {
            v = static_cast<E>(i);
            return;
          }
        std::string all;
        for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        return ctx.Error(path, "unknown value \"" + s + "\" (one of: " + all + ")");
      }
    }
    if (!j.is_number_integer())
      return ctx.Error(path, "expected a name or a number, got " + JsonTypeName(j));
    if constexpr (EnumNames<E>::defined) {  // a number names one of the declared values, by its
                                            // place
      const size_t count = EnumNames<E>::names.size();
      if (j.is_number_unsigned()
              ? j.get<uint64_t>() >= count
              : (j.get<int64_t>() < 0 || j.get<int64_t>() >= static_cast<int64_t>(count)))
        return ctx.Error(path, "value " + JsonQuote(j) + " out of range (0 to " +
                                   std::to_string(count - 1) + ")");
    } else {
      const int64_t x = j.get<int64_t>();
      if ((j.is_number_unsigned() &&
           j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) ||
          x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        return ctx.Error(path, "number out of range");
    }
    v = static_cast<E>(j.get<int>());
  }
  static Json Dump(const E& v) {
    if constexpr (EnumNames<E>::defined) {
      auto i = static_cast<size_t>(v);
      if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
    }
    return static_cast<int>(v);
  }
};

// An object reference: the id of an object of the same file (or null).
template <>
struct Codec<Ref<GameObject>> {
  static void Load(const Json& j, Ref<GameObject>& v, LoadContext& ctx, const std::string& path) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string() && !j.is_number_integer())
      return ctx.Error(path, "expected an object id, got " + JsonTypeName(j));
    ctx.fixups.push_back([&v, j, path](LoadContext& c) { v = c.Resolve(j, path); });
  }
  static Json Dump(const Ref<GameObject>& v) {
    return v ? Json(v->GetInstanceID()) : Json(nullptr);
  }
};

// A component reference: an object id (its first component of that type) or
// {"object": id, "type": name}. Dumps as the object's id.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Load(const Json& j, Ref<T>& v, LoadContext& ctx, const std::string& path) {
    v = nullptr;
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
    ctx.fixups.push_back([&v, id, typeName, path](LoadContext& c) {
      GameObject* go = c.Resolve(id, path);
      if (!go) return;
      for (auto& comp : go->components()) {
        auto* t = dynamic_cast<T*>(comp.get());
        if (t && (typeName.empty() || comp->TypeName() == typeName)) {
          v = t;
          return;
        }
      }
      c.Error(path, "object " + JsonQuote(id) + " has no " +
                        (typeName.empty() ? "component of the needed type" : typeName));
    });
  }
  static Json Dump(const Ref<T>& v) {
    return v ? Json(v->gameObject().GetInstanceID()) : Json(nullptr);
  }
};

template <class T>
struct Codec<std::vector<T>, std::enable_if_t<HasCodec<T>>> {
  static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) return ctx.Error(path, "expected an array, got " + JsonTypeName(j));
    v.clear();
    v.resize(j.size());  // sized once: fix-ups keep pointers to the elements
    for (size_t i = 0; i < j.size(); ++i)
      Codec<T>::Load(j[i], v[i], ctx, path + "[" + std::to_string(i) + "]");
  }
  static Json Dump(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<T>::Dump(e));
    return a;
  }
};

// A list of flags: std::vector<bool> packs its elements, so each is read on its own.
template <>
struct Codec<std::vector<bool>> {
  static void Load(const Json& j, std::vector<bool>& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) return ctx.Error(path, "expected an array, got " + JsonTypeName(j));
    v.assign(j.size(), false);
    for (size_t i = 0; i < j.size(); ++i) {
      bool b = false;
      Codec<bool>::Load(j[i], b, ctx, path + "[" + std::to_string(i) + "]");
      v[i] = b;
    }
  }
  static Json Dump(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool b : v) a.push_back(b);
    return a;
  }
};

// ---- field sets ----

struct FieldInfo {
  std::string name;
  std::function<void(void* obj, const Json&, LoadContext&, const std::string& path)> load;
  std::function<Json(const void* obj)> dump;
};

template <class T>
class FieldSet {
 public:
  template <class M, class C>
  requires std::is_base_of_v<C, T> FieldSet& Field(const char* name, M C::*member) {
    static_assert(HasCodec<M>, "this field type has no scene-file codec");
    fields_.push_back(
        FieldInfo{name,
                  [member](void* o, const Json& j, LoadContext& ctx, const std::string& path) {
                    Codec<M>::Load(j, static_cast<T*>(o)->*member, ctx, path);
                  },
                  [member](const void* o) {
                    return Json(Codec<M>::Dump(static_cast<const T*>(o)->*member));
                  }});
    return *this;
  }
  // Takes the fields of a base record that declares its own.
  template <class Base>
  FieldSet& Inherit() {
    FieldSet<Base> b;
    Base::Reflect(b);
    AdoptBaseFields<Base>(b.fields());
    return *this;
  }
  template <class Base>
  void AdoptBaseFields(const std::vector<FieldInfo>& base) {
    for (auto& f : base) {
      auto load = f.load;
      auto dump = f.dump;
      fields_.push_back(
          FieldInfo{f.name,
                    [load](void* o, const Json& j, LoadContext& ctx, const std::string& path) {
                      load(static_cast<Base*>(static_cast<T*>(o)), j, ctx, path);
                    },
                    [dump](const void* o) {
                      return dump(static_cast<const Base*>(static_cast<const T*>(o)));
                    }});
    }
  }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  std::vector<FieldInfo>& fields() { return fields_; }

 protected:
  std::vector<FieldInfo> fields_;
};

// A plain record (not a component) nested in a field: declares `static void Reflect(FieldSet<R>&)`.
template <class R>
concept ReflectedRecord = !std::is_base_of_v<Component, R> && requires(FieldSet<R> & f) {
  R::Reflect(f);
};

const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view name);
void LoadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx,
                const std::string& path, std::string_view what);
Json DumpFields(const std::vector<FieldInfo>& fields, const void* obj);

template <ReflectedRecord R>
struct Codec<R> {
  static const std::vector<FieldInfo>& Fields() {
    static const std::vector<FieldInfo> f = [] {
      FieldSet<R> s;
      R::Reflect(s);
      return s.fields();
    }();
    return f;
  }
  static void Load(const Json& j, R& v, LoadContext& ctx, const std::string& path) {
    LoadFields(Fields(), &v, j, ctx, path, "record");
  }
  static Json Dump(const R& v) { return DumpFields(Fields(), &v); }
};

// ---- operations buttons and trigger lists may call ----

using ArgValue = std::variant<std::monostate, int, float, std::string, bool>;

struct OperationInfo {
  std::string name;
  int argKind = 0;  // the ArgValue alternative the operation takes; 0 = none
  std::function<void(Component&, const ArgValue&)> call;
};

template <class T>
class TypeBuilder : public FieldSet<T> {
 public:
  template <class M, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const char* name, M C::*member) {
    FieldSet<T>::Field(name, member);
    return *this;
  }
  // Takes the fields and operations of a base component that declares its own.
  template <class Base>
  TypeBuilder& Inherit() {
    TypeBuilder<Base> b;
    Base::Reflect(b);
    this->template AdoptBaseFields<Base>(b.fields());
    for (auto& op : b.operations()) ops_.push_back(op);
    return *this;
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Op(const char* name, void (C::*fn)()) {
    ops_.push_back({name, 0, [fn](Component& c, const ArgValue&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& Op(const char* name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    constexpr int kind = std::is_same_v<Arg, int>           ? 1
                         : std::is_same_v<Arg, float>       ? 2
                         : std::is_same_v<Arg, std::string> ? 3
                         : std::is_same_v<Arg, bool>        ? 4
                                                            : -1;
    static_assert(kind > 0, "an operation takes no argument or one int, float, text or bool");
    ops_.push_back({name, kind, [fn](Component& c, const ArgValue& a) {
                      (static_cast<T&>(c).*fn)(std::get<Arg>(a));
                    }});
    return *this;
  }
  const std::vector<OperationInfo>& operations() const { return ops_; }

 private:
  std::vector<OperationInfo> ops_;
};

// ---- the component registry ----

struct TypeInfo {
  std::string name;
  std::function<Component*()> create;
  std::function<void*(Component*)> self;  // the component as its own class, for field access
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  const OperationInfo* FindOperation(std::string_view n) const;
};

class ComponentRegistry {
 public:
  static void Add(const TypeInfo* info);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<std::string> Names();
};

template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = std::string(T::kTypeName);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      i.create = [] { return new T(); };
    i.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
      TypeBuilder<T> b;
      T::Reflect(b);
      i.fields = b.fields();
      i.operations = b.operations();
    }
    return i;
  }();
  return info;
}

#define NOCTEL_COMPONENT(T)                                                          \
 public:                                                                             \
  static constexpr std::string_view kTypeName = #T;                                  \
  std::string_view TypeName() const override { return kTypeName; }                   \
  const ::noctel::TypeInfo* Info() const override { return &::noctel::TypeOf<T>(); } \
  uint8_t FrameCalls() const override {                                              \
    return ::noctel::FrameCallsOf(&T::Update, &T::LateUpdate);                       \
  }                                                                                  \
                                                                                     \
 private:

#define NOCTEL_CONCAT_(a, b) a##b
#define NOCTEL_CONCAT(a, b) NOCTEL_CONCAT_(a, b)
#define NOCTEL_REGISTER(T)                                              \
  namespace {                                                           \
  [[maybe_unused]] const bool NOCTEL_CONCAT(registered_, __LINE__) =    \
      (::noctel::ComponentRegistry::Add(&::noctel::TypeOf<T>()), true); \
  }

// ---- button bindings and other calls written in level data ----

struct ActionBinding {
  Ref<Component> target;
  std::string operation;
  ArgValue arg;
};

// A list of calls, as a button's click list: [{"object": id, "component": type, "op": name,
// "arg": value}]. Validated when the file loads; Invoke calls each in order.
class ActionList {
 public:
  std::vector<ActionBinding> calls;
  // Calls added in code (a button's listeners).
  std::vector<std::function<void()>> listeners;
  void AddListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners.clear(); }
  void Invoke() const;
};

template <>
struct Codec<ActionList> {
  static void Load(const Json& j, ActionList& v, LoadContext& ctx, const std::string& path);
  static Json Dump(const ActionList& v);
};

}  // namespace noctel
