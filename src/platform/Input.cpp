/*
 * Turns touch, key, mouse and gamepad calls into per-frame state that readers poll. The static
 * Input calls find the current world's InputSystem and either read its state or queue events;
 * without one, reads give empty values and feeds are dropped. Each frame OnInput clears the
 * previous frame's changes, then applies queued events in order until one has to wait, or applies
 * the fed events while replaying. Gestures are events with rising frame numbers, and the gamepad
 * becomes key events in the same queue. The script actions at the end go through the same Input
 * calls.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/ScriptActions.h"
#include "platform/render/Screen.h"

namespace noctel {

// ---- key names ----

namespace {

struct KeyName {
  KeyCode key;
  std::string_view name;
};

// Built once, on first use. The views point at string literals, so a name handed out by
// KeyCodeName stays valid for the whole run.
const std::vector<KeyName>& KeyNames() {
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> n{{KeyCode::LeftArrow, "LeftArrow"},
                           {KeyCode::RightArrow, "RightArrow"},
                           {KeyCode::UpArrow, "UpArrow"},
                           {KeyCode::DownArrow, "DownArrow"},
                           {KeyCode::Space, "Space"},
                           {KeyCode::Return, "Return"},
                           {KeyCode::Escape, "Escape"},
                           {KeyCode::Backspace, "Backspace"},
                           {KeyCode::Tab, "Tab"}};
    static const char* f[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                              "F7", "F8", "F9", "F10", "F11", "F12"};
    // Adding i to F1 works because F1 to F12 are consecutive in KeyCode. The letters and digits
    // below rely on the same thing, so a new key must not go inside those runs.
    for (int i = 0; i < 12; ++i)
      n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), f[i]});
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i)
      n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]});
    static const char* digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                   "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    for (int i = 0; i < 10; ++i)
      n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), digits[i]});
    return n;
  }();
  return names;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Null without a current world, so callers must test it.
InputSystem* Current() {
  World* w = World::current();
  return w ? w->GetSystem<InputSystem>() : nullptr;
}

void QueueOne(InputSystem::EventKind kind, int id, Vec2 pos) {
  if (auto* in = Current()) in->Queue({kind, id, pos, 0});
}

}  // namespace

// Short names are tried first, then a lone digit, then the full table. "7" gives Alpha0 + 7, which
// is Alpha7, while "a" is found in the table as A.
KeyCode KeyCodeFromName(std::string_view name) {
  static const std::pair<std::string_view, KeyCode> shortNames[] = {
      {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow}, {"enter", KeyCode::Return},     {"esc", KeyCode::Escape}};
  for (auto& [n, k] : shortNames)
    if (SameText(n, name)) return k;
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  for (auto& k : KeyNames())
    if (SameText(k.name, name)) return k.key;
  return KeyCode::None;
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  static const std::pair<std::string_view, PadButton> names[] = {
      {"south", PadButton::South},     {"east", PadButton::East},
      {"west", PadButton::West},       {"north", PadButton::North},
      {"back", PadButton::Back},       {"start", PadButton::Start},
      {"dpup", PadButton::DpadUp},     {"dpdown", PadButton::DpadDown},
      {"dpleft", PadButton::DpadLeft}, {"dpright", PadButton::DpadRight}};
  for (auto& [n, b] : names)
    if (SameText(n, name)) return b;
  return std::nullopt;
}

KeyCode KeyForPadButton(PadButton button) {
  switch (button) {
    case PadButton::South:
      return KeyCode::Return;
    case PadButton::East:
    case PadButton::Start:
      return KeyCode::Escape;
    // A pad has no Tab: in play, where the d-pad steers, these reach the panels' buttons.
    case PadButton::West:
    case PadButton::Back:
      return KeyCode::Tab;
    case PadButton::DpadUp:
      return KeyCode::UpArrow;
    case PadButton::DpadDown:
      return KeyCode::DownArrow;
    case PadButton::DpadLeft:
      return KeyCode::LeftArrow;
    case PadButton::DpadRight:
      return KeyCode::RightArrow;
    // North ends up here; the pad calls below drop None instead of queueing it.
    default:
      return KeyCode::None;
  }
}

std::string_view KeyCodeName(KeyCode key) {
  for (auto& k : KeyNames())
    if (k.key == key) return k.name;
  return "None";
}

// ---- the facade ----

namespace {
const std::vector<Touch> kNoTouches;
}

int Input::touchCount() {
  auto* in = Current();
  return in ? static_cast<int>(in->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  const auto& t = touches();
  if (index < 0 || static_cast<size_t>(index) >= t.size()) return Touch{};
  return t[static_cast<size_t>(index)];
}

// This refers to live state: OnInput erases and rewrites the elements, so do not keep the
// reference across frames.
const std::vector<Touch>& Input::touches() {
  auto* in = Current();
  return in ? in->touches() : kNoTouches;
}

bool Input::GetKey(KeyCode key) {
  auto* in = Current();
  return in && in->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
  auto* in = Current();
  return in && in->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  auto* in = Current();
  return in && in->keyUp(key);
}
bool Input::anyKeyDown() {
  auto* in = Current();
  return in && in->anyKeyDown();
}
Vec2 Input::mousePosition() {
  auto* in = Current();
  return in ? in->mousePosition() : Vec2{};
}
bool Input::GetMouseButton(int b) {
  auto* in = Current();
  return in && in->mouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* in = Current();
  return in && in->mouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* in = Current();
  return in && in->mouseButtonUp(b);
}

void Input::TouchDown(int id, Vec2 p) { QueueOne(InputSystem::EventKind::TouchDown, id, p); }
void Input::TouchMove(int id, Vec2 p) { QueueOne(InputSystem::EventKind::TouchMove, id, p); }
void Input::TouchUp(int id, Vec2 p) { QueueOne(InputSystem::EventKind::TouchUp, id, p); }
void Input::TouchCancel(int id) { QueueOne(InputSystem::EventKind::TouchCancel, id, {}); }
void Input::KeyDown(KeyCode k) {
  QueueOne(InputSystem::EventKind::KeyDown, static_cast<int>(k), {});
}
void Input::KeyUp(KeyCode k) { QueueOne(InputSystem::EventKind::KeyUp, static_cast<int>(k), {}); }
void Input::MouseMove(Vec2 p) { QueueOne(InputSystem::EventKind::MouseMove, 0, p); }
void Input::MouseButton(int b, bool down, Vec2 p) {
  QueueOne(down ? InputSystem::EventKind::MouseDown : InputSystem::EventKind::MouseUp, b, p);
}

// Uses QueueGesture so that presses made in a row play one after another: with no gesture pending,
// two calls at frame 10 press at 11 and 13 and release at 12 and 14.
void Input::PressKey(KeyCode k) {
  if (auto* in = Current())
    in->QueueGesture({{InputSystem::EventKind::KeyDown, static_cast<int>(k), {}, 0},
                      {InputSystem::EventKind::KeyUp, static_cast<int>(k), {}, 0}});
}

// The drag is centred on the screen. At 1000 by 600 the length is 300, so a right swipe lands at
// (350, 300), moves to x 425, 500, 575 and 650, and lifts at 650.
void Input::Swipe(Vec2 direction) {
  auto* in = Current();
  if (!in) return;
  Vec2 c{Screen::width() * 0.5f, Screen::height() * 0.5f};
  // Half the short side: well past any sensible swipe range, and always on the screen.
  float length = 0.5f * static_cast<float>(std::min(Screen::width(), Screen::height()));
  Vec2 start = c - direction * (length * 0.5f);
  std::vector<InputSystem::Event> g;
  g.push_back({InputSystem::EventKind::TouchDown, 0, start, 0});
  constexpr int kMoves = 4;
  for (int i = 1; i <= kMoves; ++i)
    g.push_back({InputSystem::EventKind::TouchMove, 0,
                 start + direction * (length * static_cast<float>(i) / kMoves), 0});
  g.push_back({InputSystem::EventKind::TouchUp, 0, start + direction * length, 0});
  in->QueueGesture(std::move(g));
}

// ---- the system ----

void InputSystem::Queue(Event e) { queue_.push_back(e); }

// Event i gets frame base + i, where base is past both the current frame and the end of the last
// gesture. At frame 10 with none pending, a six-event swipe takes frames 11 to 16, and a gesture
// queued meanwhile starts at 17.
void InputSystem::QueueGesture(std::vector<Event> events) {
  uint64_t base = std::max<uint64_t>(world_.frameCount() + 1, lastGestureFrame_ + 1);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].notBeforeFrame = base + i;
    queue_.push_back(events[i]);
  }
  if (!events.empty()) lastGestureFrame_ = base + events.size() - 1;
}

Touch* InputSystem::FindTouch(int id) {
  for (auto& t : touches_)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Counts presses made this frame, not keys still held, and includes the mouse buttons.
bool InputSystem::anyKeyDown() const {
  if (hidden_) return false;
  for (bool d : down_)
    if (d) return true;
  return mouseDown_[0] || mouseDown_[1] || mouseDown_[2];
}

// False means the event clashes with a change already made this frame and must be tried again in
// the next. Events with nothing to act on, such as a move of an unknown finger or a key repeat,
// return true so that they leave the queue instead of blocking it.
bool InputSystem::Apply(const Event& e) {
  bool changed = std::find(changed_.begin(), changed_.end(), e.id) != changed_.end();
  Touch* t = nullptr;
  switch (e.kind) {
    case EventKind::TouchDown:
      // A finger lifted this frame must show its Ended first; the new Began comes next frame, once
      // OnInput has removed the old touch.
      if (changed) return false;
      t = FindTouch(e.id);
      if (!t) {
        touches_.push_back(Touch{e.id, e.position, {}, TouchPhase::Began});
        std::sort(touches_.begin(), touches_.end(),
                  [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
      } else {
        *t = Touch{e.id, e.position, {}, TouchPhase::Began};
      }
      changed_.push_back(e.id);
      return true;
    case EventKind::TouchMove:
      t = FindTouch(e.id);
      if (!t) return true;  // a move of no finger
      // Moves merge with earlier moves, but one that follows a Began waits, or it would overwrite
      // that phase before anyone read it.
      if (changed && t->phase != TouchPhase::Moved) return false;
      // Adds up over merged moves: x going 10, 14, 20 in one frame gives a delta of 4 + 6 = 10.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::Moved;
      if (!changed) changed_.push_back(e.id);
      return true;
    case EventKind::TouchUp:
    case EventKind::TouchCancel:
      t = FindTouch(e.id);
      if (!t) return true;
      // Waits even after a mere move, so Moved is seen before Ended.
      if (changed) return false;
      if (e.kind == EventKind::TouchUp) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
      }
      t->phase = e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      changed_.push_back(e.id);
      return true;
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
      if (e.id <= 0 || e.id >= static_cast<int>(kKeys)) return true;
      auto k = static_cast<size_t>(e.id);
      if (e.kind == EventKind::KeyDown) {
        if (held_[k]) return true;  // a key repeat
        // The key was released earlier this frame; pressing it now would show up and down
        // together.
        if (up_[k]) return false;
        held_[k] = down_[k] = true;
      } else {
        if (!held_[k]) return true;
        if (down_[k]) return false;  // held for at least one frame
        held_[k] = false;
        up_[k] = true;
      }
      return true;
    }
    case EventKind::MouseMove:
      mouse_ = e.position;
      return true;
    case EventKind::MouseDown:
    case EventKind::MouseUp: {
      if (e.id < 0 || e.id >= 3) return true;
      auto b = static_cast<size_t>(e.id);
      // Set before the button checks, so the pointer moves even when the button event is ignored
      // or has to wait.
      mouse_ = e.position;
      if (e.kind == EventKind::MouseDown) {
        if (mouseHeld_[b]) return true;
        if (mouseUp_[b]) return false;
        mouseHeld_[b] = mouseDown_[b] = true;
      } else {
        if (!mouseHeld_[b]) return true;
        if (mouseDown_[b]) return false;
        mouseHeld_[b] = false;
        mouseUp_[b] = true;
      }
      return true;
    }
  }
  return true;
}

// The order matters: old phases and one-frame flags must be cleared before new events are applied,
// or the clearing would wipe out the new changes. Held keys and buttons carry over.
void InputSystem::OnInput() {
  hidden_ = false;
  // Finished touches stay readable for one frame and go here. The rest become Stationary unless an
  // event below changes them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  changed_.clear();
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  // Live events are thrown away while replaying. The fed ones are applied in one go, without
  // looking at notBeforeFrame, and the feed is emptied, so each frame needs its own.
  if (replaying_) {
    queue_.clear();
    for (const Event& e : replayFeed_)
      if (Apply(e) && observer_) observer_(e);
    replayFeed_.clear();
    return;
  }
  // Strictly first in, first out: an event that is early or refused stops the loop and stays in
  // front, holding back those behind it. A touch queued during a swipe therefore waits behind the
  // swipe.
  while (!queue_.empty()) {
    const Event& e = queue_.front();
    if (e.notBeforeFrame > world_.frameCount() || !Apply(e)) break;
    // Must come before pop_front, because e refers to the front element.
    if (observer_) observer_(e);
    queue_.pop_front();
  }
}

void InputSystem::MoveStick(Vec2 p) {
  constexpr float kEngage = 0.5f, kRelease = 1.f / 3.f;
  KeyCode want = stickKey_;
  const float along = stickKey_ == KeyCode::LeftArrow    ? -p.x
                      : stickKey_ == KeyCode::RightArrow ? p.x
                      : stickKey_ == KeyCode::UpArrow    ? p.y
                      : stickKey_ == KeyCode::DownArrow  ? -p.y
                                                         : 0.f;
  // Dropping to None lets the block below pick another arrow in the same call. From RightArrow,
  // (0.2, 0.9) queues its release and then UpArrow's press, while (0.4, 0.9) keeps RightArrow
  // because x is still over a third.
  if (stickKey_ != KeyCode::None && along < kRelease) want = KeyCode::None;
  if (want == KeyCode::None) {
    if (std::abs(p.x) >= std::abs(p.y) && std::abs(p.x) >= kEngage)
      want = p.x < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow;
    else if (std::abs(p.y) > std::abs(p.x) && std::abs(p.y) >= kEngage)
      want = p.y < 0 ? KeyCode::DownArrow : KeyCode::UpArrow;
  }
  if (want == stickKey_) return;
  if (stickKey_ != KeyCode::None) Queue({EventKind::KeyUp, static_cast<int>(stickKey_), {}, 0});
  if (want != KeyCode::None) Queue({EventKind::KeyDown, static_cast<int>(want), {}, 0});
  stickKey_ = want;
}

// Only queues the releases, so readers see them at the next OnInput. Resuming does nothing.
void InputSystem::OnApplicationPause(bool paused) {
  if (!paused) return;
  // A paused application loses its fingers and keys.
  for (auto& t : touches_) Queue({EventKind::TouchCancel, t.fingerId, {}, 0});
  for (size_t k = 1; k < kKeys; ++k)
    if (held_[k]) Queue({EventKind::KeyUp, static_cast<int>(k), {}, 0});
  // Passing mouse_ back keeps the pointer where it is.
  for (int b = 0; b < 3; ++b)
    if (mouseHeld_[b]) Queue({EventKind::MouseUp, b, mouse_, 0});
}

void Input::PadButtonDown(PadButton button) {
  if (KeyCode k = KeyForPadButton(button); k != KeyCode::None) KeyDown(k);
}
void Input::PadButtonUp(PadButton button) {
  if (KeyCode k = KeyForPadButton(button); k != KeyCode::None) KeyUp(k);
}
void Input::PadStick(Vec2 position) {
  if (auto* in = Current()) in->MoveStick(position);
}
void Input::PressPad(PadButton button) {
  if (KeyCode k = KeyForPadButton(button); k != KeyCode::None) PressKey(k);
}

// ---- registration and script actions ----

namespace {

// The whole string must be a number: "0.5" passes, while "0.5px" and an empty string give nothing.
std::optional<float> Number(const std::string& s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Runs during static initialisation; the variable exists only to make that happen. An action
// returns nothing on success, or an error text.
[[maybe_unused]] const bool registered = [] {
  World::RegisterSystemFactory(0, [](World& w) { w.AddSystem(std::make_unique<InputSystem>(w)); });
  ScriptActions::Register("swipe", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    const std::string& d = a.args.at(0);
    Vec2 dir = d == "left"    ? Vec2{-1, 0}
               : d == "right" ? Vec2{1, 0}
               : d == "up"    ? Vec2{0, 1}
                              : Vec2{0, -1};
    Input::Swipe(dir);
    return std::nullopt;
  });
  // Queues one event for finger 0, so a drag takes separate actions. A phase other than down or
  // move lifts the finger.
  ScriptActions::Register("touch", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    auto x = Number(a.args.at(1)), y = Number(a.args.at(2));
    if (!x || !y) return "touch takes down|move|up X Y (screen pixels)";
    Vec2 p{*x, *y};
    const std::string& phase = a.args[0];
    if (phase == "down")
      Input::TouchDown(0, p);
    else if (phase == "move")
      Input::TouchMove(0, p);
    else
      Input::TouchUp(0, p);
    return std::nullopt;
  });
  ScriptActions::Register("pad", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    auto b = PadButtonFromName(a.args.at(0));
    if (!b) return "unknown pad button \"" + a.args[0] + "\"";
    Input::PressPad(*b);
    return std::nullopt;
  });
  // The arrow stays held after the action: "1 0" holds RightArrow until something like "0 0" lets
  // it go.
  ScriptActions::Register("stick", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    auto x = Number(a.args.at(0)), y = Number(a.args.at(1));
    if (!x || !y) return "stick takes X Y (each -1 to 1)";
    Input::PadStick({std::clamp(*x, -1.f, 1.f), std::clamp(*y, -1.f, 1.f)});
    return std::nullopt;
  });
  ScriptActions::Register("key", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    KeyCode k = KeyCodeFromName(a.args.at(0));
    if (k == KeyCode::None) return "unknown key \"" + a.args[0] + "\"";
    Input::PressKey(k);
    return std::nullopt;
  });
  return true;
}();

}  // namespace

}  // namespace noctel
