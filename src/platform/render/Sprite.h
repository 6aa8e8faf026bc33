#pragma once
// A sprite: an RGBA picture from assets/sprites/NAME.png, 64 pixels to the world unit (one
// level cell for the game's 64 x 64 tiles), pivot in its centre. Its pixels stay in memory so
// that every renderer (window, offscreen, none) can make its own texture from them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"

struct SDL_Surface;

namespace noctel {

class Sprite {
 public:
  static constexpr std::string_view kFolder = "sprites";
  static constexpr std::array<std::string_view, 1> kExtensions{".png"};
  static constexpr float kPixelsPerUnit = 64;
  static std::shared_ptr<Sprite> LoadFromFile(const std::filesystem::path& path);
  // A sprite made in code from RGBA bytes (row by row, top row first).
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                            std::vector<uint8_t> rgba);
  // A sprite that takes over an RGBA32 surface made in code (null when it is none).
  static std::shared_ptr<Sprite> FromSurface(std::string name, SDL_Surface* rgba);

  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  float pixelsPerUnit() const { return kPixelsPerUnit; }
  Vec2 pivot() const { return {0.5f, 0.5f}; }
  // Size in world units at scale 1.
  Vec2 worldSize() const { return {width_ / kPixelsPerUnit, height_ / kPixelsPerUnit}; }
  // A number no other sprite of this run has: renderers key their textures by it.
  uint64_t uid() const { return uid_; }
  // RGBA, 32 bits a pixel, top row first.
  SDL_Surface* surface() const { return surface_; }
  Color PixelAt(int x, int y) const;  // y counts from the top row

 private:
  Sprite() = default;
  std::string name_;
  int width_ = 0, height_ = 0;
  uint64_t uid_ = 0;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace noctel
