#pragma once
// Touches, the mouse and the keyboard, read once per frame like a phone engine does:
//
//   if (Input::touchCount() > 0) {
//     Touch t = Input::GetTouch(0);
//     if (t.phase == TouchPhase::Began) ...
//   }
//   if (Input::GetKeyDown(KeyCode::LeftArrow)) ...
//
// Screen positions are pixels with the origin at the lower-left corner, y up. The window feeds
// SDL's touch, mouse and key events here (the mouse is touch 0); scripts and tests feed the
// same calls. Events queued between frames are seen at the next frame's input step; each touch
// changes phase at most once a frame (moves in one frame merge), so a press and a release in
// the same frame still show a Began and then an Ended.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"

namespace noctel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, lower-left origin
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Canceled;
};

enum class KeyCode {
  None,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Count
};

// A gamepad's buttons, by place (SDL's game controller layout): South is A on an Xbox pad.
enum class PadButton {
  South,
  East,
  West,
  North,
  Back,
  Start,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};

// "south", "start", "dpup", ... (any case); nothing when unknown.
std::optional<PadButton> PadButtonFromName(std::string_view name);
// The key a gamepad button stands for: the d-pad the arrows, South Return, East and Start Escape
// (the phone's back button, which pauses a level); None for the rest.
KeyCode KeyForPadButton(PadButton button);

// "left", "LeftArrow", "f3", "space", "a", "7", ... (any case); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

class Input {
 public:
  // ---- reading (the current world's input of this frame) ----
  static int touchCount();
  // Touches in finger order; an index out of range gives a Canceled touch at (0, 0).
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static bool GetKey(KeyCode key);      // held
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame
  static bool anyKeyDown();

  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // ---- feeding (window, scripts, tests); seen at the next frame ----
  static void TouchDown(int fingerId, Vec2 screen);
  static void TouchMove(int fingerId, Vec2 screen);
  static void TouchUp(int fingerId, Vec2 screen);
  static void TouchCancel(int fingerId);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void MouseMove(Vec2 screen);
  static void MouseButton(int button, bool down, Vec2 screen);
  // A key pressed in the next frame and released in the one after.
  static void PressKey(KeyCode key);
  // A gamepad: its buttons and its left stick act as the keys they stand for, so that every
  // reader of the arrows, Return and Escape serves the pad too.
  static void PadButtonDown(PadButton button);
  static void PadButtonUp(PadButton button);
  // The left stick, each axis -1..1 (y up). Past half way on one axis it holds that arrow;
  // back under a third it lets go (so a resting stick does not flicker).
  static void PadStick(Vec2 position);
  // A pad button pressed in the next frame and released in the one after.
  static void PressPad(PadButton button);
  // A finger drag on touch 0 across the screen centre in a direction (unit axis), spread over
  // a few frames: down, four moves, up. Starts after any gesture still being played.
  static void Swipe(Vec2 direction);
};

// The per-world state behind Input; the first system of each frame.
class InputSystem : public WorldSystem {
 public:
  enum class EventKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    KeyDown,
    KeyUp,
    MouseMove,
    MouseDown,
    MouseUp
  };
  struct Event {
    EventKind kind;
    int id = 0;  // finger, key or mouse button
    Vec2 position;
    uint64_t notBeforeFrame = 0;
  };

  explicit InputSystem(World& world) : world_(world) {}

  void Queue(Event e);
  // Queues events that are released one frame apart, after any earlier gesture.
  void QueueGesture(std::vector<Event> events);
  size_t pendingEvents() const { return queue_.size(); }

  void OnInput() override;
  void OnApplicationPause(bool paused) override;
  // The left stick's new place; queues the arrow keys it engages and lets go.
  void MoveStick(Vec2 position);

  // Hears every event the input step applies, in order: what a recording writes down.
  void SetObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }
  // A replay gives each frame's events itself; what the window or a script queues is passed over.
  void SetReplaying(bool on) { replaying_ = on; }
  void FeedReplay(std::vector<Event> events) { replayFeed_ = std::move(events); }

  // An overlay over the game (an advertisement) takes this frame's input: read it first, then
  // hide it, and everything that reads after sees no touches, keys or mouse buttons until the
  // next frame.
  void HideFromScene() { hidden_ = true; }
  bool hiddenFromScene() const { return hidden_; }

  const std::vector<Touch>& touches() const { return hidden_ ? noTouches_ : touches_; }
  bool key(KeyCode k) const { return !hidden_ && held_[Index(k)]; }
  bool keyDown(KeyCode k) const { return !hidden_ && down_[Index(k)]; }
  bool keyUp(KeyCode k) const { return !hidden_ && up_[Index(k)]; }
  bool anyKeyDown() const;
  Vec2 mousePosition() const { return mouse_; }
  bool mouseButton(int b) const { return !hidden_ && b >= 0 && b < 3 && mouseHeld_[b]; }
  bool mouseButtonDown(int b) const { return !hidden_ && b >= 0 && b < 3 && mouseDown_[b]; }
  bool mouseButtonUp(int b) const { return !hidden_ && b >= 0 && b < 3 && mouseUp_[b]; }

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  // Applies one event to this frame's state; false when it must wait for the next frame.
  bool Apply(const Event& e);
  Touch* FindTouch(int id);

  World& world_;
  std::deque<Event> queue_;
  uint64_t lastGestureFrame_ = 0;
  std::vector<Touch> touches_;
  std::vector<int> changed_;  // fingers whose phase changed this frame
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  bool held_[kKeys] = {}, down_[kKeys] = {}, up_[kKeys] = {};
  Vec2 mouse_;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  bool hidden_ = false;
  std::vector<Touch> noTouches_;
  std::function<void(const Event&)> observer_;
  bool replaying_ = false;
  std::vector<Event> replayFeed_;
  KeyCode stickKey_ = KeyCode::None;  // the arrow the stick holds
};

}  // namespace noctel
