#pragma once
// The game's window: portrait by default, resizable, drawn by SDL's renderer (accelerated with
// vertical sync when the display offers it, else software). It turns SDL's events into the
// engine's: touches and the mouse (as touch 0) and keys into Input, size changes into Screen,
// losing focus or being minimised into the application's pause, and resuming into its end.
// Game controllers (SDL's game controller API) arrive as Input's pad buttons and stick. F11 and
// Alt+Enter switch fullscreen, which keeps the game upright with bars at the sides, as a window
// wider than upright does.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/WindowSize.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace noctel {

class SdlCanvas;
class World;

class Window {
 public:
  // Null with the reason when there is no display to open a window on. With fitToDisplay, a
  // size the display's usable area cannot hold becomes the largest upright 9:16 one it can.
  // A kept place is used when it is on one of the displays.
  static std::unique_ptr<Window> Open(int width, int height, const std::string& title,
                                      std::string& error, bool fitToDisplay = false,
                                      std::optional<WindowPlace> place = std::nullopt);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every waiting event; the world hears pauses and resumes at once.
  void PumpEvents(World& world);
  // Sleeps until an event arrives or the time passes.
  void WaitForEvent(int milliseconds);

  bool closeRequested() const { return closeRequested_; }
  // True once after F11 or Alt+Enter switched fullscreen (the runner stores the choice).
  bool TakeFullScreenKey();
  bool fullScreen() const { return fullScreen_; }
  // The window's top-left corner on the desktop.
  WindowPlace place() const;
  // The window's size in window coordinates, and whether the player resized it.
  WindowSize size() const;
  bool resizedByPlayer() const { return resizedByPlayer_; }
  bool paused() const { return !focused_ || minimized_; }
  bool focused() const { return focused_; }
  // Off while a replay is shown: the window then only draws, and hears nothing but its closing.
  void SetFeedsGame(bool on) { feedsGame_ = on; }
  // True once after the window's picture was damaged (for redrawing while paused).
  bool TakeExposed();

  RenderOutput* output();
  std::string rendererName() const { return rendererName_; }
  bool vsync() const { return vsync_; }
  int refreshRate() const;  // the display's, in frames a second (60 when unknown)
  // Starts listening for game controllers (and attaches the virtual pad asked for); the first
  // frame is shown without waiting for it. Pads already plugged in arrive at the next
  // PumpEvents.
  void StartGamepads();

 private:
  Window() = default;
  Vec2 ToScreen(int x, int y) const;  // window coordinates to screen pixels
  int FingerId(long long sdlFinger, bool assign);
  void UpdateScreenSize();
  // Follows Screen::fullScreen.
  void ApplyFullScreen();
  void ControllerEvent(const SDL_Event& e);
  // With NOCTEL_VIRTUAL_GAMEPAD=1, a virtual controller that the script actions `pad` and
  // `stick` press, so that a test plays through SDL's game controller events.
  void AttachVirtualPad();
  void ReleaseVirtualButtons();

  SDL_Window* window_ = nullptr;
  bool gamepads_ = false;  // the game controller subsystem is started
  std::unique_ptr<SdlCanvas> canvas_;
  std::string rendererName_;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool focused_ = true, minimized_ = false, exposed_ = false;
  bool mouseDown_ = false;
  bool resizedByPlayer_ = false;
  bool feedsGame_ = true;
  bool fullScreen_ = false, fullScreenKey_ = false;
  struct {
    int x = 0, y = 0, width = 0, height = 0;
  } view_;  // the picture in output pixels: all of it, or the upright part of a wide output
  std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
  _SDL_Joystick* virtualPad_ = nullptr;
  std::vector<std::pair<int, int>> virtualHeld_;  // button, frames until it is let go
  WindowSize opened_;
  std::map<long long, int> fingers_;
};

}  // namespace noctel
