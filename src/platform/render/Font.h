#pragma once
// Fonts by name, from the project's assets/fonts or the system's Debian font folders:
// "DejaVuSans" (Latin and Cyrillic, the default) and "NanumGothic" (Korean), with "DejaVu" and
// "Nanum" as short names. Text whose characters the chosen font lacks is drawn with the Korean
// font when that one has them all, so a label left on the Latin font still reads in Korean.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Reflection.h"
#include "platform/render/Sprite.h"

namespace noctel {

class Font {
 public:
  static constexpr std::string_view kDefault = "DejaVuSans";
  static constexpr std::string_view kKorean = "NanumGothic";

  // The font file for a name; empty when there is none (or the name is not a plain name).
  static std::filesystem::path Find(std::string_view name);
  // White text with alpha, laid out within wrapWidth pixels (0: only line breaks wrap);
  // horizontal 0 left, 1 centre, 2 right. Null for empty text or an unreadable font.
  static std::shared_ptr<Sprite> Rasterize(const std::filesystem::path& fontFile, int pixelSize,
                                           const std::string& text, int wrapWidth = 0,
                                           int horizontal = 0);
  // The size the text takes, in pixels (0 x 0 when it cannot be laid out).
  static Vec2 Measure(const std::filesystem::path& fontFile, int pixelSize, const std::string& text,
                      int wrapWidth = 0);
  // Whether the font has a glyph for every character of the text (UTF-8).
  static bool Covers(const std::filesystem::path& fontFile, const std::string& text);
};

// A font named in level data; empty means the default font.
struct FontRef {
  std::string name;
  std::filesystem::path file() const {
    return Font::Find(name.empty() ? Font::kDefault : std::string_view(name));
  }
  bool operator==(const FontRef&) const = default;
};

NOCTEL_CODEC(FontRef);

}  // namespace noctel
