/*
 * Turns a text component into one TextRun per Populate call, with the tint multiplied into its
 * colour, the world rectangle as its bounds and a cached font path.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/Assets.h"

namespace noctel {

NOCTEL_REGISTER(Text)

std::filesystem::path Text::fontFile() const {
  auto f = font.file();
  return f.empty() ? Font::Find(Font::kDefault) : f;
}

int Text::pixelSize() const {
  // The absolute value keeps a mirrored scale positive, and the floor of 1 covers a scale of 0:
  // size 40 at scale -0.5 gives 20.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) *
                                                  std::fabs(transform().lossyScale().y))));
}

void Text::Populate(DrawList& out, Color tint) {
  RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  if (c.a <= 0) return;
  UIRect box = rt->worldRect();
  TextRun run;
  if (drawnFont_.empty() || drawnFontName_ != font.name ||
      drawnFontGeneration_ != Assets::generation()) {
    drawnFont_ = fontFile().string();
    drawnFontName_ = font.name;
    drawnFontGeneration_ = Assets::generation();
  }
  run.fontFile = drawnFont_;
  run.pixelSize = pixelSize();
  run.text = text;
  run.color = c;
  run.min = box.min();
  run.max = box.max();
  // This relies on TextAnchor listing three rows of three: MiddleRight is 5, so column 2 and row
  // 1.
  run.horizontal = static_cast<int>(alignment) % 3;
  run.vertical = static_cast<int>(alignment) / 3;
  run.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  out.Text(std::move(run), name());
}

}  // namespace noctel
