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
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
//
// Codec<T>::Load(json, value, ctx, path) and Codec<T>::Dump(value, out). Headers see the JSON type
// only declared: each codec here hands the JSON work to functions defined in a .cpp file, so a
// component header never pulls in the JSON library.

template <class T, class = void>
struct Codec;

template <class T>
concept HasCodec = requires(const Json& j, T& v, LoadContext& ctx, const std::string& path,
                            Json& out) {
  Codec<T>::Load(j, v, ctx, path);
  Codec<T>::Dump(static_cast<const T&>(v), out);
};

// A codec whose two halves are defined in a .cpp file.
#define NOCTEL_CODEC(...)                                                                       \
  template <>                                                                                   \
  struct Codec<__VA_ARGS__> {                                                                   \
    static void Load(const Json& j, __VA_ARGS__& v, LoadContext& ctx, const std::string& path); \
    static void Dump(const __VA_ARGS__& v, Json& out);                                          \
  }

NOCTEL_CODEC(bool);
NOCTEL_CODEC(std::string);
NOCTEL_CODEC(char16_t);  // one 16-bit character: a text of that one character, or its code
NOCTEL_CODEC(Vec2);
NOCTEL_CODEC(Vec3);
NOCTEL_CODEC(Color);            // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
NOCTEL_CODEC(Ref<GameObject>);  // the id of an object of the same file, or null
NOCTEL_CODEC(std::vector<bool>);

namespace detail {
bool LoadFloats(const Json& j, float* out, size_t minN, size_t maxN, LoadContext& ctx,
                const std::string& path);
bool LoadWhole(const Json& j, int64_t lo, uint64_t hi, int64_t& out, LoadContext& ctx,
               const std::string& path);
void DumpWhole(int64_t v, Json& out);
void DumpUnsigned(uint64_t v, Json& out);
bool LoadNumber(const Json& j, double max, double& out, LoadContext& ctx, const std::string& path);
void DumpNumber(double v, Json& out);
bool LoadEnum(const Json& j, const std::string_view* names, size_t count, bool named, int& out,
              LoadContext& ctx, const std::string& path);
void DumpEnum(int v, const std::string_view* names, size_t count, bool named, Json& out);
// A component reference is an object id (its first component that `take` accepts) or
// {"object": id, "type": name}; it is filled once every object exists.
void LoadComponentRef(const Json& j, LoadContext& ctx, const std::string& path,
                      std::function<bool(Component*)> take);
void DumpObjectId(const GameObject* go, Json& out);  // null without an object
void LoadArray(const Json& j, LoadContext& ctx, const std::string& path,
               const std::function<void(size_t count)>& resize,
               const std::function<void(size_t i, const Json& e, const std::string& p)>& load);
void DumpArray(size_t count, const std::function<void(size_t i, Json& e)>& dump, Json& out);
}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
    int64_t x = 0;
    if (detail::LoadWhole(j, static_cast<int64_t>(std::numeric_limits<T>::min()),
                          static_cast<uint64_t>(std::numeric_limits<T>::max()), x, ctx, path))
      v = static_cast<T>(x);
  }
  static void Dump(const T& v, Json& out) {
    if constexpr (std::is_signed_v<T>)
      detail::DumpWhole(v, out);
    else
      detail::DumpUnsigned(v, out);
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
    double d = 0;
    if (detail::LoadNumber(j, static_cast<double>(std::numeric_limits<T>::max()), d, ctx, path))
      v = static_cast<T>(d);
  }
  static void Dump(const T& v, Json& out) { detail::DumpNumber(v, out); }
};

// Enumerations read and dump by name when their names are declared (platform/EnumNames.h), else
// as numbers.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Load(const Json& j, E& v, LoadContext& ctx, const std::string& path) {
    int x = 0;
    if (detail::LoadEnum(j, Names(), Count(), EnumNames<E>::defined, x, ctx, path))
      v = static_cast<E>(x);
  }
  static void Dump(const E& v, Json& out) {
    detail::DumpEnum(static_cast<int>(v), Names(), Count(), EnumNames<E>::defined, out);
  }

 private:
  static const std::string_view* Names() {
    if constexpr (EnumNames<E>::defined) return EnumNames<E>::names.data();
    return nullptr;
  }
  static size_t Count() {
    if constexpr (EnumNames<E>::defined) return EnumNames<E>::names.size();
    return 0;
  }
};

// A component reference: an object id (its first component of that type) or
// {"object": id, "type": name}. Dumps as the object's id.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Load(const Json& j, Ref<T>& v, LoadContext& ctx, const std::string& path) {
    v = nullptr;
    detail::LoadComponentRef(j, ctx, path, [&v](Component* c) {
      auto* t = dynamic_cast<T*>(c);
      if (t) v = t;
      return t != nullptr;
    });
  }
  static void Dump(const Ref<T>& v, Json& out) {
    detail::DumpObjectId(v ? &v->gameObject() : nullptr, out);
  }
};

template <class T>
struct Codec<std::vector<T>, std::enable_if_t<HasCodec<T>>> {
  static void Load(const Json& j, std::vector<T>& v, LoadContext& ctx, const std::string& path) {
    detail::LoadArray(
        j, ctx, path,
        [&v](size_t n) {
          v.clear();
          v.resize(n);  // sized once: fix-ups keep pointers to the elements
        },
        [&v, &ctx](size_t i, const Json& e, const std::string& p) {
          Codec<T>::Load(e, v[i], ctx, p);
        });
  }
  static void Dump(const std::vector<T>& v, Json& out) {
    detail::DumpArray(
        v.size(), [&v](size_t i, Json& e) { Codec<T>::Dump(v[i], e); }, out);
  }
};

// ---- field sets ----

struct FieldInfo {
  std::string name;
  std::function<void(void* obj, const Json&, LoadContext&, const std::string& path)> load;
  std::function<void(const void* obj, Json& out)> dump;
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
                  [member](const void* o, Json& out) {
                    Codec<M>::Dump(static_cast<const T*>(o)->*member, out);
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
                    [dump](const void* o, Json& out) {
                      dump(static_cast<const Base*>(static_cast<const T*>(o)), out);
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
void DumpFields(const std::vector<FieldInfo>& fields, const void* obj, Json& out);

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
  static void Dump(const R& v, Json& out) { DumpFields(Fields(), &v, out); }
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

NOCTEL_CODEC(ActionList);

}  // namespace noctel
