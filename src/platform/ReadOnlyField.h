#pragma once
// A field that the state dump shows but files cannot set: state the engine works out at run time
// (where a shape really is, the walkable grid, an agent's path). Loading ignores it, so that a
// copy of an object, which goes through its dump, still loads.
#include <string>

#include "platform/Reflection.h"

namespace noctel {

template <class T, class F>
void ReadOnlyField(FieldSet<T>& fields, const char* name, F dump) {
  fields.fields().push_back(
      FieldInfo{name, [](void*, const Json&, LoadContext&, const std::string&) {},
                [dump](const void* o) { return Json(dump(*static_cast<const T*>(o))); }});
}

}  // namespace noctel
