// The frame finds a level's fixed sprites (those on static walls) by place, and draws exactly
// what the plain pass over every sprite draws: the same commands, in the same order, at the same
// corners, as the camera roams and zooms and sprites come, go, hide and change.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

class SpriteIndexDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = t.Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0, -10};
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
  }

  // A wall as a level's are: a root object with a static box and a sprite.
  GameObject* Wall(const std::string& name, Vec3 at, Vec2 scale = {1, 1}, int order = 0) {
    GameObject* go = t.Create(name);
    go->transform.localPosition = at;
    go->transform.localScale = scale;
    go->AddComponent<BoxCollider2D>()->isStatic = true;  // first: the sprite wakes as it is added
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite.name = "wall";
    r->sortingOrder = order;
    return go;
  }
  SpriteRenderer* Loose(const std::string& name, Vec3 at, int order = 0) {
    GameObject* go = t.Create(name);
    go->transform.localPosition = at;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite.name = "wall";
    r->sortingOrder = order;
    return r;
  }

  RenderSystem& rs() { return *t.world.GetSystem<RenderSystem>(); }
  // Each command's source and corners, in drawing order.
  std::string Drawn(bool plain) {
    rs().plainReference = plain;
    DrawList frame = rs().BuildFrame();
    rs().plainReference = false;
    std::ostringstream out;
    for (const DrawCommand& c : frame.commands) {
      out << c.source;
      for (const DrawVertex& v : c.vertices) out << ' ' << v.position.x << ',' << v.position.y;
      out << '\n';
    }
    return out.str();
  }

  ScreenSize screen{540, 960};
  TestWorld t;
  Camera* camera = nullptr;
};

TEST_F(SpriteIndexDraw, DrawsWhatThePlainPassDrawsAsTheCameraRoams) {
  // A field of walls far wider than the view, with ties of order and depth to break by creation.
  std::vector<GameObject*> walls;
  for (int y = -30; y <= 30; y += 2)
    for (int x = -40; x <= 40; x += 2)
      walls.push_back(
          Wall("w" + std::to_string(x) + "," + std::to_string(y),
               {static_cast<float>(x), static_cast<float>(y), (x + y) % 3 == 0 ? 1.f : 0}, {1, 1},
               (x * 7 + y) % 4 == 0 ? 1 : 0));
  // One long wall whose middle lies far from the view though its end reaches into it.
  Wall("long", {60, 0, 0}, {70, 1});
  // A wall that is a child: it may move with its parent, so it is never filed by place.
  GameObject* parent = t.Create("parent");
  GameObject* child = Wall("child", {3, 3, 0});
  child->transform.SetParent(&parent->transform);
  SpriteRenderer* mover = Loose("mover", {-20, 0, 0}, 1);
  Loose("tie", {1, 1, 0});
  // Made inactive before it ever woke: filed when it wakes.
  GameObject* late = t.Create("late");
  late->SetActive(false);
  late->transform.localPosition = {0.5f, -1, 0};
  late->AddComponent<SpriteRenderer>()->sprite.name = "wall";
  late->AddComponent<BoxCollider2D>()->isStatic = true;  // there when the sprite wakes
  t.Step();

  struct Move {
    Vec2 camera;
    float size;
  };
  const Move path[] = {{{0, 0}, 4.8f},   {{7, 3}, 4.8f}, {{-39, -29}, 4.8f}, {{25, 0}, 4.8f},
                       {{26.5f, 0}, 2},  {{0, 0}, 40},   {{90, 90}, 4.8f},   {{-3.9f, 1.1f}, 9},
                       {{12, -6}, 0.5f}, {{0, 0}, 4.8f}};
  int frame = 0;
  for (const Move& m : path) {
    camera->transform().localPosition = {m.camera.x, m.camera.y, -10};
    camera->orthographicSize = m.size;
    mover->transform().localPosition = {m.camera.x - 1, m.camera.y + 1, 0};
    parent->transform.localPosition = {m.camera.x, m.camera.y, 0};
    switch (frame++) {  // what happens to walls in play: hidden, recoloured, gone, new, woken
      case 1:
        walls[150]->GetComponent<SpriteRenderer>()->SetEnabled(false);
        break;
      case 2:
        walls[0]->GetComponent<SpriteRenderer>()->color.a = 0;
        break;
      case 3:
        Destroy(walls[700]);
        break;
      case 4:
        Wall("new", {26, 0.5f, 0}, {1, 1}, 1);
        break;
      case 5:
        late->SetActive(true);
        break;
      case 6:
        walls[20]->SetActive(false);
        break;
      default:
        break;
    }
    t.Step();
    std::string plain = Drawn(true);
    EXPECT_EQ(Drawn(false), plain) << "camera at " << m.camera.x << "," << m.camera.y;
    EXPECT_NE(plain, "") << "camera at " << m.camera.x << "," << m.camera.y;
  }
  EXPECT_GE(rs().sprites().fixedCount(), walls.size());
  EXPECT_EQ(t.LogLines(), std::vector<std::string>{});
}

TEST_F(SpriteIndexDraw, AFixedSpriteMovedAnywayIsCaughtAndThenShowsWhereItIs) {
  for (int x = 0; x < 1000; ++x) Wall("far", {static_cast<float>(x), 100, 0});
  GameObject* stray = Wall("stray", {500, 100, 0});
  t.Step();
  stray->transform.localPosition = {0, 0, 0};  // into the view, against its promise
  size_t rounds = 1000 / SpriteIndex::kChecksPerFrame + 2;
  t.Step(static_cast<int>(rounds));
  EXPECT_EQ(Drawn(false), Drawn(true));
  EXPECT_NE(Drawn(false).find("stray"), std::string::npos);
  EXPECT_TRUE(
      t.Logged("stray: a sprite on a static shape moved after it was placed; it shows late"));
}

}  // namespace
}  // namespace noctel
