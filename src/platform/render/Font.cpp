#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <utility>

#include "platform/Application.h"

namespace noctel {

namespace {

// Open fonts, one per file and pixel size, closed when the program ends.
class FontCache {
 public:
  ~FontCache() {
    for (auto& [key, f] : fonts_)
      if (f) TTF_CloseFont(f);
    if (initialised_) TTF_Quit();
  }
  TTF_Font* Get(const std::filesystem::path& file, int size) {
    if (!initialised_) {
      if (TTF_Init() != 0) return nullptr;
      initialised_ = true;
    }
    auto key = std::make_pair(file.string(), size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(key.first.c_str(), size);
    fonts_[key] = f;
    return f;
  }

 private:
  bool initialised_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

FontCache& Cache() {
  static FontCache c;
  return c;
}

// Decodes UTF-8; malformed bytes read as U+FFFD.
template <class F>
void ForEachCodepoint(const std::string& s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (len == 1 && c < 0x80)
      cp = c;
    else if (len > 1 && i + len <= s.size()) {
      cp = c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    f(cp);
    i += len;
  }
}

std::filesystem::path FontFor(const std::filesystem::path& chosen, const std::string& text) {
  if (Font::Covers(chosen, text)) return chosen;
  auto korean = Font::Find(Font::kKorean);
  if (!korean.empty() && Font::Covers(korean, text)) return korean;
  return chosen;
}

}  // namespace

std::filesystem::path Font::Find(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name == "." || name == "..")
    return {};
  std::string n(name);
  if (n == "DejaVu") n = "DejaVuSans";
  if (n == "Nanum") n = "NanumGothic";
  // Every text on screen asks each frame: the disk is asked once per name and assets folder.
  static std::map<std::string, std::filesystem::path, std::less<>> known;
  std::filesystem::path root = Application::assetsDir();
  std::string key = n + '\n' + root.native();
  if (auto it = known.find(key); it != known.end()) return it->second;
  const std::filesystem::path dirs[] = {root / "fonts", "/usr/share/fonts/truetype/dejavu",
                                        "/usr/share/fonts/truetype/nanum",
                                        "/usr/share/fonts/truetype"};
  for (const auto& d : dirs)
    for (const char* ext : {".ttf", ".otf"}) {
      std::error_code ec;
      auto p = d / (n + ext);
      if (std::filesystem::is_regular_file(p, ec)) return known[key] = p;
    }
  return {};  // not remembered: a font may still be installed
}

bool Font::Covers(const std::filesystem::path& fontFile, const std::string& text) {
  TTF_Font* f = Cache().Get(fontFile, 16);
  if (!f) return false;
  bool all = true;
  ForEachCodepoint(text, [&](uint32_t cp) {
    if (cp == '\n' || cp == '\r' || cp == '\t') return;
    if (!TTF_GlyphIsProvided32(f, cp)) all = false;
  });
  return all;
}

std::shared_ptr<Sprite> Font::Rasterize(const std::filesystem::path& fontFile, int pixelSize,
                                        const std::string& text, int wrapWidth, int horizontal) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* f = Cache().Get(FontFor(fontFile, text), pixelSize);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, horizontal == 1   ? TTF_WRAPPED_ALIGN_CENTER
                             : horizontal == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
      f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!drawn) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return Sprite::FromPixels("text", w, h, std::move(px));
}

Vec2 Font::Measure(const std::filesystem::path& fontFile, int pixelSize, const std::string& text,
                   int wrapWidth) {
  if (text.empty() || pixelSize <= 0) return {};
  TTF_Font* f = Cache().Get(FontFor(fontFile, text), pixelSize);
  if (!f) return {};
  if (wrapWidth <= 0 && text.find('\n') == std::string::npos) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  auto s = Rasterize(fontFile, pixelSize, text, wrapWidth);
  return s ? Vec2{static_cast<float>(s->width()), static_cast<float>(s->height())} : Vec2{};
}

void Codec<FontRef>::Load(const Json& j, FontRef& v, LoadContext& ctx, const std::string& path) {
  v.name.clear();
  if (j.is_null()) return;
  if (!j.is_string()) return ctx.Error(path, "expected a font name, got " + JsonTypeName(j));
  auto name = j.get<std::string>();
  if (Font::Find(name).empty())
    return ctx.Error(path, "no font \"" + name + "\" (in assets/fonts or the system's fonts)");
  v.name = name;
}

}  // namespace noctel
