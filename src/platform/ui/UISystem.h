#pragma once
// The UI's part of each frame: lays out every canvas, turns touches into button presses (a
// touch that goes down and comes up on the same button presses it; the topmost element under
// the finger takes the touch, so a panel hides the buttons under it), and draws the canvases
// over the scene. Escape presses the way back that the screen shows (BackButton).
#include <vector>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/RenderSystem.h"

namespace noctel {

class Button;
class Canvas;
class Graphic;

class UISystem : public WorldSystem, public RenderContributor {
 public:
  void OnInput() override;
  void CollectDraw(DrawList& frame) override;
  void CollectDebug(DrawList& frame) override;

  // Puts every UI element where its rectangle says, for the screen's current size.
  void Layout();
  // Every drawn graphic, in drawing order (canvases by sortingOrder, then the hierarchy).
  std::vector<Graphic*> GraphicsInOrder() const;
  // The topmost graphic under a screen point that takes touches, or null.
  Graphic* Raycast(Vec2 screen) const;
  // The button that a touch at a screen point would press, or null.
  Button* ButtonAt(Vec2 screen) const;
  // What Escape presses: of the BackButtons a tap at their centre (on the screen) would press
  // now, the one shown last, then the one drawn on top; null when the screen offers no way back.
  Button* BackButtonNow() const;

 private:
  struct Held {
    int fingerId;
    Ref<Button> button;
  };
  std::vector<Held> held_;
  int laidOutW_ = -1, laidOutH_ = -1;  // the screen of the last layout
};

}  // namespace noctel
