#pragma once
// The names an enumeration is read and dumped by in scene files. A header that declares an
// enumeration names it here without the scene-file machinery (and its JSON library):
//
//   enum class FloorType { dryTile = 0, wetBloodFloor = 1, wetFloor = 2 };
//   NOCTEL_ENUM_NAMES(noctel::FloorType, "dryTile", "wetBloodFloor", "wetFloor")  // at file scope
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace noctel {

template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};
#define NOCTEL_ENUM_NAMES(E, ...)                                                       \
  template <>                                                                           \
  struct noctel::EnumNames<E> {                                                         \
    static constexpr bool defined = true;                                               \
    static constexpr std::array<std::string_view,                                       \
                                std::initializer_list<const char*>{__VA_ARGS__}.size()> \
        names{__VA_ARGS__};                                                             \
  };

// The declared name of an enumerator; its number as text when it has no declared name.
template <class E>
requires std::is_enum_v<E> std::string EnumName(E v) {
  if constexpr (EnumNames<E>::defined) {
    auto i = static_cast<size_t>(v);
    if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
  }
  return std::to_string(static_cast<long long>(v));
}

}  // namespace noctel
