/*
 * Keeps the sprites a frame may draw in two groups: a loose list, handed out whole, and a grid of
 * cells for those that stay put. Add puts a sprite among the loose ones and queues a likely fixed
 * one; Settle moves the queue into the grid, Gather reads both groups, and Check sends a moved
 * sprite back to the loose list. Each sprite's filed_ entry holds its slot in the list it is in,
 * so list and entry must change together.
 */
#include "platform/render/SpriteIndex.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace noctel {

// The same promise a static shape makes: its object never moves once placed.
bool SpriteIndex::KeepsStill(const SpriteRenderer& sprite) {
  // A moving parent would carry the sprite along, so only a root object qualifies.
  if (sprite.transform().parent()) return false;
  const Collider2D* shape = sprite.GetComponent<Collider2D>();
  return shape && shape->isStatic;
}

int64_t SpriteIndex::CellOf(float v) {
  // Floor rather than truncation, so that cells are equally wide around zero: -1 falls in cell -1
  // and 1 in cell 0. The clamp keeps the cast in range.
  float c = std::floor(v / kCell);
  return static_cast<int64_t>(std::clamp(c, -1e9f, 1e9f));
}

uint64_t SpriteIndex::CellKey(int64_t cx, int64_t cy) {
  // The mask keeps a negative cy's sign bits out of cx's half: cell (1, -1) becomes
  // 0x00000001ffffffff. Clamped cells fit 32 bits, so keys do not collide.
  return static_cast<uint64_t>(cx) << 32 ^ (static_cast<uint64_t>(cy) & 0xffffffffu);
}

float SpriteIndex::ExtentOf(const SpriteRenderer& sprite) {
  auto picture = sprite.sprite.get();
  if (!picture) return 0;
  Vec2 size = picture->worldSize(), scale = sprite.transform().lossyScale();
  // Half the width plus half the height is never less than half the diagonal, so it holds at any
  // rotation: 1 for a 1 x 1 sprite, whose corner is about 0.71 away.
  return (std::fabs(size.x * scale.x) + std::fabs(size.y * scale.y)) * 0.5f;
}

// A sprite is filed by place at the first frame after it woke: what made it often sets its
// picture and place just after adding it.
void SpriteIndex::Add(SpriteRenderer* sprite) {
  SpriteRenderer::Filed& f = sprite->filed_;
  if (f.index) return;
  f.index = this;
  AddLoose(sprite);
  if (!KeepsStill(*sprite)) return;
  f.newcomer = newcomers_.size();
  newcomers_.push_back(sprite);
}

void SpriteIndex::Settle() {
  for (SpriteRenderer* sprite : newcomers_) {
    if (!sprite) continue;
    SpriteRenderer::Filed& f = sprite->filed_;
    f.newcomer = SpriteRenderer::Filed::kNone;
    Vec2 at = sprite->transform().position().xy();
    float extent = ExtentOf(*sprite);
    // Asked again because the object may have gained a parent since Add; a sprite that fails here
    // stays loose.
    if (!KeepsStill(*sprite) || !std::isfinite(at.x) || !std::isfinite(at.y) ||
        !std::isfinite(extent))
      continue;
    // Must come before slot is overwritten below, as DropLoose finds the sprite by its loose slot.
    DropLoose(sprite);
    f.fixed = true;
    f.at = at;
    // The cell is remembered so that Remove finds the right bin even after the sprite has moved.
    f.bin = CellKey(CellOf(at.x), CellOf(at.y));
    f.slot = fixed_.size();
    fixed_.push_back(sprite);
    bins_[f.bin].push_back(sprite);
    extent_ = std::max(extent_, extent);
  }
  newcomers_.clear();
  CloseUpLoose();
}

void SpriteIndex::DropLoose(SpriteRenderer* sprite) {
  size_t slot = sprite->filed_.slot;
  if (slot >= loose_.size() || loose_[slot] != sprite) return;
  loose_[slot] = nullptr;
  looseHole_ = std::min(looseHole_, slot);
}

void SpriteIndex::CloseUpLoose() {
  if (looseHole_ >= loose_.size()) {
    looseHole_ = SIZE_MAX;
    return;
  }
  // Entries before the first hole keep their slots. With one hole at 2 in a list of five, the last
  // two move to slots 2 and 3.
  auto first = loose_.begin() + static_cast<std::ptrdiff_t>(looseHole_);
  loose_.erase(std::remove(first, loose_.end(), nullptr), loose_.end());
  for (size_t i = looseHole_; i < loose_.size(); ++i) loose_[i]->filed_.slot = i;
  looseHole_ = SIZE_MAX;
}

void SpriteIndex::AddLoose(SpriteRenderer* sprite) {
  sprite->filed_.fixed = false;
  sprite->filed_.slot = loose_.size();
  loose_.push_back(sprite);
}

// Order is not kept among fixed sprites: the frame sorts what it gathers by creation.
void SpriteIndex::Drop(std::vector<SpriteRenderer*>& list, SpriteRenderer* sprite) {
  size_t slot = sprite->filed_.slot;
  if (slot >= list.size() || list[slot] != sprite) return;
  // The last entry fills the gap, so nothing else shifts and only one slot needs correcting.
  list[slot] = list.back();
  list[slot]->filed_.slot = slot;
  list.pop_back();
}

void SpriteIndex::Remove(SpriteRenderer* sprite) {
  SpriteRenderer::Filed& f = sprite->filed_;
  if (f.index != this) return;
  if (f.fixed) {
    Drop(fixed_, sprite);
    auto bin = bins_.find(f.bin);
    if (bin != bins_.end()) {
      auto& list = bin->second;
      auto it = std::find(list.begin(), list.end(), sprite);
      if (it != list.end()) {
        *it = list.back();
        list.pop_back();
      }
      // Gather weighs the number of bins against the cells in view, so empty bins must not linger.
      if (list.empty()) bins_.erase(bin);
    }
  } else {
    DropLoose(sprite);
  }
  // Nulled rather than erased: the other newcomers' indices stay valid until Settle.
  if (f.newcomer < newcomers_.size() && newcomers_[f.newcomer] == sprite)
    newcomers_[f.newcomer] = nullptr;
  f.newcomer = SpriteRenderer::Filed::kNone;
  f.index = nullptr;
  f.fixed = false;
}

void SpriteIndex::Gather(Vec2 centre, float reach, std::vector<SpriteRenderer*>& out) const {
  for (SpriteRenderer* sprite : loose_)
    if (sprite) out.push_back(sprite);
  if (bins_.empty()) return;
  // Widened by the largest extent, so a sprite centred outside the view but reaching into it is
  // found. Reach 10 and extent 1 around 0 span cells -3 to 2 each way, 36 in all; with fewer bins
  // than that, walking the bins is shorter.
  float h = reach + extent_;
  int64_t x0 = CellOf(centre.x - h), x1 = CellOf(centre.x + h);
  int64_t y0 = CellOf(centre.y - h), y1 = CellOf(centre.y + h);
  double cells = static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
  if (cells > static_cast<double>(bins_.size())) {  // a view wider than the filed level
    for (const auto& [key, list] : bins_) out.insert(out.end(), list.begin(), list.end());
    return;
  }
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y) {
      auto bin = bins_.find(CellKey(x, y));
      if (bin != bins_.end()) out.insert(out.end(), bin->second.begin(), bin->second.end());
    }
}

bool SpriteIndex::StillFiled(const SpriteRenderer& sprite) const {
  Vec2 at = sprite.transform().position().xy();
  return !sprite.transform().parent() && at.x == sprite.filed_.at.x && at.y == sprite.filed_.at.y;
}

void SpriteIndex::Check() {
  // The cursor carries on where the last call stopped: 1000 fixed sprites take 16 calls to go
  // round.
  for (size_t n = 0; n < kChecksPerFrame && !fixed_.empty(); ++n) {
    cursor_ = cursor_ < fixed_.size() ? cursor_ : 0;
    SpriteRenderer* sprite = fixed_[cursor_++];
    // A larger picture or scale in place: the frame looks farther for all.
    extent_ = std::max(extent_, ExtentOf(*sprite));
    if (StillFiled(*sprite)) continue;
    if (!sprite->filed_.misplaced)
      Debug::LogError(sprite->gameObject().name +
                      ": a sprite on a static shape moved after it was placed; it shows late");
    sprite->filed_.misplaced = true;
    // Remove clears the index pointer, which is set again so that a later Remove still works. The
    // sprite is not queued as a newcomer, so Settle leaves it loose.
    Remove(sprite);
    sprite->filed_.index = this;
    AddLoose(sprite);
  }
}

}  // namespace noctel
