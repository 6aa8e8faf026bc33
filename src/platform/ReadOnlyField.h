#pragma once
// A field that the state dump shows but files cannot set: state the engine works out at run time
// (where a shape really is, the walkable grid, an agent's path). Loading ignores it, so that a
// copy of an object, which goes through its dump, still loads. `dump` either returns a value that
// has a codec or writes the JSON itself, as `void(const T&, Json& out)` defined in a .cpp file.
#include <string>
#include <type_traits>

#include "platform/Reflection.h"

namespace noctel {

template <class T, class F>
void ReadOnlyField(FieldSet<T>& fields, const char* name, F dump) {
  fields.fields().push_back(
      FieldInfo{name, [](void*, const Json&, LoadContext&, const std::string&) {},
                [dump](const void* o, Json& out) {
                  const T& self = *static_cast<const T*>(o);
                  if constexpr (std::is_invocable_v<F, const T&, Json&>) {
                    dump(self, out);
                  } else {
                    using V = std::remove_cvref_t<std::invoke_result_t<F, const T&>>;
                    Codec<V>::Dump(dump(self), out);
                  }
                }});
}

}  // namespace noctel
