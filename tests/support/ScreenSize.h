#pragma once
// Sets the screen's size for one test and puts the default back after it.
#include "platform/render/Screen.h"

namespace noctel::testing_support {

class ScreenSize {
 public:
  ScreenSize(int w, int h) { Screen::SetSize(w, h); }
  ~ScreenSize() { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;
};

}  // namespace noctel::testing_support
