#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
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
  std::vector<int> widths;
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
  out.widths.clear();
  for (const TextLine& l : out.lines) {
    int lw = 0;
    slice.assign(text, l.begin, l.end - l.begin);
    if (!slice.empty() && TTF_SizeUTF8(f, slice.c_str(), &lw, nullptr) != 0) lw = 0;
    out.widths.push_back(lw);
  }
  const auto n = static_cast<int>(out.lines.size());
  // A wrapping label's text takes the label's width, unless it is one line held to the left.
  if (wrapWidth > 0 && (n > 1 || horizontal != 0))
    w = wrapWidth;
  else if (n > 1)
    w = *std::max_element(out.widths.begin(), out.widths.end());
  out.width = w;
  const long long height =
      std::max(h, out.lineSkip) + static_cast<long long>(out.lineSkip) * std::max(0, n - 1);
  out.height = static_cast<int>(std::min<long long>(height, kMaxHeight));
  return out.width > 0;
}

// Lays one line's glyphs into the picture, keeping the stronger alpha where lines overlap.
void DrawLine(TTF_Font* f, const std::string& line, int x, int y, int width, int height,
              std::vector<uint8_t>& px) {
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return;
  for (int row = 0; row < rgba->h && y + row < height; ++row) {
    if (y + row < 0) continue;
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
    uint8_t* dst = px.data() + (static_cast<size_t>(y + row) * width) * 4;
    for (int col = 0; col < rgba->w; ++col) {
      const int to = x + col;
      if (to < 0 || to >= width) continue;
      uint8_t* d = dst + static_cast<size_t>(to) * 4;
      const uint8_t* s = src + static_cast<size_t>(col) * 4;
      if (s[3] > d[3]) std::memcpy(d, s, 4);
    }
  }
  SDL_FreeSurface(rgba);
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
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  std::string line;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const long long y = static_cast<long long>(i) * layout.lineSkip;
    if (y >= h) break;
    const TextLine& l = layout.lines[i];
    if (l.end == l.begin) continue;
    line.assign(text, l.begin, l.end - l.begin);
    const int spare = w - layout.widths[i];
    // Centred lines of a wrapping label round to the right, others to the left, as SDL_ttf's
    // wrapped drawing placed them.
    const int centred = wrapWidth > 0 ? (spare + 1) / 2 : spare / 2;
    const int x = std::max(0, horizontal == 1 ? centred : horizontal == 2 ? spare : 0);
    DrawLine(f, line, x, static_cast<int>(y), w, h, px);
  }
  return Sprite::FromPixels("text", w, h, std::move(px));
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

}  // namespace noctel
