#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Application.h"
#include "platform/render/TextLayout.h"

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

namespace {

// Rows past this are not drawn: no texture is taller, and no screen shows them.
constexpr int kMaxHeight = 16384;

struct Layout {
  std::vector<TextLine> lines;
  int width = 0, height = 0, lineSkip = 0;
};

// Lines and their sizes as the label shows them; false when the text takes no room.
bool LayOut(TTF_Font* f, const std::string& text, int wrapWidth, int horizontal, Layout& out) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0 || w == 0) return false;
  std::string slice;
  out.lines = BreakLines(text, wrapWidth, [&](std::string_view s, int width) -> size_t {
    slice.assign(s);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(f, slice.c_str(), width, &extent, &count) != 0) return 0;
    return static_cast<size_t>(std::max(0, count));
  });
  out.lineSkip = TTF_FontLineSkip(f);
  const auto n = static_cast<int>(out.lines.size());
  // A wrapping label's text takes the label's width, unless it is one line held to the left;
  // lines that only break at line feeds take the widest one's.
  if (wrapWidth > 0 && (n > 1 || horizontal != 0)) {
    w = wrapWidth;
  } else if (n > 1) {
    w = 0;
    for (const TextLine& l : out.lines) {
      int lw = 0;
      slice.assign(text, l.begin, l.end - l.begin);
      if (!slice.empty() && TTF_SizeUTF8(f, slice.c_str(), &lw, nullptr) == 0) w = std::max(w, lw);
    }
  }
  out.width = w;
  const long long height =
      std::max(h, out.lineSkip) + static_cast<long long>(out.lineSkip) * std::max(0, n - 1);
  out.height = static_cast<int>(std::min<long long>(height, kMaxHeight));
  return out.width > 0;
}

// Lays one line's glyphs into the picture (white, so only alpha differs), keeping the stronger
// alpha where lines overlap.
void DrawLine(TTF_Font* f, const std::string& line, int y, int horizontal, bool wrapped,
              SDL_Surface* picture) {
  const int width = picture->w, height = picture->h;
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return;
  const int spare = width - drawn->w;
  // Centred lines of a wrapping label round to the right, others to the left, as SDL_ttf's
  // wrapped drawing placed them.
  const int centred = wrapped ? (spare + 1) / 2 : spare / 2;
  const int x = std::max(0, horizontal == 1 ? centred : horizontal == 2 ? spare : 0);
  if (drawn->format->BytesPerPixel == 4 && drawn->format->Amask != 0) {  // as Blended draws
    const Uint32 aMask = drawn->format->Amask;
    const int shift = drawn->format->Ashift;
    for (int row = std::max(0, -y); row < drawn->h && y + row < height; ++row) {
      const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(drawn->pixels) +
                                                        static_cast<ptrdiff_t>(row) * drawn->pitch);
      uint8_t* dst =
          static_cast<uint8_t*>(picture->pixels) + static_cast<ptrdiff_t>(y + row) * picture->pitch;
      for (int col = std::max(0, -x); col < drawn->w && x + col < width; ++col) {
        const auto a = static_cast<uint8_t>((src[col] & aMask) >> shift);
        uint8_t& d = dst[static_cast<size_t>(x + col) * 4 + 3];
        if (a > d) d = a;
      }
    }
  }
  SDL_FreeSurface(drawn);
}

}  // namespace

std::shared_ptr<Sprite> Font::Rasterize(const std::filesystem::path& fontFile, int pixelSize,
                                        const std::string& text, int wrapWidth, int horizontal) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* f = Cache().Get(FontFor(fontFile, text), pixelSize);
  if (!f) return nullptr;
  Layout layout;
  if (!LayOut(f, text, std::max(0, wrapWidth), horizontal, layout)) return nullptr;
  const int w = layout.width, h = layout.height;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!picture) return nullptr;
  // White where nothing is drawn too, as the glyphs' edges are.
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 255, 255, 0));
  std::string line;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const long long y = static_cast<long long>(i) * layout.lineSkip;
    if (y >= h) break;
    const TextLine& l = layout.lines[i];
    if (l.end == l.begin) continue;
    line.assign(text, l.begin, l.end - l.begin);
    DrawLine(f, line, static_cast<int>(y), horizontal, wrapWidth > 0, picture);
  }
  return Sprite::FromSurface("text", picture);
}

Vec2 Font::Measure(const std::filesystem::path& fontFile, int pixelSize, const std::string& text,
                   int wrapWidth) {
  if (text.empty() || pixelSize <= 0) return {};
  TTF_Font* f = Cache().Get(FontFor(fontFile, text), pixelSize);
  if (!f) return {};
  if (wrapWidth <= 0 && text.find_first_of("\r\n") == std::string::npos) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  Layout layout;
  if (!LayOut(f, text, std::max(0, wrapWidth), 0, layout)) return {};
  return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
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

void Codec<FontRef>::Dump(const FontRef& v, Json& out) {
  out = v.name.empty() ? Json(nullptr) : Json(v.name);
}

}  // namespace noctel
