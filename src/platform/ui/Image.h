#pragma once
// A UI picture: a sprite (or a plain colour when there is none) filling its rectangle.
// Sliced keeps `sliceBorder` sprite pixels of each edge unstretched (nine-slice frames);
// Filled shows `fillAmount` (0..1) of it, growing from `fillOrigin` along `fillMethod`.
// Its own material's "_Alpha" and "_FadeAmount" fade it (a braille page fading out).
#include "platform/Assets.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace noctel {

enum class ImageType { Simple, Sliced, Filled };
// Horizontal: origin 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left, turning clockwise unless fillClockwise is off.
enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace noctel
NOCTEL_ENUM_NAMES(noctel::ImageType, "Simple", "Sliced", "Filled")
NOCTEL_ENUM_NAMES(noctel::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace noctel {

class Image : public Graphic {
  NOCTEL_COMPONENT(Image)
 public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float sliceBorder = 0;
  Material material;  // this image's own, never shared with another
  // A sprite set in code, drawn in place of `sprite` when set.
  std::shared_ptr<const Sprite> overrideSprite;

  std::shared_ptr<const Sprite> activeSprite() const;
  void Populate(DrawList& out, Color tint) override;

  static void Reflect(TypeBuilder<Image>& t) {
    t.Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("sliceBorder", &Image::sliceBorder)
        .Field("material", &Image::material);
  }
};

}  // namespace noctel
