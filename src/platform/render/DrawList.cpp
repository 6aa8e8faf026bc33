/*
 * Fills a frame's command list with quads, lines, rings and texts. The shape functions take their
 * command from Add, which during a rebuild hands out the previous frame's commands again, so that
 * their buffers are reused. A returned reference holds only until the next Add, which may move the
 * list.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace noctel {

DrawCommand& DrawList::Add() {
  // Past the old commands next_ still counts along with the list, so Finish trims nothing it
  // should keep: 3 old commands and 5 calls end with both at 5.
  if (!rebuilding_ || next_ >= commands.size()) {
    if (rebuilding_) ++next_;
    return commands.emplace_back();
  }
  DrawCommand& c = commands[next_++];
  if (c.kind == DrawCommand::Kind::Text) c.text = TextRun{};  // only texts fill it
  c.kind = DrawCommand::Kind::Mesh;
  c.sprite.reset();
  c.silhouette = false;
  c.blend = BlendMode::Alpha;
  c.vertices.clear();  // the corners, indices and source keep their room
  c.indices.clear();
  c.source.clear();
  return c;
}

DrawCommand& DrawList::Quad(std::shared_ptr<const Sprite> sprite, const Vec2 corners[4],
                            const Vec2 uvs[4], Color color, std::string_view source) {
  DrawCommand& c = Add();
  c.sprite = std::move(sprite);
  c.vertices = {{corners[0], color, uvs[0]},
                {corners[1], color, uvs[1]},
                {corners[2], color, uvs[2]},
                {corners[3], color, uvs[3]}};
  c.indices = {0, 1, 2, 0, 2, 3};
  c.source.assign(source);
  return c;
}

void DrawList::Line(Vec2 a, Vec2 b, float width, Color color, std::string source) {
  Vec2 d = b - a;
  float len = d.magnitude();
  // The normal below divides by the length, so a near-zero line is dropped first.
  if (len < 1e-4f) return;
  Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
  Vec2 corners[4] = {a - n, b - n, b + n, a + n};
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Quad(nullptr, corners, uvs, color, source);
}

void DrawList::Circle(Vec2 centre, float radius, float width, Color color, std::string source) {
  if (radius <= 0) return;
  // Radius 100 gives 50 segments; small rings keep 16 and large ones stop at 96.
  int segments = std::clamp(static_cast<int>(radius * 0.5f), 16, 96);
  DrawCommand& c = Add();
  c.source = std::move(source);
  float inner = std::max(0.f, radius - width * 0.5f), outer = radius + width * 0.5f;
  // The first pair of points is repeated at the end, since the last segment's indices reach k + 3.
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
}

void DrawList::Text(TextRun run, std::string source) {
  DrawCommand& c = Add();
  c.kind = DrawCommand::Kind::Text;
  c.text = std::move(run);
  c.source = std::move(source);
}

std::vector<const DrawCommand*> DrawList::From(const std::string& source) const {
  std::vector<const DrawCommand*> out;
  for (auto& c : commands)
    if (c.source == source) out.push_back(&c);
  return out;
}

}  // namespace noctel
