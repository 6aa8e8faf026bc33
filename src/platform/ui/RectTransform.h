#pragma once
// The rectangle of a UI element inside its parent's rectangle, as phone UI engines lay it out:
// anchors (fractions of the parent's rectangle), a pivot (a fraction of its own), the anchored
// position (pivot from the anchor point, UI units) and the size delta (size beyond the anchors'
// span). Offsets are the lower-left and upper-right corners from their anchors. Under a canvas,
// UI units are reference pixels and the object's transform holds its pivot in screen pixels,
// so moving the transform moves the rectangle and vice versa.
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class RectTransform : public Component {
  NOCTEL_COMPONENT(RectTransform)
 public:
  enum class Edge { Left, Right, Top, Bottom };
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition();
  Vec2 offsetMin();
  Vec2 offsetMax();
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Its own rectangle in UI units, relative to its pivot.
  UIRect rect() const;
  // Anchors both on one edge of the parent, `inset` from it, `size` across.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Corners in world space (screen pixels under a canvas): lower-left, upper-left, upper-right,
  // lower-right.
  void GetWorldCorners(Vec3 out[4]) const;
  // The axis-aligned box of the world corners.
  UIRect worldRect() const;
  bool ContainsScreenPoint(Vec2 p) const;

  // Puts the transform where the layout says; children follow. The UI does this every frame,
  // so a parent's or the screen's new size reaches every element.
  void Apply();
  // Takes a move of the transform made since the last Apply as a new anchored position.
  void Sync();

  void Awake() override { Apply(); }

  static void Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("pivot", &RectTransform::pivot_);
  }

 private:
  Vec2 ParentSize() const;
  // Where anchoredPosition (0, 0) puts the pivot, parent-local.
  Vec2 AnchorReferenceIn(const UIRect& parent) const;
  UIRect RectIn(const UIRect& parent) const;
  bool DrivenByCanvas() const;
  // A layout pass hands each child its parent's rectangle, worked out once (null: no parent
  // rectangle).
  void ApplyIn(const UIRect* parent);
  void SyncIn(const UIRect* parent);

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vec2 anchoredPosition_;
  Vec2 sizeDelta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 lastLocal_;
  bool applied_ = false;
};

}  // namespace noctel
