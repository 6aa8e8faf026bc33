/*
 * Builds sprites from image files, raw bytes or finished surfaces, each ending as an RGBA32
 * surface that the sprite owns and frees. FromPixels checks and copies its bytes, then leaves the
 * rest to FromSurface; LoadFromFile converts and fills in the sprite itself.
 */
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <iostream>

namespace noctel {

namespace {
// Counting starts at 1, since 0 is the value a sprite holds before it is numbered.
std::atomic<uint64_t> g_nextUid{1};
}

std::shared_ptr<Sprite> Sprite::LoadFromFile(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) {
    std::cerr << "noctel: cannot read the sprite " << path.string() << ": " << IMG_GetError()
              << "\n";
    return nullptr;
  }
  // Conversion makes a second surface, so the loaded one is freed whether or not this succeeds.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  std::shared_ptr<Sprite> s(new Sprite());
  s->name_ = path.stem().string();
  s->width_ = rgba->w;
  s->height_ = rgba->h;
  s->uid_ = g_nextUid++;
  s->surface_ = rgba;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba) {
  // A 2 x 3 picture needs exactly 2 * 3 * 4 = 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return nullptr;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surf) return nullptr;
  // Copied row by row, as a surface's pitch may be wider than width * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch,
                rgba.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
  return FromSurface(std::move(name), surf);
}

std::shared_ptr<Sprite> Sprite::FromSurface(std::string name, SDL_Surface* rgba) {
  if (!rgba) return nullptr;
  // The surface is taken over even when refused: it is freed here, so the caller must not free it
  // again.
  if (rgba->format->format != SDL_PIXELFORMAT_RGBA32 || rgba->w <= 0 || rgba->h <= 0) {
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  std::shared_ptr<Sprite> s(new Sprite());
  s->name_ = std::move(name);
  s->width_ = rgba->w;
  s->height_ = rgba->h;
  s->uid_ = g_nextUid++;
  s->surface_ = rgba;
  return s;
}

Sprite::~Sprite() {
  if (surface_) SDL_FreeSurface(surface_);
}

Color Sprite::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

}  // namespace noctel
