/*
 * Turns a draw list into SDL render calls, then shows the result or saves it as a PNG. Present and
 * Capture both go through Draw, which paints the background, runs the commands in list order and
 * then prunes the caches. A text is rasterized to a sprite and placed on a quad, so it ends in the
 * same mesh call as everything else. Textures and rasterized texts are kept between frames, and
 * texts age by the frame counter that Draw advances. Draw lists count y upwards and SDL counts it
 * downwards, so the picture's height is handed down for the flip.
 */
#include "platform/render/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/StartTrace.h"
#include "platform/render/Font.h"

namespace noctel {

namespace {

// Clamped before scaling, because a value beyond 0 to 1 would wrap in the cast; 0.5 gives 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255)); }

// A silhouette is a copy with every colour set to white and its alpha kept, so the vertex colour
// alone tints the shape. RGBA32 fixes the byte order in memory, which is why bytes 0 to 2 of each
// pixel are the colours. The sprite's own surface stays untouched.
SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s, bool silhouette) {
  if (!silhouette) return SDL_CreateTextureFromSurface(r, s);
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!copy) return nullptr;
  for (int y = 0; y < copy->h; ++y) {
    auto* row = static_cast<Uint8*>(copy->pixels) + y * copy->pitch;
    for (int x = 0; x < copy->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, copy);
  SDL_FreeSurface(copy);
  return t;
}

// A mesh with every corner beyond one edge of the picture touches none of its pixels: the
// achievement pop-up waiting above the screen, a sprite out of the camera's view. Skipping it
// spares its texture and, on a software renderer, its share of the first frame.
bool OutsideThePicture(const DrawCommand& c, float w, float h) {
  // A flag survives only if all vertices lie beyond that same edge, so a large mesh with corners
  // on opposite sides is still drawn. A vertex exactly on an edge counts as inside.
  bool left = true, right = true, below = true, above = true;
  for (const DrawVertex& v : c.vertices) {
    left = left && v.position.x < 0;
    right = right && v.position.x > w;
    below = below && v.position.y < 0;
    above = above && v.position.y > h;
  }
  return left || right || below || above;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, SDL_Surface* offscreenTarget)
    : renderer_(renderer), target_(offscreenTarget) {}

// Textures go before the renderer that made them, and the target surface goes last because an
// offscreen renderer draws into it.
SdlCanvas::~SdlCanvas() {
  for (auto& [id, t] : textures_) {
    if (t.normal) SDL_DestroyTexture(t.normal);
    if (t.silhouette) SDL_DestroyTexture(t.silhouette);
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
}

// The cache owns the returned texture. Each of the two variants is made at its first use, and one
// that failed is tried again at the next call. The sprite is held weakly, so the cache does not
// keep it alive and Prune can tell when it is gone.
SDL_Texture* SdlCanvas::TextureOf(const std::shared_ptr<const Sprite>& sprite, bool silhouette) {
  if (!sprite || !sprite->surface()) return nullptr;
  Texture& t = textures_[sprite->uid()];
  t.sprite = sprite;
  t.lastUsed = frame_;
  SDL_Texture*& slot = silhouette ? t.silhouette : t.normal;
  if (!slot) slot = MakeTexture(renderer_, sprite->surface(), silhouette);
  return slot;
}

void SdlCanvas::DrawMesh(const DrawCommand& c, int height) {
  if (c.vertices.empty() || c.indices.empty()) return;
  SDL_Texture* tex = c.sprite ? TextureOf(c.sprite, c.silhouette) : nullptr;
  SDL_BlendMode mode = c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  // SDL takes the blend mode from the texture when there is one, and otherwise from the renderer's
  // draw state.
  if (tex)
    SDL_SetTextureBlendMode(tex, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  std::vector<SDL_Vertex> v;
  v.reserve(c.vertices.size());
  const auto h = static_cast<float>(height);
  // The y flip: in a picture 960 high, y 950 becomes 10.
  for (const DrawVertex& d : c.vertices)
    v.push_back(
        SDL_Vertex{SDL_FPoint{d.position.x, h - d.position.y},
                   SDL_Color{Byte(d.color.r), Byte(d.color.g), Byte(d.color.b), Byte(d.color.a)},
                   SDL_FPoint{d.uv.x, d.uv.y}});
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), c.indices.data(),
                     static_cast<int>(c.indices.size()));
}

void SdlCanvas::DrawText(const DrawCommand& c, int height) {
  const TextRun& t = c.text;
  if (t.text.empty() || t.fontFile.empty()) return;
  float boxW = std::max(0.f, t.max.x - t.min.x), boxH = std::max(0.f, t.max.y - t.min.y);
  // A wrapped box narrower than a pixel still gets 1, since 0 stands for no wrapping.
  int wrap = t.wrap ? std::max(1, static_cast<int>(boxW)) : 0;
  // The key holds everything Rasterize is given. Colour and position are left out because the quad
  // applies them, so a text that moves or fades reuses its entry.
  std::string key = t.fontFile + '\x1f' + std::to_string(t.pixelSize) + '\x1f' +
                    std::to_string(wrap) + '\x1f' + std::to_string(t.horizontal) + '\x1f' + t.text;
  TextEntry& e = texts_[key];
  e.lastUsed = frame_;
  if (!e.sprite) e.sprite = Font::Rasterize(t.fontFile, t.pixelSize, t.text, wrap, t.horizontal);
  if (!e.sprite) return;
  auto w = static_cast<float>(e.sprite->width()), hh = static_cast<float>(e.sprite->height());
  // For a box from x 100 to 300 and a text 80 wide, centred starts at 160, right at 220 and left
  // at 100.
  float x = t.horizontal == 1   ? t.min.x + (boxW - w) * 0.5f
            : t.horizontal == 2 ? t.max.x - w
                                : t.min.x;
  // With y upwards, a box from 0 to 100 and a text 40 high put the top edge at 70 when centred, 40
  // at the bottom and 100 at the top.
  float top = t.vertical == 1   ? t.max.y - (boxH - hh) * 0.5f
              : t.vertical == 2 ? t.min.y + hh
                                : t.max.y;
  DrawCommand quad;
  quad.sprite = e.sprite;
  Color col = t.color;
  Vec2 corners[4] = {{x, top - hh}, {x + w, top - hh}, {x + w, top}, {x, top}};
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) quad.vertices.push_back({corners[i], col, uvs[i]});
  quad.indices = {0, 1, 2, 0, 2, 3};
  DrawMesh(quad, height);
}

void SdlCanvas::Prune() {
  // Texts unused for two seconds at 60 frames a second go; so do textures of freed sprites.
  std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > 120; });
  // Runs after the texts are dropped, so a sprite that only its text entry held has already
  // expired and its texture goes in the same call.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.sprite.expired()) {
      if (it->second.normal) SDL_DestroyTexture(it->second.normal);
      if (it->second.silhouette) SDL_DestroyTexture(it->second.silhouette);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlCanvas::Draw(const DrawList& frame) {
  ++frame_;
  const Color& bg = frame.background;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Drawn in the viewport: the whole output, or the upright picture of a fullscreen window,
  // whose bars stay black.
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &view);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const bool bars = view.w > 0 && view.h > 0 && (view.w < w || view.h < h);
  // SDL_RenderClear ignores the viewport, so with bars it blackens the whole output, and the
  // background is then filled into the viewport alone.
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
  if (bars)
    SDL_RenderFillRect(renderer_, nullptr);
  else
    SDL_RenderClear(renderer_);
  // From here the size is the viewport's, because SDL places vertices relative to it; the flip and
  // the outside test both need that size.
  if (view.h > 0) h = view.h;
  if (view.w > 0) w = view.w;
  for (const DrawCommand& c : frame.commands) {
    if (c.kind == DrawCommand::Kind::Text)
      DrawText(c, h);
    else if (!OutsideThePicture(c, static_cast<float>(w), static_cast<float>(h)))
      DrawMesh(c, h);
  }
  Prune();
}

void SdlCanvas::Present(const DrawList& frame) {
  Draw(frame);
  if (presented_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  StartTrace::Mark("draw list");
  SDL_RenderFlush(renderer_);  // the drawing itself, apart from showing it
  StartTrace::Mark("drawn");
  SDL_RenderPresent(renderer_);
  presented_ = true;
  StartTrace::Mark("present");
}

std::shared_ptr<Sprite> SdlCanvas::ReadPixels() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // The whole output, bars and all, not only the fullscreen picture's viewport.
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &view);
  // SDL reads relative to the viewport, so it is lifted for the read and put back before the
  // result is checked, which keeps a failed read from changing later frames.
  SDL_RenderSetViewport(renderer_, nullptr);
  const int read =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  if (view.w > 0) SDL_RenderSetViewport(renderer_, &view);
  if (read != 0) return nullptr;
  return Sprite::FromPixels("screenshot", w, h, std::move(px));
}

std::optional<std::string> SdlCanvas::Capture(const DrawList& frame, const std::string& pngPath) {
  // Read back without presenting, since the back buffer's content is not dependable after a
  // present.
  Draw(frame);
  auto shot = ReadPixels();
  if (!shot) return "cannot read the frame back: " + std::string(SDL_GetError());
  // Every pixel is shown opaque, whatever alpha the blending left.
  SDL_Surface* s = shot->surface();
  for (int y = 0; y < s->h; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) row[x * 4 + 3] = 255;
  }
  if (IMG_SavePNG(s, pngPath.c_str()) != 0)
    return "cannot write " + pngPath + ": " + std::string(IMG_GetError());
  return std::nullopt;
}

// On success the canvas owns both renderer and surface. If the renderer fails, no canvas exists to
// free the surface, so it is freed here.
std::unique_ptr<SdlCanvas> MakeOffscreenCanvas(int width, int height, std::string& error) {
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) {
    error = "cannot make an offscreen picture: " + std::string(SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  if (!r) {
    error = "cannot make an offscreen renderer: " + std::string(SDL_GetError());
    SDL_FreeSurface(target);
    return nullptr;
  }
  return std::make_unique<SdlCanvas>(r, target);
}

std::unique_ptr<RenderOutput> MakeOffscreenOutput(int width, int height, std::string& error) {
  return MakeOffscreenCanvas(width, height, error);
}

}  // namespace noctel
