/*
 * Opens the SDL window the game is drawn in and turns SDL's events into Input calls. Open brings
 * up video, window, renderer and canvas in that order; PumpEvents then applies a changed
 * full-screen setting, ages the virtual pad's presses and empties the event queue.
 * UpdateScreenSize sets view_, the picture's rectangle in output pixels, and ToScreen measures
 * pointers against it, so view_ must be renewed whenever the output changes size. When an event
 * changes paused(), the world is told, and on pausing the held touches are forgotten first.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "platform/StartTrace.h"
#include "platform/World.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlCanvas.h"

namespace noctel {

namespace {

// Gives None for a key the game has no code for, which PumpEvents drops. Function keys, letters
// and digits are mapped by their distance from the first of their run, so KeyCode must list each
// run unbroken and in the same order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
KeyCode KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    // The back button of an Android device acts as Escape.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    default:
      break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  return KeyCode::None;
}

Window* g_virtualPadWindow = nullptr;  // the window whose virtual pad the script presses

// A kept place whose window would show at least a corner of itself on some display.
bool OnSomeDisplay(WindowPlace p, WindowSize s) {
  // At least 1 x 1, because SDL finds no overlap with an empty rectangle.
  const SDL_Rect window{p.x, p.y, std::max(1, s.width), std::max(1, s.height)};
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds, overlap;
    // The 64 x 64 must lie on a single display: a strip 200 wide and 30 high does not count.
    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
        overlap.w >= 64 && overlap.h >= 64)
      return true;
  }
  return false;
}

// Buttons without a PadButton give nothing and are ignored. SdlButtonOf is the reverse table, and
// the two must agree, or a scripted press would come back as another button.
std::optional<PadButton> PadButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

// The window shows the game's black at once, not whatever lay beneath it, while the first scene
// loads. This one frame does not wait for the display's refresh: the scene's first frame follows.
void ShowBlack(SDL_Renderer* r, bool vsync) {
  if (vsync) SDL_RenderSetVSync(r, 0);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (vsync) SDL_RenderSetVSync(r, 1);
  StartTrace::Mark("blank");
}

}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title,
                                     std::string& error, bool fitToDisplay,
                                     std::optional<WindowPlace> place) {
  // A finger is a touch and the mouse is touch 0: neither should pose as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Linear filtering for scaled textures. SDL reads this hint when a texture is created, so it is
  // set before there are any.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // SDL falls back to a window in memory when it finds no display; that is no window to us.
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  // An empty variable counts as not set. A driver named on purpose is accepted below even if it
  // shows nothing on a display.
  bool chosen = forced && *forced;
  if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // With only an X display there is no Wayland to probe (the probe fails noisily and leaks).
  if (!chosen && std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // The message is copied before SDL shuts down. No Window exists yet whose destructor could do
    // the cleaning up.
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  StartTrace::Mark("video");
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    error = "SDL found no display, only its " + driver + " driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return nullptr;
  }
  SDL_Rect usable{0, 0, 0, 0};
  // When this is skipped or fails, usable keeps its zero height, which also turns off the border
  // step below.
  if (fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    WindowSize fit = FitToDisplay({width, height}, {usable.w, usable.h});
    width = fit.width;
    height = fit.height;
  }
  std::unique_ptr<Window> w(new Window());
  // Where the player left it, when that is still on a display; else in the middle.
  const bool kept = place && OnSomeDisplay(*place, {width, height});
  w->window_ = SDL_CreateWindow(title.c_str(), kept ? place->x : SDL_WINDOWPOS_CENTERED,
                                kept ? place->y : SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;  // the destructor shuts the video down again
  }
  // The frame a window manager adds takes room too: the whole window must stay on the display.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (fitToDisplay && usable.h > 0 &&
      SDL_GetWindowBordersSize(w->window_, &top, &left, &bottom, &right) == 0 && top + bottom > 0) {
    // Borders can be measured only once the window exists. On a usable area of 1920 x 1080 with a
    // title bar of 30 and no other border, 1920 x 1050 is left for the inside.
    WindowSize inner{usable.w - left - right, usable.h - top - bottom};
    WindowSize fit = FitToDisplay({width, height}, inner);
    if (fit.width != width || fit.height != height) {
      SDL_SetWindowSize(w->window_, fit.width, fit.height);
      // A window that had to shrink is centred anew, even if it opened at a kept place.
      SDL_SetWindowPosition(w->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  // Taken after the fitting, as PumpEvents compares later sizes with it to tell a resize by the
  // player from the opening size.
  w->opened_ = w->size();
  StartTrace::Mark("window");
  SDL_Renderer* r =
      SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without acceleration the game still runs, drawn by the processor.
  if (!r) r = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  StartTrace::Mark("renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    w->rendererName_ = std::string(info.name ? info.name : "?") + " on " + driver;
    // Read from the renderer itself, since vsync was only asked for and the software fallback does
    // not ask.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  ShowBlack(r, w->vsync_);
  w->canvas_ = std::make_unique<SdlCanvas>(r, nullptr);
  // Needs canvas_, through which it reaches the renderer; without it the call returns with nothing
  // set.
  w->UpdateScreenSize();
  return w;
}

void Window::StartGamepads() {
  // Repeated calls do nothing once the subsystem runs; after a failure the next call tries again.
  if (gamepads_) return;
  // Reading the controller mappings and looking for devices costs the start a few
  // milliseconds; without a pad subsystem the game still plays by touch and keys.
  gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!gamepads_) {
    std::cerr << "noctel: no game controllers: " << SDL_GetError() << "\n";
    return;
  }
  if (const char* pad = std::getenv("NOCTEL_VIRTUAL_GAMEPAD"); pad && std::string(pad) == "1")
    AttachVirtualPad();
}

// Also cleans up after an Open that stopped halfway, so each part is checked before it is
// released. The order matters: the script loses sight of the virtual pad before it closes, the
// canvas goes before the window its renderer draws into, and controllers close before their
// subsystem ends.
Window::~Window() {
  if (virtualPad_) {
    if (g_virtualPadWindow == this) g_virtualPadWindow = nullptr;
    SDL_JoystickClose(virtualPad_);
  }
  canvas_.reset();
  if (window_) SDL_DestroyWindow(window_);
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

RenderOutput* Window::output() { return canvas_.get(); }

// In window coordinates, which on a high-density display are fewer than the output's pixels.
WindowSize Window::size() const {
  WindowSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  // Used when the display is unknown or reports a rate of 0, SDL's way of saying unspecified.
  return 60;
}

void Window::UpdateScreenSize() {
  int w = 0, h = 0;
  // On failure or an empty output the last good view stays in force.
  if (!canvas_ || SDL_GetRendererOutputSize(canvas_->renderer(), &w, &h) != 0 || w <= 0 || h <= 0)
    return;
  view_ = {0, 0, w, h};
  // A landscape window would show the upright screens cut off at the top and bottom (the UI is
  // laid out for the width), so a window wider than 9:16 is drawn upright too.
  if (fullScreen_ || static_cast<long long>(w) * 16 > static_cast<long long>(h) * 9) {
    // Upright on any display: the largest 9:16 picture, centred, the rest bars (at the sides of
    // a wide display), drawn pixel for pixel.
    WindowSize upright{static_cast<int>(std::lround(h * 9.0 / 16.0)), h};
    // Taken when the full height would make the picture too wide. Output 1920 x 1080 gives 608 x
    // 1080 with its left edge at 656; full screen on 1080 x 2400 would need a width of 1350, so it
    // becomes 1080 x 1920 with its top at 240.
    if (upright.width > w) upright = {w, static_cast<int>(std::lround(w * 16.0 / 9.0))};
    view_ = {(w - upright.width) / 2, (h - upright.height) / 2, upright.width, upright.height};
  }
  const SDL_Rect view{view_.x, view_.y, view_.width, view_.height};
  SDL_RenderSetViewport(canvas_->renderer(), &view);
  // The game is told the picture's size, not the output's, so its layout knows nothing of the
  // bars.
  Screen::SetSize(view_.width, view_.height);
}

// Reports a press of the full-screen key once: reading it clears it.
bool Window::TakeFullScreenKey() {
  bool k = fullScreenKey_;
  fullScreenKey_ = false;
  return k;
}

WindowPlace Window::place() const {
  WindowPlace p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

// Screen holds what is wanted and fullScreen_ what the window has; when they agree there is
// nothing to do.
void Window::ApplyFullScreen() {
  if (Screen::fullScreen() == fullScreen_) return;
  if (SDL_SetWindowFullscreen(window_, Screen::fullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
      0) {
    Screen::SetFullScreen(fullScreen_);  // the display refused: the setting shows the truth
    return;
  }
  // Must be set before UpdateScreenSize, which reads it to choose the upright picture.
  fullScreen_ = Screen::fullScreen();
  UpdateScreenSize();
  exposed_ = true;
}

std::optional<int> SdlButtonOf(PadButton b) {
  switch (b) {
    case PadButton::South:
      return SDL_CONTROLLER_BUTTON_A;
    case PadButton::East:
      return SDL_CONTROLLER_BUTTON_B;
    case PadButton::West:
      return SDL_CONTROLLER_BUTTON_X;
    case PadButton::North:
      return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back:
      return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start:
      return SDL_CONTROLLER_BUTTON_START;
    case PadButton::DpadUp:
      return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown:
      return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft:
      return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight:
      return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  }
  return std::nullopt;
}

void Window::AttachVirtualPad() {
  // Given as many axes and buttons as a standard controller, so that SDL's controller numbers can
  // be used on it directly.
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0 || !(virtualPad_ = SDL_JoystickOpen(index))) {
    std::cerr << "noctel: no virtual gamepad: " << SDL_GetError() << "\n";
    return;
  }
  g_virtualPadWindow = this;
  // The script presses the virtual pad's buttons; SDL turns them into controller events.
  ScriptActions::Register("pad", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    auto b = PadButtonFromName(a.args.at(0));
    if (!b) return "unknown pad button \"" + a.args[0] + "\"";
    // Looked up at each press, not captured, because the action may outlive the window. With no
    // window the press goes straight to Input.
    Window* w = g_virtualPadWindow;
    if (!w) return Input::PressPad(*b), std::nullopt;
    SDL_JoystickSetVirtualButton(w->virtualPad_, *SdlButtonOf(*b), 1);
    // Counted in calls of PumpEvents: the next one lowers it to 1 and the one after lets the
    // button go, so the game has a chance to see it held.
    w->virtualHeld_.emplace_back(*SdlButtonOf(*b), 2);
    return std::nullopt;
  });
  ScriptActions::Register("stick", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    float x = 0, y = 0;
    try {
      // A missing argument and one that is not a number both throw, and both end in the message
      // below.
      x = std::clamp(std::stof(a.args.at(0)), -1.f, 1.f);
      y = std::clamp(std::stof(a.args.at(1)), -1.f, 1.f);
    } catch (const std::exception&) {
      return "stick takes X Y (each -1 to 1)";
    }
    Window* w = g_virtualPadWindow;
    if (!w) return Input::PadStick({x, y}), std::nullopt;
    SDL_JoystickSetVirtualAxis(w->virtualPad_, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(x * 32767));
    // Negated because SDL's axis grows downwards; ControllerEvent turns it back, so Y 1 is sent as
    // -32767 and arrives as 1.
    SDL_JoystickSetVirtualAxis(w->virtualPad_, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(-y * 32767));
    return std::nullopt;
  });
}

void Window::ReleaseVirtualButtons() {
  for (auto& [button, frames] : virtualHeld_)
    if (--frames == 0) SDL_JoystickSetVirtualButton(virtualPad_, button, 0);
  // Erased after the loop, so that the walk above is not disturbed.
  std::erase_if(virtualHeld_, [](const auto& h) { return h.second <= 0; });
}

void Window::ControllerEvent(const SDL_Event& e) {
  switch (e.type) {
    // Here e.cdevice.which is a device index, while the later events carry an instance id. The map
    // is therefore keyed by the instance id asked of the opened controller.
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        Input::PadStick({});  // a stick unplugged while held lets go
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = PadButtonOf(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
          Input::PadButtonDown(*b);
        else
          Input::PadButtonUp(*b);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      // Only the left stick is used. An event brings one axis, so both are read afresh to hand
      // over a whole direction.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        auto it = controllers_.find(e.caxis.which);
        if (it == controllers_.end()) break;
        auto axis = [&](SDL_GameControllerAxis a) {
          return static_cast<float>(SDL_GameControllerGetAxis(it->second, a)) / 32767.f;
        };
        // SDL's y grows downwards; the game's grows up.
        Input::PadStick({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
      }
      break;
    default:
      break;
  }
}

// Turns a point in window coordinates into picture pixels, counted from the bottom left with y
// upwards. With window and output both 1920 x 1080 and the view at 656, 0 sized 608 x 1080, the
// point (960, 0) becomes (304.5, 1079.5). A point over a bar comes out negative or beyond the
// picture's size.
Vec2 Window::ToScreen(int x, int y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (!canvas_ || SDL_GetRendererOutputSize(canvas_->renderer(), &ow, &oh) != 0) ow = ww, oh = wh;
  // Window coordinates to output pixels, then into the picture (the bars lie outside it).
  const float px =
      (static_cast<float>(x) + 0.5f) * static_cast<float>(ow) / static_cast<float>(std::max(1, ww));
  const float py =
      (static_cast<float>(y) + 0.5f) * static_cast<float>(oh) / static_cast<float>(std::max(1, wh));
  return {px - static_cast<float>(view_.x), static_cast<float>(view_.y + view_.height) - py};
}

// Gives SDL's finger ids small numbers that stay the same while the finger is down. Without
// `assign` an unknown finger gives -1, so a movement or release whose press was forgotten at a
// pause is ignored.
int Window::FingerId(long long sdlFinger, bool assign) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!assign) return -1;
  // The smallest id that no finger, nor the mouse as touch 0, holds.
  for (int id = 0;; ++id) {
    if (id == 0 && mouseDown_) continue;
    bool used = false;
    for (auto& [f, i] : fingers_) used = used || i == id;
    if (!used) return fingers_[sdlFinger] = id;
  }
}

// Tells once that the window needs drawing again, then clears the mark.
bool Window::TakeExposed() {
  bool e = exposed_;
  exposed_ = false;
  return e;
}

// With a null event SDL leaves what arrived in the queue, so PumpEvents still gets it.
void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::PumpEvents(World& world) {
  ApplyFullScreen();
  if (virtualPad_) ReleaseVirtualButtons();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A window that does not feed the game still empties its queue, but heeds only requests to
    // close.
    if (!feedsGame_) {
      closeRequested_ = closeRequested_ || e.type == SDL_QUIT ||
                        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
      continue;
    }
    // Compared after each event, so that the world hears of a pause before the next event is
    // handled.
    bool wasPaused = paused();
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreenSize();
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_RESIZED:  // the player's (or the window manager's) doing, not ours
            // Stays true once set. An event that merely repeats the opening size does not count.
            resizedByPlayer_ =
                resizedByPlayer_ || WindowSize{e.window.data1, e.window.data2} != opened_;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = ToScreen(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                      : 2;
        Input::MouseButton(b, down, p);
        // The left button doubles as touch 0. A release whose press was forgotten at a pause
        // changes nothing here and sends no TouchUp.
        if (b == 0 && down != mouseDown_) {
          mouseDown_ = down;
          if (down)
            Input::TouchDown(0, p);
          else
            Input::TouchUp(0, p);
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = ToScreen(e.motion.x, e.motion.y);
        Input::MouseMove(p);
        if (mouseDown_) Input::TouchMove(0, p);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives fingers as fractions of the window, from 0 to 1, so they are scaled to window
        // coordinates first.
        Vec2 p = ToScreen(static_cast<int>(e.tfinger.x * static_cast<float>(ww)),
                          static_cast<int>(e.tfinger.y * static_cast<float>(wh)));
        int id = FingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN)
          Input::TouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
          Input::TouchMove(id, p);
        else {
          Input::TouchUp(id, p);
          // Frees the number only after the release is sent; the next finger down may take it
          // again.
          fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats of a held key are dropped, so one hold is one KeyDown.
        if (e.key.repeat) break;
        const auto sym = e.key.keysym.sym;
        if (sym == SDLK_F11 ||
            ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
          // The window's own keys: the game never sees them (Enter would press a button).
          if (e.type == SDL_KEYDOWN) {
            Screen::SetFullScreen(!Screen::fullScreen());
            fullScreenKey_ = true;
            // Applied at once rather than at the next pump, so that events still in the queue are
            // measured against the new view.
            ApplyFullScreen();
          }
          break;
        }
        KeyCode k = KeyOf(sym);
        if (k == KeyCode::None) break;
        if (e.type == SDL_KEYDOWN)
          Input::KeyDown(k);
        else
          Input::KeyUp(k);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        ControllerEvent(e);
        break;
      default:
        break;
    }
    if (paused() != wasPaused) {
      if (paused()) {  // a released finger would otherwise stay down
        // Cleared before the world is told, so the next press starts a new touch.
        mouseDown_ = false;
        fingers_.clear();
      }
      world.ApplicationPause(paused());
    }
  }
}

}  // namespace noctel
