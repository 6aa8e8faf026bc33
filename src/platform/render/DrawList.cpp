#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace noctel {

DrawCommand& DrawList::Quad(std::shared_ptr<const Sprite> sprite, const Vec2 corners[4], const Vec2 uvs[4],
                            Color color, std::string source) {
  DrawCommand& c = commands.emplace_back();
  c.sprite = std::move(sprite);
  c.vertices = {{corners[0], color, uvs[0]}, {corners[1], color, uvs[1]}, {corners[2], color, uvs[2]},
                {corners[3], color, uvs[3]}};
  c.indices = {0, 1, 2, 0, 2, 3};
  c.source = std::move(source);
  return c;
}

void DrawList::Line(Vec2 a, Vec2 b, float width, Color color, std::string source) {
  Vec2 d = b - a;
  float len = d.magnitude();
  if (len < 1e-4f) return;
  Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
  Vec2 corners[4] = {a - n, b - n, b + n, a + n};
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Quad(nullptr, corners, uvs, color, std::move(source));
}

void DrawList::Circle(Vec2 centre, float radius, float width, Color color, std::string source) {
  if (radius <= 0) return;
  int segments = std::clamp(static_cast<int>(radius * 0.5f), 16, 96);
  DrawCommand c;
  c.source = std::move(source);
  float inner = std::max(0.f, radius - width * 0.5f), outer = radius + width * 0.5f;
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    Vec2 dir{std::cos(a), std::sin(a)};
    c.vertices.push_back({centre + dir * inner, color, {0, 0}});
    c.vertices.push_back({centre + dir * outer, color, {0, 0}});
  }
  for (int i = 0; i < segments; ++i) {
    int k = i * 2;
    c.indices.insert(c.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
  commands.push_back(std::move(c));
}

void DrawList::Text(TextRun run, std::string source) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = std::move(run);
  c.source = std::move(source);
  commands.push_back(std::move(c));
}

std::vector<const DrawCommand*> DrawList::From(const std::string& source) const {
  std::vector<const DrawCommand*> out;
  for (auto& c : commands)
    if (c.source == source) out.push_back(&c);
  return out;
}

}  // namespace noctel
