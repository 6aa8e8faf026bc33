#pragma once
// The window's size on a desktop: the game is a phone game, so a display too small for the
// upright window gets the largest upright 9:16 window its usable area holds; the size the player
// last chose by resizing is kept in the profile folder and asked for at the next start.
#include <filesystem>
#include <optional>

namespace noctel {

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// `wanted` when the usable area holds it; otherwise the largest 9:16 size inside the area.
WindowSize FitToDisplay(WindowSize wanted, WindowSize usable);

// The file in the profile folder that keeps the chosen size ("WxH").
std::filesystem::path RememberedWindowSizeFile(const std::filesystem::path& profile);
// Nothing when no size was kept, or the file does not hold a sensible one.
std::optional<WindowSize> RememberedWindowSize(const std::filesystem::path& profile);
bool RememberWindowSize(const std::filesystem::path& profile, WindowSize size);

// Where the window stood on the desktop (its top-left corner), kept beside its size.
struct WindowPlace {
  int x = 0, y = 0;
  bool operator==(const WindowPlace&) const = default;
};
std::filesystem::path RememberedWindowPlaceFile(const std::filesystem::path& profile);
// Nothing when no place was kept or the file does not hold one ("X Y").
std::optional<WindowPlace> RememberedWindowPlace(const std::filesystem::path& profile);
bool RememberWindowPlace(const std::filesystem::path& profile, WindowPlace place);

}  // namespace noctel
