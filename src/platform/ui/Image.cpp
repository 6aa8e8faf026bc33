/*
 * Turns an image into textured geometry in a DrawList. Populate leaves early when nothing would be
 * visible, then emits nine-slice quads, one full quad, a cropped bar or a radial fan, depending on
 * the type and fill method. Shapes are worked out in pivot-relative units and go through the
 * transform last, so its rotation and scale apply to all of them alike.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace noctel {

NOCTEL_REGISTER(Image)

std::shared_ptr<const Sprite> Image::activeSprite() const {
  if (overrideSprite) return overrideSprite;
  return sprite.get();
}

void Image::Populate(DrawList& out, Color tint) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b,
          color.a * tint.a * material.Opacity()};
  if (c.a <= 0) return;
  UIRect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Transform& t = transform();
  auto at = [&](float lx, float ly) { return t.TransformPoint({lx, ly, 0}).xy(); };
  auto spr = activeSprite();
  // uv of a local point, v counting down from the top.
  auto uvOf = [&](float lx, float ly) {
    // Taking uvs from the position makes a partial fill crop the picture instead of squeezing it.
    return Vec2{(lx - r.x) / r.width, 1 - (ly - r.y) / r.height};
  };
  auto quad = [&](float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1) {
    // uv0 belongs to (x0, y0), uv1 to (x1, y1)
    Vec2 corners[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    out.Quad(spr, corners, uvs, c, name());
  };

  if (type == ImageType::Sliced && spr && sliceBorder > 0) {
    // Capped at half the rectangle so that opposite borders meet rather than cross: a border of 30
    // in a width of 40 gives 20 and an empty middle column, which the loop skips.
    float bx = std::min(sliceBorder, r.width * 0.5f), by = std::min(sliceBorder, r.height * 0.5f);
    float ub = std::min(0.5f, sliceBorder / static_cast<float>(spr->width()));
    float vb = std::min(0.5f, sliceBorder / static_cast<float>(spr->height()));
    float xs[4] = {r.x, r.x + bx, r.x + r.width - bx, r.x + r.width};
    float ys[4] = {r.y, r.y + by, r.y + r.height - by, r.y + r.height};
    float us[4] = {0, ub, 1 - ub, 1};
    // Runs against ys, which go upward: row 0 is the bottom of the picture, where v is 1.
    float vs[4] = {1, 1 - vb, vb, 0};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          quad(xs[i], ys[j], xs[i + 1], ys[j + 1], {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    return;
  }
  // A sliced image without a sprite or border also ends up here and is drawn as one stretched
  // quad.
  if (type != ImageType::Filled) {
    quad(r.x, r.y, r.x + r.width, r.y + r.height, {0, 1}, {1, 0});
    return;
  }
  float f = Mathf::Clamp01(fillAmount);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal) {
    // With origin 1 the bar's right end stays put: width 200 at fill 0.25 runs from 150 to 200.
    float x0 = fillOrigin == 1 ? r.x + r.width * (1 - f) : r.x;
    float x1 = x0 + r.width * f;
    quad(x0, r.y, x1, r.y + r.height, uvOf(x0, r.y), uvOf(x1, r.y + r.height));
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    float y0 = fillOrigin == 1 ? r.y + r.height * (1 - f) : r.y;
    float y1 = y0 + r.height * f;
    quad(r.x, y0, r.x + r.width, y1, uvOf(r.x, y0), uvOf(r.x + r.width, y1));
    return;
  }
  // Radial: a fan from the centre out to the rectangle's edge.
  static constexpr float kStart[4] = {-90, 0, 90, 180};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  float sweep = 360 * f * (fillClockwise ? -1.f : 1.f);
  // One segment per 3.75 degrees of sweep: a quarter fill gets 24, a full one 96.
  int n = std::max(2, static_cast<int>(std::ceil(96 * f)));
  Vec2 centre = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  DrawCommand& cmd = out.Add();
  cmd.sprite = spr;
  cmd.source = name();
  cmd.vertices.push_back({at(centre.x, centre.y), c, uvOf(centre.x, centre.y)});
  for (int i = 0; i <= n; ++i) {
    float a = (start + sweep * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
    float dx = std::cos(a), dy = std::sin(a);
    // Stretches the ray to whichever side it meets first. A ray almost parallel to an axis gets a
    // huge distance for the other pair of sides, which avoids dividing by nearly zero and loses
    // the min.
    float s = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                       std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    Vec2 p{centre.x + dx * s, centre.y + dy * s};
    cmd.vertices.push_back({at(p.x, p.y), c, uvOf(p.x, p.y)});
    // Vertex 0 is the centre and rim point i is vertex i + 1, so each triangle joins the centre to
    // the previous and current rim points.
    if (i > 0) cmd.indices.insert(cmd.indices.end(), {0, i, i + 1});
  }
}

}  // namespace noctel
