/*
 * Fits a window to the display and keeps its last size and place in two small text files in the
 * profile folder. For each kept value the writer and the reader share one path function, so they
 * cannot drift apart. A reader gives a value only when the whole text parses and lies in range,
 * otherwise nothing.
 */
#include "platform/render/WindowSize.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace noctel {

namespace {
constexpr int kSmallest = 64, kLargest = 8192;  // what --size accepts
}

WindowSize FitToDisplay(WindowSize wanted, WindowSize usable) {
  if (usable.width <= 0 || usable.height <= 0) return wanted;  // the display did not say
  if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
  // Height leads first: a usable 1920x1040 gives 585x1040. Only if that is too wide does width
  // lead: 500x1000 gives 563 across, so the fit becomes 500x889.
  WindowSize fit{static_cast<int>(std::lround(usable.height * 9.0 / 16.0)), usable.height};
  if (fit.width > usable.width)
    fit = {usable.width, static_cast<int>(std::lround(usable.width * 16.0 / 9.0))};
  return fit;
}

std::filesystem::path RememberedWindowSizeFile(const std::filesystem::path& profile) {
  return profile / "window-size.txt";
}

std::optional<WindowSize> RememberedWindowSize(const std::filesystem::path& profile) {
  std::ifstream in(RememberedWindowSizeFile(profile));
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  const auto x = line.find('x');
  if (x == std::string::npos) return std::nullopt;
  WindowSize s;
  const char* end = line.data() + line.size();
  auto [p1, e1] = std::from_chars(line.data(), line.data() + x, s.width);
  auto [p2, e2] = std::from_chars(line.data() + x + 1, end, s.height);
  // Both numbers must end exactly where expected, so "720x1280px" is refused. Overflow arrives as
  // an error code; a minus sign parses and falls to the range check below.
  if (e1 != std::errc() || e2 != std::errc() || p1 != line.data() + x || p2 != end)
    return std::nullopt;
  if (s.width < kSmallest || s.height < kSmallest || s.width > kLargest || s.height > kLargest)
    return std::nullopt;
  return s;
}

bool RememberWindowSize(const std::filesystem::path& profile, WindowSize size) {
  std::error_code ec;
  // The error code keeps this from throwing; without the folder the file does not open and the
  // result is false.
  std::filesystem::create_directories(profile, ec);
  std::ofstream out(RememberedWindowSizeFile(profile), std::ios::trunc);
  out << size.width << "x" << size.height << "\n";
  return static_cast<bool>(out);
}

std::filesystem::path RememberedWindowPlaceFile(const std::filesystem::path& profile) {
  return profile / "window-place.txt";
}

std::optional<WindowPlace> RememberedWindowPlace(const std::filesystem::path& profile) {
  std::ifstream in(RememberedWindowPlaceFile(profile));
  WindowPlace p;
  // Catches a third word: "-1920 40" is a place, "-1920 40 7" is not.
  std::string rest;
  // A desktop of several displays may put a window at negative places; no desktop is wider
  // than what --size accepts many times over.
  if (!(in >> p.x >> p.y) || (in >> rest) || std::abs(p.x) > 4 * kLargest ||
      std::abs(p.y) > 4 * kLargest)
    return std::nullopt;
  return p;
}

bool RememberWindowPlace(const std::filesystem::path& profile, WindowPlace place) {
  std::error_code ec;
  std::filesystem::create_directories(profile, ec);
  std::ofstream out(RememberedWindowPlaceFile(profile), std::ios::trunc);
  out << place.x << " " << place.y << "\n";
  return static_cast<bool>(out);
}

}  // namespace noctel
