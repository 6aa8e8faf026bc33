#pragma once
// A UI text in its rectangle: UTF-8, a font by name (DejaVuSans by default; NanumGothic for
// Korean), a size in UI units, a colour and one of nine alignments. Long lines wrap at the
// rectangle's width unless horizontalOverflow is Overflow.
#include <string>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace noctel {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };

}  // namespace noctel
NOCTEL_ENUM_NAMES(noctel::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
NOCTEL_ENUM_NAMES(noctel::HorizontalWrapMode, "Wrap", "Overflow")

namespace noctel {

class Text : public Graphic {
  NOCTEL_COMPONENT(Text)
 public:
  std::string text;
  FontRef font;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  // The font's file: the named one, or the default when the name is empty or unknown.
  std::filesystem::path fontFile() const;
  // The size in screen pixels at the current scale.
  int pixelSize() const;
  void Populate(DrawList& out, Color tint) override;

  static void Reflect(TypeBuilder<Text>& t) {
    t.Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow);
  }

 private:
  // The font file as last found, for the name and assets it was found with: every text on the
  // screen is drawn each frame.
  mutable std::string drawnFont_, drawnFontName_;
  mutable uint64_t drawnFontGeneration_ = 0;
};

}  // namespace noctel
