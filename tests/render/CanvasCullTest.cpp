// The window's canvas leaves out meshes beyond the picture; whatever reaches into it, even with
// its corners outside on different sides, is still drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/SdlCanvas.h"

namespace noctel {
namespace {

// A plain red rectangle from (x0, y0) to (x1, y1), y upwards as the game draws.
DrawCommand Quad(float x0, float y0, float x1, float y1) {
  DrawCommand c;
  const Color red{1, 0, 0, 1};
  for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
    c.vertices.push_back({p, red, {}});
  c.indices = {0, 1, 2, 0, 2, 3};
  return c;
}

// Red at the pixel (x, y), counted from the bottom-left as the game's coordinates are.
bool RedAt(SdlCanvas& canvas, int x, int y) {
  auto shot = canvas.ReadPixels();
  if (!shot) return false;
  SDL_Surface* s = shot->surface();
  const auto* row = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch;
  return row[x * 4] > 200 && row[x * 4 + 1] < 50;
}

TEST(CanvasCull, WhatReachesIntoThePictureIsDrawnAndTheRestLeavesItUntouched) {
  struct Case {
    const char* what;
    DrawCommand quad;
    int x, y;  // a pixel it must colour, or -1 for one that draws nothing
  };
  const Case cases[] = {
      {"across the left edge", Quad(-10, 20, 5, 30), 2, 25},
      {"across the right edge", Quad(60, 20, 80, 30), 62, 25},
      {"across the bottom", Quad(20, -10, 30, 4), 25, 2},
      {"across the top", Quad(20, 60, 30, 90), 25, 62},
      {"corners outside on every side", Quad(-50, -50, 120, 120), 32, 32},
      {"wholly above", Quad(10, 70, 50, 90), -1, 0},
      {"wholly left", Quad(-40, 10, -1, 50), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto canvas = MakeOffscreenCanvas(64, 64, error);
    ASSERT_TRUE(canvas) << error;
    DrawList frame;
    frame.width = frame.height = 64;
    frame.commands.push_back(c.quad);
    canvas->Draw(frame);
    if (c.x >= 0) {
      EXPECT_TRUE(RedAt(*canvas, c.x, c.y));
    } else {
      for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7) ASSERT_FALSE(RedAt(*canvas, x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace noctel
