#pragma once
// The UI's part of each frame: lays out every canvas, turns touches into button presses (a
// touch that goes down and comes up on the same button, not swiped in between, presses it; the
// topmost element under the finger takes the touch, so a panel hides the buttons under it), and
// draws the canvases over the scene. Escape presses the way back that the screen shows
// (BackButton).
//
// Keys and gamepads reach every button through a focus: the arrows (the d-pad and the stick
// arrive as arrows) move it to the nearest button in their direction, Tab to the next one in
// reading order, and Return (the pad's South button) presses it. The focused button is drawn
// with a ring. While the game steers with the arrows (a level in play claims them), only Tab
// moves the focus.
#include <functional>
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

  // ---- focus ----
  // Buttons the focus can reach now: interactable, centred on the screen and not covered; in
  // reading order (top to bottom, then left to right).
  std::vector<Button*> FocusableButtons() const;
  // The focused button, or null (none chosen yet, or it can no longer be reached).
  Button* focused() const;
  // Moves the focus to this button (null: none) and tells the listeners when it changed.
  void SetFocus(Button* button);
  // Called with the newly focused button, or null when the focus is lost, each time it moves:
  // where spoken menus hook in. Returns an id for RemoveFocusListener.
  using FocusListener = std::function<void(Button*)>;
  int AddFocusListener(FocusListener listener);
  // Heard by the focus of every screen, as a listener is: the spoken menus' hook, set once.
  static FocusListener& FocusHook();
  void RemoveFocusListener(int id);
  // The game steers with the arrows this frame and the next; the focus leaves them alone.
  void ClaimArrows();

 private:
  void NavigateByKeys();
  bool ArrowsClaimed() const;
  // Where the focus lands when it has none on the screen.
  Button* FirstFocus(const std::vector<Button*>& all) const;
  bool Reachable(Button* b) const;
  bool FocusShown() const;
  Button* Nearest(Button* from, Vec2 direction, const std::vector<Button*>& among) const;
  void DrawFocus(DrawList& frame);

  struct Held {
    int fingerId;
    Ref<Button> button;
    Vec2 downAt;  // where the finger went down: a drag away from it is a swipe, not a press
  };
  std::vector<Held> held_;
  int laidOutW_ = -1, laidOutH_ = -1;  // the screen of the last layout
  Ref<Button> focused_;
  bool keyboardFocus_ = false;  // the player has navigated by keys since the last touch
  uint64_t arrowsClaimedAt_ = 0;
  bool arrowsClaimed_ = false;
  bool tabbedInPlay_ = false;  // a Tab since the game began to steer with the arrows
  std::vector<std::pair<int, FocusListener>> focusListeners_;
  int nextListener_ = 1;
};

}  // namespace noctel
