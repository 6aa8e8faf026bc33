#pragma once
// A renderer's own material: named float and colour properties that drawing reads.
//   "_Alpha"             opacity, 0..1 (default 1)
//   "_FadeAmount"        1 shows nothing, 0 shows the sprite fully (default 0)
//   "_OutlineColor"      colour of an outline drawn around the sprite's shape (default white)
//   "_OutlineAlpha"      the outline's opacity, 0 = no outline (default 0)
//   "_OutlineWidth"      the outline's width in sprite pixels (default 3)
//   "_RoundWaveStrength" a ring-shaped ripple through the picture, 0 = none, 1 = full (default 0)
//   "_RoundWaveSpeed"    ripples per second (default 1)
// Other names may be set and read back; drawing ignores them. In a scene file a material is an
// object of properties: {"_Alpha": 0.5, "_OutlineColor": "#FF2020"}.
#include <map>
#include <string>
#include <string_view>

#include "platform/Reflection.h"

namespace noctel {

class Material {
 public:
  // An unset property reads its default (above), or 0 / white for other names.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  bool HasProperty(std::string_view name) const;

  // The opacity that "_Alpha" and "_FadeAmount" leave, 0..1.
  float Opacity() const;

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

NOCTEL_CODEC(Material);

// A material a component reaches at run time, for the state dump: its fields, or null.
void DumpMaterialOrNull(const Material* m, Json& out);

}  // namespace noctel
