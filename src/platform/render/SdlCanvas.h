#pragma once
// Draws draw lists with SDL's 2D renderer: into the window, or into an offscreen picture in
// memory (SDL's software renderer, which needs no display) for screenshots in headless runs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/RenderSystem.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace noctel {

class SdlCanvas : public RenderOutput {
 public:
  // Takes ownership of the renderer (and of the target surface of an offscreen one).
  SdlCanvas(SDL_Renderer* renderer, SDL_Surface* offscreenTarget);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  void Present(const DrawList& frame) override;
  std::optional<std::string> Capture(const DrawList& frame, const std::string& pngPath) override;
  void Draw(const DrawList& frame);
  // The drawn pixels as RGBA rows, top row first; null on failure.
  std::shared_ptr<Sprite> ReadPixels();
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  struct Texture {
    std::weak_ptr<const Sprite> sprite;
    SDL_Texture* normal = nullptr;
    SDL_Texture* silhouette = nullptr;
    uint64_t lastUsed = 0;
  };
  struct TextEntry {
    std::shared_ptr<Sprite> sprite;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* TextureOf(const std::shared_ptr<const Sprite>& sprite, bool silhouette);
  void DrawMesh(const DrawCommand& c, int height);
  void DrawText(const DrawCommand& c, int height);
  void Prune();

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  bool presented_ = false;  // the first present is marked in a start trace
  std::map<uint64_t, Texture> textures_;
  std::map<std::string, TextEntry> texts_;
  uint64_t frame_ = 0;
};

std::unique_ptr<RenderOutput> MakeOffscreenOutput(int width, int height, std::string& error);
std::unique_ptr<SdlCanvas> MakeOffscreenCanvas(int width, int height, std::string& error);

}  // namespace noctel
