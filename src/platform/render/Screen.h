#pragma once
// The screen's size in pixels: the window's drawable size, or --size in headless runs
// (540 x 960 by default, a phone held upright).
namespace noctel {

class Screen {
 public:
  static int width();
  static int height();
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  // Set by the window when it opens or is resized, and by the runner from --size.
  static void SetSize(int width, int height);
  // Whether the window fills the display (portrait, with bars at the sides). Games and the
  // window's F11 set it; the window follows it at its next events.
  static bool fullScreen();
  static void SetFullScreen(bool on);
  // The stored int setting that keeps it between runs.
  static constexpr const char* kFullScreenKey = "fullscreen";
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
};

}  // namespace noctel
