// What the render step draws, read from the headless twin's draw list and from offscreen
// pictures: order, materials, transforms, lights, trails, the debug view and screenshots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// 540 x 960 pixels and half height 4.8: exactly 100 pixels to the world unit.
class Render : public ::testing::Test {
 protected:
  // With the camera over the origin, world (x, y) lies at pixel (270 + 100x, 480 + 100y), counted
  // from the bottom left; the pixel numbers in the tests come from this. The background has no red
  // or green, so those channels show only what was drawn.
  void SetUp() override {
    GameObject* cam = t.Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0, -10};
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    camera->backgroundColor = {0, 0, 0.2f, 1};
  }
  // The debug switch is static and outlives the world, so it is reset here even when a failed
  // assertion ends a test early.
  void TearDown() override { DebugDraw::SetEnabled(false); }

  SpriteRenderer* Sprite(const char* name, Vec3 at, const char* sprite = "white") {
    GameObject* go = t.Create(name);
    go->transform.localPosition = at;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite.name = sprite;
    return r;
  }
  RenderSystem& rs() { return *t.world.GetSystem<RenderSystem>(); }
  // Names the source of each command in drawing order; an object that needs several commands
  // appears several times.
  std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (auto& c : rs().lastFrame().commands) out.push_back(c.source);
    return out;
  }
  // The return type is qualified because the helper Sprite above hides the class of that name. In
  // Sprite::LoadFromFile the lookup before :: skips functions, so it finds the class. The picture
  // goes through a PNG on disk, so writing and reading it are covered as well.
  std::shared_ptr<noctel::Sprite> Shot() {
    auto path = (t.profile.path() / "shot.png").string();
    auto error = rs().SaveScreenshot(path);
    EXPECT_EQ(error, std::nullopt);
    return Sprite::LoadFromFile(path);
  }

  // Declared before the world, so the size is set before the world is built and is given back
  // after the world has gone.
  ScreenSize screen{540, 960};
  TestWorld t;
  Camera* camera = nullptr;
};

// The camera looks from z -10, so a larger z is farther away and is drawn earlier. Among the
// sprites of order 1, Far (5) comes first, then B, A and Zero (all 0) as they were created, then
// Near (-2). Top is the farthest of all, yet its order of 7 puts it last.
TEST_F(Render, SortingOrderThenDepthThenCreation) {
  Sprite("B", {0, 0, 0})->sortingOrder = 1;
  Sprite("A", {0, 0, 0})->sortingOrder = 1;
  Sprite("Far", {0, 0, 5})->sortingOrder = 1;
  Sprite("Back", {0, 0, 0})->sortingOrder = -3;
  Sprite("Near", {0, 0, -2})->sortingOrder = 1;
  Sprite("Zero", {0, 0, -0.f})->sortingOrder = 1;  // the same depth as 0
  Sprite("Top", {0, 0, 9})->sortingOrder = 7;
  Sprite("Hidden", {0, 0, 0})->SetEnabled(false);
  Sprite("Off", {0, 0, 0})->gameObject().SetActive(false);
  Sprite("Gone", {50, 0, 0});  // far outside the view
  t.Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Back", "Far", "B", "A", "Zero", "Near", "Top"}));
}

TEST_F(Render, MaterialOpacity) {
  struct Case {
    float alpha, fade, colorAlpha;
    float expected;  // -1: nothing drawn
  };
  // Opacity is alpha times (1 - fade) times the colour's alpha: 1 * 0.75 * 0.8 = 0.6. In the last
  // case alpha 2 counts as 1 and fade -1 as 0. An opacity of 0 gives no command at all, rather
  // than an invisible one.
  const Case cases[] = {{1, 0, 1, 1},  {0.5f, 0, 1, 0.5f}, {1, 0.25f, 0.8f, 0.6f}, {1, 1, 1, -1},
                        {0, 0, 1, -1}, {2, -1, 1, 1}};  // out-of-range values are limited
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.alpha) + " " + std::to_string(c.fade));
    SpriteRenderer* r = Sprite("S", {});
    r->material.SetFloat("_Alpha", c.alpha);
    r->material.SetFloat("_FadeAmount", c.fade);
    r->color.a = c.colorAlpha;
    t.Step();
    auto drawn = rs().lastFrame().From("S");
    if (c.expected < 0) {
      EXPECT_TRUE(drawn.empty());
    } else {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_NEAR(drawn[0]->vertices[0].color.a, c.expected, 1e-5);
    }
    // The next case uses the same name, and From must then find its sprite alone.
    Destroy(&r->gameObject());
  }
}

TEST_F(Render, PositionRotationScaleAndFlip) {
  SpriteRenderer* r = Sprite("S", {1, 2, 0});  // white is 4 x 4 pixels: 1/16 unit
  r->transform().localScale = {32, 16};        // 2 x 1 units
  r->transform().localRotation = 90;
  r->flipX = true;
  t.Step();
  auto drawn = rs().lastFrame().From("S");
  ASSERT_EQ(drawn.size(), 1u);
  const auto& v = drawn[0]->vertices;
  // Centre at (270 + 100, 480 + 200); turned a quarter, the 2-unit side runs along y.
  Vec2 ll = v[0].position, ur = v[2].position;
  // Before the turn the lower-left corner is (-100, -50) pixels from the centre. A quarter turn
  // takes (x, y) to (-y, x), so it lands at (50, -100); the opposite corner goes from (100, 50) to
  // (-50, 100).
  EXPECT_NEAR(ll.x, 370 + 50, 1e-3);
  EXPECT_NEAR(ll.y, 680 - 100, 1e-3);
  EXPECT_NEAR(ur.x, 370 - 50, 1e-3);
  EXPECT_NEAR(ur.y, 680 + 100, 1e-3);
  // The second coordinate is 1 at the lower edge because picture rows count from the top.
  EXPECT_EQ(v[0].uv, (Vec2{1, 1}));  // flipped: the lower-left corner shows the right edge
}

TEST_F(Render, OutlineDrawsTheShapeUnderTheSprite) {
  SpriteRenderer* r = Sprite("Heart", {}, "circle");
  r->material.SetColor("_OutlineColor", {1, 0, 0, 1});
  r->material.SetFloat("_OutlineAlpha", 0.5f);
  t.Step();
  auto drawn = rs().lastFrame().From("Heart");
  // Eight silhouette copies in the outline colour, then the sprite itself, which must come last to
  // lie over them.
  ASSERT_EQ(drawn.size(), 9u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(drawn[i]->silhouette);
    EXPECT_EQ(drawn[i]->vertices[0].color, (Color{1, 0, 0, 0.5f}));
  }
  EXPECT_FALSE(drawn[8]->silhouette);
}

// Each frame is written over the last one's list: what a frame draws must not depend on what
// the frame before drew (outlines, glows, rippling meshes, more or fewer commands).
TEST_F(Render, EachFrameDrawsTheSameAsAFreshList) {
  SpriteRenderer* heart = Sprite("Heart", {}, "circle");
  heart->material.SetColor("_OutlineColor", {1, 0, 0, 1});
  heart->material.SetFloat("_OutlineAlpha", 0.5f);
  SpriteRenderer* wave = Sprite("Wave", {1, 1, 0});
  wave->material.SetFloat("_RoundWaveStrength", 1);
  GameObject* lamp = t.Create("Lamp");
  auto* light = lamp->AddComponent<Light2D>();
  light->radius = 1;
  light->intensity = 3;
  // Step writes into the list that is kept from frame to frame, while BuildFrame returns a new one
  // from the same world, so a difference means something stale was left behind. The sizes are
  // asserted first because the loops index both lists. A failed assertion leaves just this lambda,
  // and the later stages are still compared.
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    const DrawList& reused = rs().lastFrame();
    DrawList fresh = rs().BuildFrame();
    ASSERT_EQ(reused.commands.size(), fresh.commands.size());
    EXPECT_EQ(reused.background, fresh.background);
    for (size_t i = 0; i < fresh.commands.size(); ++i) {
      const DrawCommand &a = reused.commands[i], &b = fresh.commands[i];
      EXPECT_EQ(a.source, b.source) << i;
      EXPECT_EQ(a.kind, b.kind) << i;
      EXPECT_EQ(a.sprite, b.sprite) << i;
      EXPECT_EQ(a.silhouette, b.silhouette) << i;
      EXPECT_EQ(a.blend, b.blend) << i;
      ASSERT_EQ(a.vertices.size(), b.vertices.size()) << i;
      for (size_t v = 0; v < a.vertices.size(); ++v) {
        EXPECT_EQ(a.vertices[v].position, b.vertices[v].position) << i;
        EXPECT_EQ(a.vertices[v].color, b.vertices[v].color) << i;
      }
      // Only the number of indices is compared, not their values.
      EXPECT_EQ(a.indices.size(), b.indices.size()) << i;
    }
  };
  // The fullest frame comes first, so the later and smaller ones are written over outline, ripple
  // and glow data that must not show through.
  t.Step();
  same("with outline, ripples and a triple glow");
  heart->material.SetFloat("_OutlineAlpha", 0);
  wave->material.SetFloat("_RoundWaveStrength", 0);
  light->intensity = 0;
  t.Step();
  same("all of them off");
  Destroy(lamp);
  Destroy(&wave->gameObject());
  t.Step();
  same("fewer objects");
  // Without a camera the background colour has to return to the default and not stay at the last
  // camera's.
  Destroy(&camera->gameObject());
  t.Step();
  same("no camera: the default background");
}

TEST_F(Render, PicturesShowSpritesWhereTheCameraSeesThem) {
  SpriteRenderer* r = Sprite("Red", {1, -1, 0});
  // The white sprite is 1/16 unit wide, so a scale of 16 gives one unit. The square covers columns
  // 320 to 420 and rows 530 to 630: 45 pixels from its centre is still inside, 60 is outside.
  r->transform().localScale = {16, 16};  // one unit: 100 pixels
  r->color = {1, 0, 0, 1};
  // World (-1.5, 2) is column 270 - 150 = 120 and row 960 - 680 = 280.
  SpriteRenderer* wave = Sprite("Wave", {-1.5f, 2, 0});
  wave->transform().localScale = {16, 16};
  wave->material.SetFloat("_RoundWaveStrength", 1);
  t.Step();
  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 540);
  EXPECT_EQ(shot->height(), 960);
  // Pixel rows count from the top: world (1, -1) is x 370, row 960 - 380 = 580.
  EXPECT_EQ(shot->PixelAt(370, 580), (Color{1, 0, 0, 1}));
  EXPECT_EQ(shot->PixelAt(370 + 45, 580 - 45), (Color{1, 0, 0, 1}));
  EXPECT_NEAR(shot->PixelAt(370 + 60, 580).b, 0.2f, 0.01f);  // background beyond its edge
  EXPECT_EQ(shot->PixelAt(120, 280), Color::white());        // the rippled sprite, at its centre
}

TEST_F(Render, LightsAddTheirGlow) {
  GameObject* go = t.Create("Lamp");
  go->transform.localPosition = {-1, 0, 0};
  auto* light = go->AddComponent<Light2D>();
  light->color = {1, 0.5f, 0, 1};
  light->radius = 1;
  light->intensity = 1;
  t.Step();
  auto drawn = rs().lastFrame().From("Lamp");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->blend, BlendMode::Additive);
  auto shot = Shot();
  // The lamp at (-1, 0) is at pixel (170, 480) and its radius of 1 is 100 pixels: 99 is just
  // inside the rim, where the glow has almost faded, and 120 is beyond it.
  Color centre = shot->PixelAt(170, 480), edge = shot->PixelAt(170 + 99, 480),
        outside = shot->PixelAt(170 + 120, 480);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_GT(centre.r, centre.g);
  EXPECT_LT(edge.r, 0.05f);
  EXPECT_EQ(outside.r, 0);
  // A light without intensity adds nothing, so it must not cost a command either.
  light->intensity = 0;
  t.Step();
  EXPECT_TRUE(rs().lastFrame().From("Lamp").empty());
}

TEST_F(Render, TrailsKeepTheirRecentPath) {
  GameObject* go = t.Create("Finger");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.1f;
  // Each move of half a unit is far enough to be recorded as a new point.
  for (int i = 0; i < 4; ++i) {
    go->transform.localPosition = {0.5f * static_cast<float>(i), 0, 0};
    t.Step(1, 0.04);
  }
  // Sampled at 0.04, 0.08, 0.12 and 0.16 s: the first is older than 0.1 s.
  EXPECT_EQ(trail->positionCount(), 3);
  EXPECT_FALSE(rs().lastFrame().From("Finger").empty());
  go->transform.localPosition = {1.51f, 0, 0};  // nearer the last point than minVertexDistance
  t.Step(1, 0.04);
  // At 0.20 s the point from 0.08 s has expired too, and the move of 0.01 added none, which leaves
  // those from 0.12 and 0.16 s.
  EXPECT_EQ(trail->positionCount(), 2);
  trail->SetEnabled(false);
  go->transform.localPosition = {-3, 0, 0};
  t.Step();
  trail->SetEnabled(true);  // a fresh ribbon: no streak across the jump
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Render, DebugViewDrawsOnlyWhileOn) {
  int sourceCalls = 0;
  // The test never takes its source out again, so the callback reaches the counter through a
  // static pointer. Clearing that pointer at the end keeps later calls off a local that no longer
  // exists.
  static int* calls = nullptr;
  calls = &sourceCalls;
  DebugDraw::AddSource([](World&) {
    if (calls) ++*calls;
    DebugDraw::Circle({0, 0}, 1, DebugDraw::kTrigger);
  });
  // Drawn while the view is off: neither this line nor the source may leave anything in the frame.
  DebugDraw::Line({0, 0}, {1, 1});
  t.Step();
  EXPECT_TRUE(rs().lastFrame().From("debug").empty());
  EXPECT_EQ(sourceCalls, 0);
  Input::PressKey(KeyCode::F3);  // F3 switches the view on
  t.Step();
  EXPECT_TRUE(DebugDraw::enabled());
  EXPECT_EQ(sourceCalls, 1);
  // The last argument keeps the rectangle for 0.5 s, unlike the circle, which the source draws
  // anew each frame.
  DebugDraw::Rect({0, 0}, {1, 2}, 30, DebugDraw::kDefault, 0.5f);
  t.Step();
  size_t withRect = rs().lastFrame().From("debug").size();
  // A frame of 0.6 s outlasts the rectangle. Its four commands go and the circle's remain, hence
  // the difference of exactly 4.
  t.Step(1, 0.6);
  EXPECT_EQ(rs().lastFrame().From("debug").size(), withRect - 4);  // the kept rectangle has expired
  Input::PressKey(KeyCode::F3);
  t.Step();
  EXPECT_FALSE(DebugDraw::enabled());
  calls = nullptr;
}

TEST_F(Render, MaterialsLoadFromSceneFilesAndDump) {
  std::string error;
  ASSERT_TRUE(
      t.Load(R"({"objects": [{"id": "h", "name": "Heart", "components": [{"type": "SpriteRenderer",
      "fields": {"sprite": "heart_circle", "sortingOrder": 4, "material": {"_Alpha": 0.5, "_OutlineColor": "#FF0000"}}}]}]})",
             &error))
      << error;
  auto* r = GameObject::Find("Heart")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(r->material.GetFloat("_Alpha"), 0.5f);
  EXPECT_EQ(r->material.GetColor("_OutlineColor"), Color::red());
  // The file does not set this property, so it reads as 0. HasProperty answers for what the shader
  // knows, whether or not a value was given.
  EXPECT_EQ(r->material.GetFloat("_FadeAmount"), 0);
  EXPECT_TRUE(r->material.HasProperty("_RoundWaveStrength"));
  EXPECT_FALSE(r->material.HasProperty("_Nothing"));
  Json fields = t.DumpOf("Heart")["components"][0]["fields"];
  EXPECT_EQ(fields["material"]["_Alpha"], 0.5);
  // The dump lists properties left at their defaults too, not only those from the file.
  EXPECT_EQ(fields["material"]["_OutlineAlpha"], 0);
  // A property the shader does not have is a misspelling, refused like an unknown field.
  EXPECT_FALSE(t.Load(R"({"objects": [{"components": [{"type": "SpriteRenderer",
      "fields": {"material": {"_Custom": 3}}}]}]})",
                      &error));
  EXPECT_NE(error.find("material._Custom: unknown material property"), std::string::npos) << error;
  // A colour has to be written like "#FF0000"; a colour name is refused, and the error says which
  // property was at fault.
  EXPECT_FALSE(t.Load(R"({"objects": [{"components": [{"type": "SpriteRenderer",
      "fields": {"material": {"_OutlineColor": "red"}}}]}]})",
                      &error));
  EXPECT_NE(error.find("material._OutlineColor"), std::string::npos) << error;
  // A sprite name that cannot be found makes the whole load fail instead of leaving an empty
  // renderer.
  EXPECT_FALSE(t.Load(
      R"({"objects": [{"components": [{"type": "SpriteRenderer", "fields": {"sprite": "nope"}}]}]})",
      &error));
}

TEST_F(Render, ScreenshotActionWritesAPngWithoutAWindow) {
  Sprite("S", {});
  t.Step();
  auto path = (t.profile.path() / "action.png").string();
  // The handler is looked up by its action name and called directly, so no script has to run. It
  // returns nothing on success and the error text on failure.
  const ScriptActions::Handler* h = ScriptActions::Find("screenshot");
  ASSERT_TRUE(h);
  EXPECT_EQ((*h)(t.world, ScriptAction{0, "screenshot", {path}, 1}), std::nullopt);
  auto shot = Sprite::LoadFromFile(path);
  ASSERT_TRUE(shot);
  // Unscaled, the sprite is only about 6 pixels wide, but it is centred on this pixel.
  EXPECT_EQ(shot->PixelAt(270, 480), Color::white());
  // The folders in this path do not exist and are not created; the failure comes back as text for
  // the caller to report.
  auto bad =
      (*h)(t.world,
           ScriptAction{0, "screenshot", {(t.profile.path() / "no/such/dir/x.png").string()}, 1});
  ASSERT_TRUE(bad);
  EXPECT_NE(bad->find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace noctel
