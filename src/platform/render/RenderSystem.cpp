/*
 * Turns the scene into a DrawList and hands it to the output. OnRender takes trail samples and
 * runs the debug sources before BuildFrameInto, which culls the sprites, sorts them with the
 * trails, and then appends lights, contributors' commands and the debug view, so later things lie
 * on top. Debug shapes wait in debug_ in world units until OnInput drops the expired ones.
 * BuildFrame and SaveScreenshot use the same builder on a separate list, without new trail samples
 * and without touching last_.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/ScriptActions.h"
#include "platform/Services.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Font.h"
#include "platform/render/Light2D.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlCanvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace noctel {

namespace {

// One switch for the whole process, not for each world.
bool g_debugView = false;

std::vector<DebugDraw::Source>& Sources() {
  // A static inside the function exists from the first call on, so other files may add sources
  // during their own static initialisation.
  static std::vector<DebugDraw::Source> s;
  return s;
}

RenderSystem* CurrentRenderSystem() {
  World* w = World::current();
  return w ? w->GetSystem<RenderSystem>() : nullptr;
}

double Now() {
  World* w = World::current();
  return w ? w->time() : 0;
}

Vec2 Rotate(Vec2 p, float degrees) {
  if (degrees == 0) return p;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// World to screen through the main camera, or a camera at the origin when the scene has none.
struct View {
  Vec2 position;
  float rotation = 0;
  float unitsPerPixel = 0.01f;
  int width = 1, height = 1;

  static View Of(const Camera* cam) {
    View v;
    v.width = Screen::width();
    v.height = Screen::height();
    // Without a camera the view is centred on the origin and 10 units high, the same as a camera
    // with the default size.
    float size = cam ? cam->orthographicSize : 5.f;
    v.unitsPerPixel = 2 * size / static_cast<float>(v.height);
    if (cam) {
      v.position = cam->transform().position().xy();
      v.rotation = cam->transform().rotation();
    }
    return v;
  }
  Vec2 ToScreen(Vec2 world) const {
    // For a camera at (2, 1) with 0.01 units per pixel on an 800 x 600 screen, the world point (3,
    // 1) is (1, 0) locally and lands on pixel (500, 300).
    Vec2 local = rotation == 0 ? world - position : Rotate(world - position, -rotation);
    return {local.x / unitsPerPixel + width * 0.5f, local.y / unitsPerPixel + height * 0.5f};
  }
  // How far from the camera a point may lie and still be on the screen.
  float Reach() const { return (width + height) * 0.5f * unitsPerPixel; }
  // Whether anything within reach (world units) of a world point can be on the screen.
  bool MayShow(Vec2 centre, float reach) const {
    // The two halves added are never less than half the screen's diagonal, so the circle covers
    // the screen at any camera rotation. Halves of 4 and 3 units give 7 where the diagonal needs
    // 5. Comparing squares saves the root.
    float halfW = width * 0.5f * unitsPerPixel, halfH = height * 0.5f * unitsPerPixel;
    float r = reach + halfW + halfH;
    return (centre - position).sqrMagnitude() <= r * r;
  }
  bool Visible(const Vec2* pts, size_t n, float margin) const {
    // Tests the box around the points, so a turned shape near a corner may pass although it misses
    // the screen; that costs a draw but hides nothing. With no points the box stays inside out and
    // the answer is false.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < n; ++i) {
      x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
      y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    }
    return x1 >= -margin && y1 >= -margin && x0 <= width + margin && y0 <= height + margin;
  }
};

// A soft white disc, transparent at its rim: the shape of every light's glow.
std::shared_ptr<const Sprite> GlowSprite() {
  static std::shared_ptr<const Sprite> glow = [] {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Samples at pixel centres and maps them to -1..1, which keeps the disc symmetric.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float r = std::sqrt(dx * dx + dy * dy);
        // The square makes the glow fall off quickly: halfway out the alpha is 0.25, stored as 64.
        float a = r >= 1 ? 0 : (1 - r) * (1 - r);
        uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    return Sprite::FromPixels("glow", n, n, std::move(px));
  }();
  return glow;
}

// What is drawn in which order: sorting order first, then farther (greater z) first, then as found.
// The first two are packed into one key, so that the frame's sort compares whole numbers.
struct Item {
  uint64_t key;
  // Breaks ties between equal keys: the creation rank for a sprite, a number counted up from
  // SIZE_MAX / 2 for a trail.
  size_t seq;
  SpriteRenderer* sprite;
  TrailRenderer* trail;

  static uint64_t KeyOf(int order, float z) {
    // Negated because smaller keys are drawn first and the farther item has to come first. Zero is
    // singled out since -0 and 0 have different bits and would not tie.
    float nearFirst = z == 0 ? 0.f : -z;  // one zero, whatever its sign
    uint32_t bits = std::bit_cast<uint32_t>(nearFirst);
    // Negative floats grow in bits as they fall in value, so theirs are inverted, and the others
    // get the top bit to rank above them. Depths 2, 0 and -1 become 0x3FFFFFFF, 0x80000000 and
    // 0xBF800000, far to near.
    bits =
        (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;  // floats in the order of whole numbers
    // Flipping the sign bit puts negative orders below positive ones when compared unsigned: -1
    // becomes 0x7FFFFFFF and 0 becomes 0x80000000. The order fills the upper half, so depth
    // matters only within one order.
    return static_cast<uint64_t>(static_cast<uint32_t>(order) ^ 0x80000000u) << 32 | bits;
  }
};

// What a sprite shows this frame, short of its corners.
struct SpriteLook {
  Vec3 pos;
  Vec2 scale, size, half;
  bool plain = true;
  Color color;
  float outlineAlpha = 0, outlinePx = 0;
};

// False when the sprite cannot show: no picture, fully clear, or far off the screen. The frame
// asks before its sort, so the many sprites off the screen are never sorted.
bool Look(SpriteRenderer& r, const View& view, SpriteLook& l) {
  const std::shared_ptr<Sprite>& sprite = r.sprite.get();
  if (!sprite) return false;
  Transform& t = r.transform();
  l.pos = t.position();
  l.scale = t.lossyScale();
  Vec2 extent = sprite->worldSize();
  // A negative scale gives a negative size, which swaps the corners and so mirrors the picture.
  l.size = {extent.x * l.scale.x, extent.y * l.scale.y};
  const Material& m = r.material;
  // Most sprites (walls, floors) set no material property: no fade, outline or ripple to look up.
  l.plain = m.floats().empty();
  float opacity = l.plain ? 1.f : m.Opacity();
  l.color = r.color;
  l.color.a *= opacity;
  // The outline follows the material's opacity but not the sprite colour's alpha, so a sprite with
  // a clear colour can still show its outline.
  l.outlineAlpha = l.plain ? 0.f : Mathf::Clamp01(m.GetFloat("_OutlineAlpha")) * opacity;
  if (l.color.a <= 0 && l.outlineAlpha <= 0) return false;
  l.outlinePx = 0;
  if (l.outlineAlpha > 0) {
    float spritePx = std::max(0.f, m.GetFloat("_OutlineWidth"));
    // Converts sprite pixels to screen pixels by way of world units, with the vertical scale only.
    // Width 3 at 100 pixels per unit, scale 1 and 0.01 units per pixel gives 3; a thinner outline
    // is raised to 1 so that it stays visible.
    l.outlinePx = std::max(
        1.f, spritePx / sprite->pixelsPerUnit() * std::fabs(l.scale.y) / view.unitsPerPixel);
  }
  // Absolute halves are added below because a size may be negative, and their sum bounds the
  // sprite's reach at any rotation.
  l.half = l.size * 0.5f;
  // Most of a level is off the screen: a sprite whose widest reach misses the view costs no
  // corners.
  return view.MayShow(l.pos.xy(), std::fabs(l.half.x) + std::fabs(l.half.y) +
                                      (l.outlinePx + 2) * view.unitsPerPixel);
}

void AddSprite(DrawList& out, SpriteRenderer& r, const View& view, double time) {
  SpriteLook l;
  // The frame's first Look only filtered, and its result is not kept in the Item, so the values
  // are worked out again here.
  if (!Look(r, view, l)) return;
  const std::shared_ptr<Sprite>& sprite = r.sprite.get();
  Transform& t = r.transform();
  const Material& m = r.material;
  const Vec3 pos = l.pos;
  const Vec2 size = l.size, half = l.half;
  const bool plain = l.plain;
  const Color color = l.color;
  const float outlineAlpha = l.outlineAlpha, outlinePx = l.outlinePx;
  float rot = t.rotation();
  float rad = rot * Mathf::Deg2Rad, cs = rot == 0 ? 1.f : std::cos(rad),
        sn = rot == 0 ? 0.f : std::sin(rad);
  // Takes a point in the sprite's own space, already scaled, then turns it, moves it to the sprite
  // and projects it. Its parameter hides the SpriteLook of the same name.
  auto toScreen = [&](Vec2 l) {
    return view.ToScreen(pos.xy() + Vec2{l.x * cs - l.y * sn, l.x * sn + l.y * cs});
  };
  Vec2 corners[4] = {toScreen({-half.x, -half.y}), toScreen({half.x, -half.y}),
                     toScreen({half.x, half.y}), toScreen({-half.x, half.y})};
  // A finer test than the circle in Look, now that the real corners are known; the margin leaves
  // room for the outline.
  if (!view.Visible(corners, 4, outlinePx + 2)) return;

  // Flipping swaps texture coordinates and leaves the corners alone, so the sprite keeps its
  // place. v runs downward from the picture's top.
  float u0 = r.flipX ? 1.f : 0.f, u1 = 1 - u0;
  float vTop = r.flipY ? 1.f : 0.f, vBottom = 1 - vTop;
  Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};

  if (outlineAlpha > 0) {
    Color oc = m.GetColor("_OutlineColor");
    oc.a *= outlineAlpha;
    // Eight copies of the shape, each pushed out in one direction, go under the picture so that
    // only their rim shows. The diagonals use 0.7071 to have length 1 like the others, and the
    // shift is in screen pixels, so rotation does not change the width.
    static const Vec2 dirs[8] = {{1, 0},
                                 {-1, 0},
                                 {0, 1},
                                 {0, -1},
                                 {0.7071f, 0.7071f},
                                 {-0.7071f, 0.7071f},
                                 {0.7071f, -0.7071f},
                                 {-0.7071f, -0.7071f}};
    for (const Vec2& d : dirs) {
      Vec2 shifted[4];
      for (int i = 0; i < 4; ++i) shifted[i] = corners[i] + d * outlinePx;
      out.Quad(sprite, shifted, uvs, oc, r.name()).silhouette = true;
    }
  }
  float wave = plain ? 0.f : Mathf::Clamp01(m.GetFloat("_RoundWaveStrength"));
  if (color.a > 0 && wave <= 0) {
    out.Quad(sprite, corners, uvs, color, r.name());
  } else if (color.a > 0) {
    // Rings running outward through the picture: the texture is sampled off its place along
    // the radius, as a heat-haze shader would.
    constexpr int n = 16;
    DrawCommand& c = out.Add();
    c.sprite = sprite;
    c.source = r.name();
    // A 16 x 16 grid needs 289 vertices and 1536 indices, far beyond the inline room, so each
    // buffer is sized once up front.
    c.vertices.reserve((n + 1) * (n + 1));
    c.indices.reserve(n * n * 6);
    float phase = static_cast<float>(time) * m.GetFloat("_RoundWaveSpeed");
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        float fx = static_cast<float>(i) / n,
              fy = static_cast<float>(j) / n;  // 0..1 from lower-left
        Vec2 local{-half.x + size.x * fx, -half.y + size.y * fy};
        Vec2 d{fx - 0.5f, fy - 0.5f};
        // 0 at the centre, 1 at the middle of an edge and about 1.41 in the corners.
        float radius = d.magnitude() * 2;
        // Dividing by half the radius leaves a unit direction, which the centre lacks, so it gets
        // no shift. At full strength the sample moves by at most 0.03 of the picture. The sine has
        // three periods out to radius 1, and subtracting the phase makes the rings travel outward
        // at positive speed.
        Vec2 shift = radius > 1e-4f
                         ? d / (radius * 0.5f) *
                               (wave * 0.03f * std::sin(2 * Mathf::PI * (3 * radius - phase)))
                         : Vec2{};
        // Near the border the shift could leave the picture, so the coordinates are held inside
        // it.
        float u = Mathf::Clamp01(fx + shift.x), v = Mathf::Clamp01(fy + shift.y);
        Vec2 uv{u0 + (u1 - u0) * u, vBottom + (vTop - vBottom) * v};
        c.vertices.push_back({toScreen(local), color, uv});
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int k = j * (n + 1) + i;
        // Rows hold n + 1 vertices, so k + n + 1 lies directly above k. The first cell is made of
        // triangles 0, 1, 18 and 0, 18, 17.
        c.indices.insert(c.indices.end(), {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1});
      }
  }
}

void AddTrail(DrawList& out, TrailRenderer& tr, const View& view, double now) {
  // Works on a copy, because the live head added below belongs to this picture only and must not
  // become a sample.
  std::vector<TrailRenderer::Point> pts = tr.points();
  Vec3 head = tr.transform().position();
  // Joins the band to the object's present place when the last sample is not already there.
  if (tr.emitting && (pts.empty() || Vec3::Distance(pts.back().position, head) > 1e-5f))
    pts.push_back({head, now});
  if (pts.size() < 2 || tr.time <= 0) return;
  DrawCommand& c = out.Add();
  c.source = tr.name();
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 p = view.ToScreen(pts[i].position.xy());
    // Each point's direction runs from the point before to the one after, which smooths the bends;
    // the two ends use themselves for the missing neighbour.
    Vec2 prev = view.ToScreen(pts[i > 0 ? i - 1 : i].position.xy());
    Vec2 next = view.ToScreen(pts[i + 1 < pts.size() ? i + 1 : i].position.xy());
    Vec2 dir = (next - prev).normalized();
    // 0 for a point made now and 1 at the end of the trail's time; the early return above keeps
    // the divisor positive. Width and colour are blended by it.
    float age = Mathf::Clamp01(static_cast<float>((now - pts[i].time) / tr.time));
    float width = Mathf::Lerp(tr.startWidth, tr.endWidth, age) / view.unitsPerPixel;
    Color col{Mathf::Lerp(tr.startColor.r, tr.endColor.r, age),
              Mathf::Lerp(tr.startColor.g, tr.endColor.g, age),
              Mathf::Lerp(tr.startColor.b, tr.endColor.b, age),
              Mathf::Lerp(tr.startColor.a, tr.endColor.a, age)};
    Vec2 n = Vec2{-dir.y, dir.x} * (width * 0.5f);
    c.vertices.push_back({p + n, col, {0, 0}});
    c.vertices.push_back({p - n, col, {0, 0}});
  }
  // Neighbouring points share their pair of vertices, so a trail of 5 points has 10 vertices and 4
  // segments.
  for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) {
    int k = i * 2;
    c.indices.insert(c.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
}

void AddLight(DrawList& out, Light2D& l, const View& view) {
  if (l.intensity <= 0 || l.radius <= 0) return;
  Vec2 c = view.ToScreen(l.transform().position().xy());
  float r = l.radius / view.unitsPerPixel;
  Vec2 corners[4] = {c + Vec2{-r, -r}, c + Vec2{r, -r}, c + Vec2{r, r}, c + Vec2{-r, r}};
  if (!view.Visible(corners, 4, 0)) return;
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // A strength above 1 is spread over several additive quads, since one quad cannot add more than
  // its full alpha. Intensity 2.5 takes 3 passes at 2.5 / 3 of the light's alpha; anything above 4
  // counts as 4.
  int passes = std::max(1, static_cast<int>(std::ceil(std::min(l.intensity, 4.f))));
  Color col = l.color;
  col.a = l.color.a * std::min(l.intensity, 4.f) / static_cast<float>(passes);
  for (int i = 0; i < passes; ++i)
    out.Quad(GlowSprite(), corners, uvs, col, l.name()).blend = BlendMode::Additive;
}

}  // namespace

// ---- the debug view ----

bool DebugDraw::enabled() { return g_debugView; }
void DebugDraw::SetEnabled(bool on) { g_debugView = on; }
// Sources stay for the life of the program and are handed whichever world is current, so they
// should not hold on to one.
void DebugDraw::AddSource(Source source) { Sources().push_back(std::move(source)); }

void DebugDraw::Line(Vec2 a, Vec2 b, Color color, float seconds) {
  if (!g_debugView) return;
  // Without a current world or its render system the shape is dropped. With 0 seconds it expires
  // at the present time, yet stays until the next OnInput.
  if (auto* rs = CurrentRenderSystem()) rs->AddDebugShape({false, a, b, 0, color, Now() + seconds});
}

void DebugDraw::Circle(Vec2 centre, float radius, Color color, float seconds) {
  if (!g_debugView) return;
  if (auto* rs = CurrentRenderSystem())
    rs->AddDebugShape({true, centre, centre, radius, color, Now() + seconds});
}

void DebugDraw::Rect(Vec2 centre, Vec2 size, float angleDegrees, Color color, float seconds) {
  Vec2 h = size * 0.5f;
  Vec2 c[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  // Turned about the origin first and moved afterwards, so the box spins around its own centre.
  for (auto& p : c) p = centre + Rotate(p, angleDegrees);
  for (int i = 0; i < 4; ++i) Line(c[i], c[(i + 1) % 4], color, seconds);
}

void DebugDraw::Box(const Transform& on, Vec2 offset, Vec2 size, Color color) {
  const Vec2 scale = on.localScale;
  Rect(on.position().xy() + Vec2{offset.x * scale.x, offset.y * scale.y},
       {size.x * scale.x, size.y * scale.y}, on.rotation(), color);
}

void DebugDraw::Cross(Vec2 at, float size, Color color, float seconds) {
  float h = size * 0.5f;
  Line(at + Vec2{-h, -h}, at + Vec2{h, h}, color, seconds);
  Line(at + Vec2{-h, h}, at + Vec2{h, -h}, color, seconds);
}

void RenderSystem::AddDebugShape(DebugShape s) { debug_.push_back(s); }

// ---- the frame ----

void RenderSystem::OnInput() {
  // Shapes of the frame before stay until now, so that a screenshot between frames shows them.
  double now = Now();
  // The small tolerance also removes a shape that expires exactly now, even when the world's time
  // has not moved since it was added.
  std::erase_if(debug_, [&](const DebugShape& s) { return s.until < now + 1e-9; });
}

void RenderSystem::OnRender() {
  // Comes before the sources are asked, so switching on shows their shapes in this same frame.
  if (Input::GetKeyDown(KeyCode::F3)) DebugDraw::SetEnabled(!DebugDraw::enabled());
  double now = Now();
  for (TrailRenderer* t : FindObjectsOfType<TrailRenderer>())
    if (t->enabled()) t->Sample(now);
  if (DebugDraw::enabled())
    if (World* w = World::current())
      for (auto& s : Sources()) s(*w);
  sprites_.Check();
  BuildFrameInto(last_);
  ++framesRendered_;
  // Without an output the frame is still built and counted.
  if (output_) output_->Present(last_);
}

DrawList RenderSystem::BuildFrame() {
  DrawList out;
  BuildFrameInto(out);
  return out;
}

bool RenderSystem::StoredAudioOnly() {
  // The store is read only once it is open; until then the answer is false.
  return PlayerPrefs::IsOpen() && PlayerPrefs::GetInt(kAudioOnlyKey) != 0;
}

void RenderSystem::BuildFrameInto(DrawList& out) {
  // From here the old commands are overwritten in place, so every way out must pass Finish, or
  // leftovers of the last frame would remain.
  out.Rebuild();
  out.width = Screen::width();
  out.height = Screen::height();
  if (audioOnly_) {  // nothing but black; the sound tells everything
    out.background = Color::black();
    // Nothing was added since Rebuild, so this empties the list.
    out.Finish();
    return;
  }
  Camera* cam = Camera::main();
  out.background = cam ? cam->backgroundColor : Color::black();
  View view = View::Of(cam);
  double now = Now();

  // Sorted first, then drawn straight into the frame: no command is built twice or moved.
  std::vector<Item> items;
  // The list still holds the previous frame's commands here, and their number is a fair guess for
  // this frame's items.
  items.reserve(out.commands.size() + 16);
  auto depth = [](Component& c) {
    float z = c.transform().position().z;
    // A depth that is not a number would otherwise sort to one end of its order.
    return std::isnan(z) ? 0.f : z;
  };
  SpriteLook look;
  auto offer = [&](SpriteRenderer* r) {
    // The creation rank travels along, so equal sprites keep their order however they were found.
    if (r->enabled() && Look(*r, view, look))
      items.push_back({Item::KeyOf(r->sortingOrder, depth(*r)), r->creationRank(), r, nullptr});
  };
  // Both branches feed the same filter and sort. This one looks at every sprite, the other only at
  // those the index gathers around the camera.
  if (plainReference) {
    for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) offer(r);
  } else {
    sprites_.Settle();
    near_.clear();
    // Wider than any sprite's own margin for its outline, which the index does not know.
    float margin = 1 + 2 * view.unitsPerPixel;
    sprites_.Gather(view.position, view.Reach() + margin, near_);
    for (SpriteRenderer* r : near_)
      if (detail::Findable(*r, false)) offer(r);
  }
  // Trails after every sprite of their order and depth, as they are found after them.
  size_t trailSeq = SIZE_MAX / 2;
  for (TrailRenderer* t : FindObjectsOfType<TrailRenderer>())
    if (t->enabled())
      items.push_back({Item::KeyOf(t->sortingOrder, depth(*t)), trailSeq++, nullptr, t});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // std::sort does not keep equal elements in place, so without seq overlapping sprites could
    // swap from frame to frame.
    return a.key != b.key ? a.key < b.key : a.seq < b.seq;
  });
  for (const Item& it : items) {
    if (it.sprite)
      AddSprite(out, *it.sprite, view, now);
    else
      AddTrail(out, *it.trail, view, now);
  }
  // Lights are not sorted with the sprites: added after them all, they brighten whatever lies
  // below, while contributors' commands come later and stay unlit.
  for (Light2D* l : FindObjectsOfType<Light2D>())
    if (l->enabled()) AddLight(out, *l, view);
  for (auto* c : contributors_) c->CollectDraw(out);

  if (DebugDraw::enabled()) {
    // Stored shapes are in world units and are converted with this frame's view, so a lasting
    // shape stays with the world as the camera moves. Line widths are in pixels and do not zoom.
    float upp = view.unitsPerPixel;
    for (const auto& s : debug_) {
      if (s.circle)
        out.Circle(view.ToScreen(s.a), s.radius / upp, 1.5f, s.color, "debug");
      else
        out.Line(view.ToScreen(s.a), view.ToScreen(s.b), 1.5f, s.color, "debug");
    }
    for (Light2D* l : FindObjectsOfType<Light2D>())
      if (l->enabled())
        out.Circle(view.ToScreen(l->transform().position().xy()), l->radius / upp, 1,
                   DebugDraw::kRadius, "debug");
    // Touch positions are used as screen pixels already, without going through the view.
    for (const Touch& t : Input::touches()) {
      out.Line(t.position + Vec2{-12, 0}, t.position + Vec2{12, 0}, 2, DebugDraw::kTrigger,
               "debug");
      out.Line(t.position + Vec2{0, -12}, t.position + Vec2{0, 12}, 2, DebugDraw::kTrigger,
               "debug");
    }
    for (auto* c : contributors_) c->CollectDebug(out);
    TextRun label;
    label.fontFile = Font::Find("DejaVuSans").string();
    label.pixelSize = 14;
    label.text = "debug view (F3)";
    label.color = {1, 1, 0.4f, 1};
    label.min = {6, 0};
    // The box keeps the label 6 pixels from the left edge and 4 from the top, where text is laid
    // out by default.
    label.max = {static_cast<float>(out.width), static_cast<float>(out.height) - 4};
    if (!label.fontFile.empty()) out.Text(std::move(label), "debug");
  }
  out.Finish();
}

std::optional<std::string> RenderSystem::SaveScreenshot(const std::string& pngPath) {
  // Builds a fresh list from the scene's present state, with debug shapes not yet dropped. Without
  // an output an offscreen one of the same size is made for this picture, and failing that its
  // error text is returned.
  DrawList frame = BuildFrame();
  if (output_) return output_->Capture(frame, pngPath);
  std::string error;
  auto offscreen = MakeOffscreenOutput(frame.width, frame.height, error);
  if (!offscreen) return error;
  return offscreen->Capture(frame, pngPath);
}

namespace {
// Runs during static initialisation, so linking this file in is enough to register the render
// system and the screenshot action.
[[maybe_unused]] const bool registered = [] {
  World::RegisterSystemFactory(100,
                               [](World& w) { w.AddSystem(std::make_unique<RenderSystem>()); });
  ScriptActions::Register("screenshot",
                          [](World& w, const ScriptAction& a) -> std::optional<std::string> {
                            auto* rs = w.GetSystem<RenderSystem>();
                            if (!rs) return std::string("no renderer in this world");
                            return rs->SaveScreenshot(a.args.at(0));
                          });
  return true;
}();
}  // namespace

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register([] { g_debugView = false; });
}  // namespace

}  // namespace noctel
