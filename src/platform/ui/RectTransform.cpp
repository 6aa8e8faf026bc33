/*
 * Computes UI rectangles from anchors, pivot and size and keeps them in step with the object's
 * transform. Apply writes the layout into the transform and hands the resulting rectangle down to
 * active children; Sync goes the other way, turning an outside move of the transform into a new
 * anchored position. Both rely on lastLocal_, the position the layout last wrote or took in.
 * Setters other than SetAnchoredPosition therefore sync first, change their fields, then apply.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace noctel {

NOCTEL_REGISTER(RectTransform)

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Looks at the immediate parent only: a plain object in between cuts the element off from
// rectangles higher up.
RectTransform* ParentRect(const Component& c) {
  Transform* p = c.transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}
}  // namespace

// A canvas whose parent has a rectangle is laid out by its anchors like other elements.
bool RectTransform::DrivenByCanvas() const { return GetComponent<Canvas>() && !ParentRect(*this); }

Vec2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect(*this);
  return p ? p->rect().size() : Vec2{};
}

// With a parent spanning -100 to 100, anchors 0 and 1 and pivot 0.25, the reference is -100 + 200
// * 0.25 = -50.
Vec2 RectTransform::AnchorReferenceIn(const UIRect& parent) const {
  return parent.min() + Mul(parent.size(), Lerp(anchorMin_, anchorMax_, pivot_));
}

// Parent width 200, anchors 0 to 1 and a size delta of -20 give width 180; a pivot of 0.5 then
// puts x at -90.
UIRect RectTransform::RectIn(const UIRect& parent) const {
  Vec2 size = Mul(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UIRect RectTransform::rect() const {
  if (DrivenByCanvas()) {
    float s = GetComponent<Canvas>()->scaleFactor();
    Vec2 size{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }
  RectTransform* p = ParentRect(*this);
  // Recurses up the parents. Without a parent rectangle the anchors span nothing, so the size is
  // the size delta alone.
  return RectIn(p ? p->rect() : UIRect{});
}

void RectTransform::Sync() {
  RectTransform* p = ParentRect(*this);
  if (!p) return SyncIn(nullptr);
  UIRect r = p->rect();
  SyncIn(&r);
}

void RectTransform::SyncIn(const UIRect* parent) {
  // Before the first Apply, lastLocal_ holds no layout position, and comparing with it could
  // overwrite the anchored position set by the level data. A root canvas takes its position from
  // the screen instead.
  if (!applied_ || (!parent && GetComponent<Canvas>())) return;
  Vec2 local = transform().localPosition.xy();
  // The threshold is squared: moves up to about 0.0001 units count as rounding, not as a move.
  if ((local - lastLocal_).sqrMagnitude() > 1e-8f) {
    anchoredPosition_ = local - (parent ? AnchorReferenceIn(*parent) : Vec2{});
    lastLocal_ = local;
  }
}

void RectTransform::Apply() {
  RectTransform* p = ParentRect(*this);
  if (!p) return ApplyIn(nullptr);
  UIRect r = p->rect();
  ApplyIn(&r);
}

void RectTransform::ApplyIn(const UIRect* parent) {
  Transform& t = transform();
  UIRect own;
  if (!parent && GetComponent<Canvas>()) {
    float s = GetComponent<Canvas>()->scaleFactor();
    // Forced to the centre because the position below is the screen's centre and the rectangle
    // extends half its size each way.
    pivot_ = {0.5f, 0.5f};
    // A canvas under a scene object (a pickup's own panel) still covers the screen.
    t.SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, t.position().z});
    t.localScale = {s, s};
    t.localRotation = 0;
    float w = static_cast<float>(Screen::width()) / s, h = static_cast<float>(Screen::height()) / s;
    own = {-0.5f * w, -0.5f * h, w, h};
  } else {
    UIRect none;
    const UIRect& within = parent ? *parent : none;
    Vec2 local = AnchorReferenceIn(within) + anchoredPosition_;
    t.localPosition = {local.x, local.y, t.localPosition.z};
    own = RectIn(within);
  }
  // Read back from the transform, since the canvas branch sets a world position, not a local one.
  lastLocal_ = t.localPosition.xy();
  applied_ = true;
  // Hidden panels (most of a level's interface) are laid out when they show: the frame's drawing
  // lays out again after the game's updates, and their setters and readers work from the parent.
  for (Transform* c : t.children())
    if (auto* rt = c->gameObject().GetComponent<RectTransform>();
        rt && c->gameObject().activeSelf()) {
      // Must come before ApplyIn, which would otherwise overwrite a move made to the child since
      // its last layout.
      rt->SyncIn(&own);
      rt->ApplyIn(&own);
    }
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

Vec2 RectTransform::offsetMin() {
  Sync();
  return anchoredPosition_ - Mul(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() {
  Sync();
  return anchoredPosition_ + Mul(sizeDelta_, Vec2{1, 1} - pivot_);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Sync();
  anchorMin_ = v;
  Apply();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  Sync();
  anchorMax_ = v;
  Apply();
}
void RectTransform::SetPivot(Vec2 v) {
  Sync();
  pivot_ = v;
  Apply();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  sizeDelta_ = v;
  Apply();
}
// Needs no Sync: the new value replaces the anchored position, so a pending move of the transform
// is dropped.
void RectTransform::SetAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  Apply();
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Sync();
  // Moves the lower-left corner while the upper-right stays: with size 100 and pivot 0.5, an
  // offset of 10 leaves size 90 and shifts the pivot by 5, so the far edge is still 50 from the
  // old pivot.
  Vec2 offset = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
  sizeDelta_ -= offset;
  anchoredPosition_ += Mul(offset, Vec2{1, 1} - pivot_);
  Apply();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Sync();
  // The mirror case: the lower-left corner stays, so the pivot moves by its own fraction of the
  // growth.
  Vec2 offset = v - (anchoredPosition_ + Mul(sizeDelta_, Vec2{1, 1} - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += Mul(offset, pivot_);
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Sync();
  bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.f : 0.f;
  float& aMin = vertical ? anchorMin_.y : anchorMin_.x;
  float& aMax = vertical ? anchorMax_.y : anchorMax_.x;
  float& sd = vertical ? sizeDelta_.y : sizeDelta_.x;
  float& ap = vertical ? anchoredPosition_.y : anchoredPosition_.x;
  float pv = vertical ? pivot_.y : pivot_.x;
  aMin = aMax = anchor;
  sd = size;
  // For the right edge, inset 10, size 100 and pivot 0.5 give -60: the pivot sits 60 left of the
  // parent's edge and the element ends 10 short of it.
  ap = end ? -inset - size * (1 - pv) : inset + size * pv;
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  // The anchors' span already supplies part of the size: for 150 across a parent of 200 with
  // anchors 0 to 1, the delta becomes -50.
  Vec2 parent = ParentSize();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
  Apply();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  UIRect r = rect();
  Transform& t = transform();
  out[0] = t.TransformPoint({r.x, r.y, 0});
  out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

UIRect RectTransform::worldRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation can make any corner the outermost, so all four are compared.
  for (auto& p : c)
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
  // Testing in local space follows a rotated rectangle exactly, where worldRect would also take in
  // the empty corners of its box.
  Vec3 local = transform().InverseTransformPoint({p.x, p.y, 0});
  UIRect r = rect();
  return r.Contains(local.xy());
}

}  // namespace noctel
