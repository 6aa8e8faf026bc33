#pragma once
// The sprites a frame may draw, filed by place. A sprite on a root object whose shape is static
// (a level's walls) keeps still once placed, so it is filed in a cell of a grid, and a frame
// looks only at the cells near the camera; every other sprite is looked at each frame. A few
// fixed sprites a frame are checked against where they were filed, to catch a mistake (then
// the sprite is looked at every frame from then on, with an error). A picture or scale that
// grows in place is taken at that check: until then the sprite may be left out near the edge.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace noctel {

class SpriteRenderer;

class SpriteIndex {
 public:
  static constexpr float kCell = 4;  // world units
  static constexpr size_t kChecksPerFrame = 64;

  void Add(SpriteRenderer* sprite);
  void Remove(SpriteRenderer* sprite);
  // Files the fixed sprites that woke since the last frame by where they are now.
  void Settle();

  // Every sprite that is not fixed, and every fixed one whose centre lies within `reach` plus
  // its own extent of `centre`, in no particular order.
  void Gather(Vec2 centre, float reach, std::vector<SpriteRenderer*>& out) const;
  // Looks at the next few fixed sprites; one that moved or changed is taken out of the grid.
  void Check();

  size_t fixedCount() const { return fixed_.size(); }

 private:
  static bool KeepsStill(const SpriteRenderer& sprite);
  static uint64_t CellKey(int64_t cx, int64_t cy);
  static int64_t CellOf(float v);
  static float ExtentOf(const SpriteRenderer& sprite);  // farthest reach from its centre
  bool StillFiled(const SpriteRenderer& sprite) const;
  void AddLoose(SpriteRenderer* sprite);
  void Drop(std::vector<SpriteRenderer*>& list, SpriteRenderer* sprite);
  void DropLoose(SpriteRenderer* sprite);
  void CloseUpLoose();

  // In the order they woke (mostly creation order, which keeps the frame's sort short); null
  // where one went, closed up once a frame from the first hole.
  std::vector<SpriteRenderer*> loose_;
  size_t looseHole_ = SIZE_MAX;
  std::vector<SpriteRenderer*> fixed_;
  std::vector<SpriteRenderer*> newcomers_;  // null where one went before it was filed
  std::unordered_map<uint64_t, std::vector<SpriteRenderer*>> bins_;
  float extent_ = 0;  // the largest extent filed
  size_t cursor_ = 0;
};

}  // namespace noctel
