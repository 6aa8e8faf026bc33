/*
 * Keeps a material's set values in two maps, one for floats and one for colours, and falls back to
 * defaults on reading. The default tables also serve as the list of names that Load accepts, while
 * the setters take any name. Dump writes the effective values, so a property left unset appears
 * with its default.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

namespace noctel {

namespace {
struct Default {
  std::string_view name;
  float value;
};
// A name added here becomes readable with its default, loadable from a scene and part of every
// dump.
constexpr Default kFloatDefaults[] = {
    {"_Alpha", 1},        {"_FadeAmount", 0},        {"_OutlineAlpha", 0},
    {"_OutlineWidth", 3}, {"_RoundWaveStrength", 0}, {"_RoundWaveSpeed", 1}};
constexpr std::string_view kColorDefaults[] = {"_OutlineColor"};
}  // namespace

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  if (it != floats_.end()) return it->second;
  for (auto& d : kFloatDefaults)
    if (d.name == name) return d.value;
  return 0;
}

void Material::SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }

Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it != colors_.end() ? it->second : Color::white();
}

void Material::SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }

// True for a known name even while it is unset; asking does not create an entry.
bool Material::HasProperty(std::string_view name) const {
  if (floats_.count(name) || colors_.count(name)) return true;
  for (auto& d : kFloatDefaults)
    if (d.name == name) return true;
  for (auto c : kColorDefaults)
    if (c == name) return true;
  return false;
}

float Material::Opacity() const {
  // Each factor is clamped before the product, so an alpha of 2 cannot make up for a fade. Alpha
  // 0.5 with fade 0.25 leaves 0.5 * 0.75 = 0.375.
  return Mathf::Clamp01(GetFloat("_Alpha")) * (1 - Mathf::Clamp01(GetFloat("_FadeAmount")));
}

void Codec<Material>::Load(const Json& j, Material& v, LoadContext& ctx, const std::string& path) {
  if (!j.is_object())
    return ctx.Error(path, "expected an object of material properties, got " + JsonTypeName(j));
  // Properties are added to what the material already holds, and a bad entry is reported without
  // stopping the others.
  for (auto& [key, value] : j.items()) {
    // Only the shader's own properties: a misspelt one would never be drawn.
    bool isFloat = false, isColor = false;
    for (auto& d : kFloatDefaults) isFloat = isFloat || d.name == key;
    for (auto c : kColorDefaults) isColor = isColor || c == key;
    if (!isFloat && !isColor) {
      ctx.Error(path + "." + key, "unknown material property");
      continue;
    }
    if (isFloat) {
      float f = 0;
      // An unchanged error count is the sign that the value was read; otherwise the earlier
      // setting stays.
      size_t before = ctx.errors.size();
      Codec<float>::Load(value, f, ctx, path + "." + key);
      if (ctx.errors.size() == before) v.SetFloat(key, f);
    } else {
      Color c;
      size_t before = ctx.errors.size();
      Codec<Color>::Load(value, c, ctx, path + "." + key);
      if (ctx.errors.size() == before) v.SetColor(key, c);
    }
  }
}

void Codec<Material>::Dump(const Material& v, Json& out) {
  Json& o = out;
  o = Json::object();
  for (auto& d : kFloatDefaults) o[std::string(d.name)] = v.GetFloat(d.name);
  for (auto c : kColorDefaults) Codec<Color>::Dump(v.GetColor(c), o[std::string(c)]);
  // Set values come after the defaults, which adds names outside the tables.
  for (auto& [k, f] : v.floats()) o[k] = f;
  for (auto& [k, c] : v.colors()) Codec<Color>::Dump(c, o[k]);
}

void DumpMaterialOrNull(const Material* m, Json& out) {
  if (m)
    Codec<Material>::Dump(*m, out);
  else
    out = nullptr;
}

}  // namespace noctel
