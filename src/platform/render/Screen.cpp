/*
 * Keeps the screen's size and fullscreen flag as plain process-wide values with no lock, so
 * readers get whatever was set last.
 */
#include "platform/render/Screen.h"

#include <algorithm>

#include "platform/Services.h"

namespace noctel {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
bool g_fullScreen = false;
}  // namespace

int Screen::width() { return g_width; }
bool Screen::fullScreen() { return g_fullScreen; }
void Screen::SetFullScreen(bool on) { g_fullScreen = on; }
int Screen::height() { return g_height; }

// Each side is held to at least 1, so aspect() cannot divide by zero: SetSize(0, -5) gives 1 x 1.
void Screen::SetSize(int width, int height) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices =
    Services::Register([] { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); });
}  // namespace

}  // namespace noctel
