#pragma once
// A list of physics layer masks that each select exactly one layer, written in level data as
// layer names (["player", "object"]) or as mask numbers (a mask of layer n is 2 to the n). A
// file is refused when a name is unknown, a number selects no layer or several, or the list has
// fewer than `kMinEntries` entries.
#include <cstdint>
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

struct LayerMaskList {
  static constexpr size_t kMinEntries = 2;
  std::vector<uint32_t> masks;

  LayerMaskList() = default;
  LayerMaskList(std::initializer_list<uint32_t> m) : masks(m) {}
  size_t size() const { return masks.size(); }
  uint32_t operator[](size_t i) const { return masks[i]; }
  auto begin() const { return masks.begin(); }
  auto end() const { return masks.end(); }
};

// Dumps layer names where a mask selects one known layer, the number otherwise.
NOCTEL_CODEC(LayerMaskList);

}  // namespace noctel
