#pragma once
// One frame as a list of things to draw, in order, independent of any graphics library: the
// render system builds it from the scene, a renderer (window, offscreen picture, or none at all)
// draws it. Positions are screen pixels from the lower-left corner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/InlineVector.h"
#include "platform/render/Sprite.h"

namespace noctel {

struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;  // texture coordinates, (0, 0) at the sprite's top-left
};

enum class BlendMode { Alpha, Additive };

// Horizontal: 0 left, 1 centre, 2 right. Vertical: 0 top, 1 middle, 2 bottom.
struct TextRun {
  std::string fontFile;
  int pixelSize = 16;
  std::string text;
  Color color = Color::white();
  Vec2 min, max;  // the box the text is laid out in
  int horizontal = 0, vertical = 0;
  bool wrap = true;
};

struct DrawCommand {
  enum class Kind { Mesh, Text };
  Kind kind = Kind::Mesh;
  std::shared_ptr<const Sprite> sprite;  // null: plain colour
  bool silhouette = false;               // the sprite's shape in the vertex colour (outlines)
  BlendMode blend = BlendMode::Alpha;
  InlineVector<DrawVertex, 4> vertices;  // a quad's corners need no allocation
  InlineVector<int, 6> indices;          // triangles
  TextRun text;
  std::string source;  // the scene object it came from, for tests and the debug view
};

struct DrawList {
  int width = 0, height = 0;
  Color background = Color::black();
  std::vector<DrawCommand> commands;

  // A new command at the end. Between Rebuild and Finish the commands of the list's last frame
  // are written over in place, so a frame of hundreds of sprites builds nothing from scratch.
  DrawCommand& Add();
  void Rebuild() {
    rebuilding_ = true;
    next_ = 0;
  }
  void Finish() {
    if (rebuilding_)
      commands.erase(
          commands.begin() + static_cast<std::ptrdiff_t>(std::min(next_, commands.size())),
          commands.end());
    rebuilding_ = false;
  }

  // A textured or plain quad: corners lower-left, lower-right, upper-right, upper-left, and the
  // uv of the same corners.
  DrawCommand& Quad(std::shared_ptr<const Sprite> sprite, const Vec2 corners[4], const Vec2 uvs[4],
                    Color color, std::string_view source = {});
  // A line of the given width in pixels, plain colour.
  void Line(Vec2 a, Vec2 b, float width, Color color, std::string source = {});
  void Circle(Vec2 centre, float radius, float width, Color color, std::string source = {});
  void Text(TextRun run, std::string source = {});
  // Commands that came from an object of this name.
  std::vector<const DrawCommand*> From(const std::string& source) const;

 private:
  bool rebuilding_ = false;
  size_t next_ = 0;
};

}  // namespace noctel
