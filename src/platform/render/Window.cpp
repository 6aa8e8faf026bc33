#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/Input.h"
#include "platform/World.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlCanvas.h"

namespace noctel {

namespace {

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

}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title,
                                     std::string& error, bool fitToDisplay) {
  // A finger is a touch and the mouse is touch 0: neither should pose as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // SDL falls back to a window in memory when it finds no display; that is no window to us.
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  bool chosen = forced && *forced;
  if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // With only an X display there is no Wayland to probe (the probe fails noisily and leaks).
  if (!chosen && std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    error = "SDL found no display, only its " + driver + " driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return nullptr;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    WindowSize fit = FitToDisplay({width, height}, {usable.w, usable.h});
    width = fit.width;
    height = fit.height;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;  // the destructor shuts the video down again
  }
  // The frame a window manager adds takes room too: the whole window must stay on the display.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (fitToDisplay && usable.h > 0 &&
      SDL_GetWindowBordersSize(w->window_, &top, &left, &bottom, &right) == 0 && top + bottom > 0) {
    WindowSize inner{usable.w - left - right, usable.h - top - bottom};
    WindowSize fit = FitToDisplay({width, height}, inner);
    if (fit.width != width || fit.height != height) {
      SDL_SetWindowSize(w->window_, fit.width, fit.height);
      SDL_SetWindowPosition(w->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  w->opened_ = w->size();
  SDL_Renderer* r =
      SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    w->rendererName_ = std::string(info.name ? info.name : "?") + " on " + driver;
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  w->canvas_ = std::make_unique<SdlCanvas>(r, nullptr);
  w->UpdateScreenSize();
  return w;
}

Window::~Window() {
  canvas_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

RenderOutput* Window::output() { return canvas_.get(); }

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
  return 60;
}

void Window::UpdateScreenSize() {
  int w = 0, h = 0;
  if (canvas_ && SDL_GetRendererOutputSize(canvas_->renderer(), &w, &h) == 0 && w > 0 && h > 0)
    Screen::SetSize(w, h);
}

Vec2 Window::ToScreen(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
  float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
  return {(static_cast<float>(x) + 0.5f) * sx,
          static_cast<float>(Screen::height()) - (static_cast<float>(y) + 0.5f) * sy};
}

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

bool Window::TakeExposed() {
  bool e = exposed_;
  exposed_ = false;
  return e;
}

void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::PumpEvents(World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!feedsGame_) {
      closeRequested_ = closeRequested_ || e.type == SDL_QUIT ||
                        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
      continue;
    }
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
        Vec2 p{e.tfinger.x * static_cast<float>(Screen::width()),
               (1 - e.tfinger.y) * static_cast<float>(Screen::height())};
        int id = FingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN)
          Input::TouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
          Input::TouchMove(id, p);
        else {
          Input::TouchUp(id, p);
          fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode k = KeyOf(e.key.keysym.sym);
        if (k == KeyCode::None) break;
        if (e.type == SDL_KEYDOWN)
          Input::KeyDown(k);
        else
          Input::KeyUp(k);
        break;
      }
      default:
        break;
    }
    if (paused() != wasPaused) {
      if (paused()) {  // a released finger would otherwise stay down
        mouseDown_ = false;
        fingers_.clear();
      }
      world.ApplicationPause(paused());
    }
  }
}

}  // namespace noctel
