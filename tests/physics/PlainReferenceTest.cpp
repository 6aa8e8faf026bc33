// The physics' quick ways (kinematic bodies moved without Box2D's step while nothing dynamic takes
// part, moving shapes paired by a sweep, fixed shapes kept nearby, moving shapes found for a
// query by their layer's index) against the plain way: over a
// table of scenes, the same reports in the same order, the same contacts and the same poses, to
// the bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "physics/PhysicsKit.h"
#include "platform/physics/PhysicsWorld.h"

namespace noctel::physics_test {
namespace {

using testing_support::TestWorld;

// The %a form writes the float in hexadecimal with nothing rounded away, and widening to double is
// exact, so two strings agree only when the values do. Even 0 and -0 come out different, which a
// comparison with == would let pass.
std::string Bits(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
  return buf;
}
std::string Bits(Vec2 v) { return Bits(v.x) + "," + Bits(v.y); }

// One row of the table. `build` fills the world once, before the first frame, and is the one place
// that gets the random numbers. `during` runs before every step and has to depend on the frame and
// the world alone, because the row is played twice and both plays must be given the same input.
struct Scene {
  const char* what;
  std::function<void(TestWorld&, std::mt19937&)> build;
  std::function<void(TestWorld&, int frame)> during = [](TestWorld&, int) {};
  int frames = 180;
};

// A wall that takes the waves that hit it, as the game's walls do.
GameObject* Wall(TestWorld& t, Vec2 at, Vec2 size = {1, 1}) {
  GameObject* w = Place(t, "wall", at, "wall");
  AddBox(w, size);
  // The wave is destroyed from inside the report, while others of the same step may still be
  // waiting, so both ways must also agree on what is dropped. Other entrants, such as zombies, are
  // left alone.
  w->AddComponent<ReportLog>()->onReport = [](Collider2D& other) {
    if (other.gameObject().CompareTag("wave")) Destroy(&other.gameObject());
  };
  return w;
}

// The border is closed and each inner cell becomes a wall with chance `fill`. With side 16 that is
// 60 border walls and about 39 of the 196 inner cells. The border test comes first and cuts the
// draw short, so border cells use up no random number; swapping the two would change every layout.
void Walls(TestWorld& t, std::mt19937& rng, int side, float fill) {
  std::uniform_real_distribution<float> u(0, 1);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if ((x == 0 || y == 0 || x == side - 1 || y == side - 1) || u(rng) < fill)
        Wall(t, {static_cast<float>(x), static_cast<float>(y)});
}

// A sonar wave: a thin kinematic box turned along its way.
GameObject* Wave(TestWorld& t, Vec2 at, float degrees, float speed = 4) {
  GameObject* w = Place(t, "wave", at, "wave");
  w->tag = "wave";
  // The box is long in x, so a quarter turn is taken off to set its long side across the way: at
  // 90 degrees the wave flies up with rotation 0, 0.4 wide and 0.1 deep.
  w->transform.localRotation = degrees - 90;
  float r = degrees * Mathf::Deg2Rad;
  AddBody(w, RigidbodyType2D::Kinematic, Vec2{std::cos(r), std::sin(r)} * speed)->freezeRotation =
      true;
  AddBox(w, {0.4f, 0.1f});
  w->AddComponent<ReportLog>();
  return w;
}

// Places and headings come from the scene's seeded generator, so a play with the same seed gives
// the same waves in the same order.
void Waves(TestWorld& t, std::mt19937& rng, int count, Vec2 lo, Vec2 hi) {
  std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y), a(0, 360);
  for (int i = 0; i < count; ++i) Wave(t, {x(rng), y(rng)}, a(rng));
}

// The walker is kinematic, so solid shapes report it but do not stop it; it keeps its velocity
// until the scene changes it.
GameObject* Walker(TestWorld& t, const char* name, Vec2 at, Vec2 velocity, const char* layer,
                   bool trigger = false) {
  GameObject* z = Place(t, name, at, layer);
  AddBody(z, RigidbodyType2D::Kinematic, velocity)->freezeRotation = true;
  AddCircle(z, 0.3f, trigger);
  z->AddComponent<ReportLog>();
  return z;
}

// Gives the first object of that name in the world's own order, or null when there is none.
// Callers use the result unchecked, so a scene may only ask for a name while its object exists.
GameObject* Named(TestWorld& t, const std::string& name) {
  for (const auto& go : t.world.objects())
    if (go->name == name) return go.get();
  return nullptr;
}

// Every report, contact and pose of a run, written out to the bit.
std::vector<std::string> Play(const Scene& scene, bool plain) {
  TestWorld t;
  reports.clear();
  hits.clear();
  // Chosen before anything is built, so that the run goes one way from its first shape on.
  PhysicsWorld::Of(&t.world)->plainReference = plain;
  // The same fixed seed for both plays; without it they would be given different scenes.
  std::mt19937 rng(7);
  scene.build(t, rng);
  std::vector<std::string> out;
  for (int frame = 0; frame < scene.frames; ++frame) {
    // Lines that `during` adds to `reports` come before those of the step that follows, and carry
    // the same frame number.
    scene.during(t, frame);
    t.Step();
    for (const std::string& r : reports) out.push_back(std::to_string(frame) + " " + r);
    // Only the numbers of a contact are written. Its object pointers are left alone, since a
    // report may have destroyed the object during the step.
    for (const Collision2D& c : hits) {
      std::string line = std::to_string(frame) + " contact " + Bits(c.relativeVelocity);
      for (const ContactPoint2D& p : c.contacts)
        line += " " + Bits(p.point) + " " + Bits(p.normal) + " " + Bits(p.separation);
      out.push_back(line);
    }
    reports.clear();
    hits.clear();
    // Every frame gives a pose line, even with no bodies left. A body that vanishes a frame early
    // in one play therefore shows as a difference without any report.
    std::string poses = std::to_string(frame);
    for (const auto& go : t.world.objects())
      if (go->GetComponent<Rigidbody2D>())
        poses += " " + go->name + "@" + Bits(go->transform.position().xy()) + "/" +
                 Bits(go->transform.rotation());
    out.push_back(poses);
  }
  return out;
}

TEST(PhysicsQuickWays, GiveWhatThePlainWayGivesOverATableOfScenes) {
  const Scene scenes[] = {
      {"waves among walls",
       [](TestWorld& t, std::mt19937& rng) {
         Walls(t, rng, 16, 0.2f);
         Waves(t, rng, 120, {1, 1}, {15, 15});
       }},
      {"waves, kinematic zombies and walls",
       [](TestWorld& t, std::mt19937& rng) {
         Walls(t, rng, 12, 0.1f);
         for (int i = 0; i < 6; ++i)
           Walker(t, "zombie", {2.f + i * 1.5f, 3.f + (i % 3) * 2.f}, {i % 2 ? 1.5f : -1.5f, 0.7f},
                  "zombie");
         Waves(t, rng, 80, {1, 1}, {11, 11});
       },
       [](TestWorld& t, int frame) {
         // Frames 0, 20, 40 and so on; at frame 20 the headings are 140, 170 and 200 degrees. The
         // three waves start exactly on top of each other.
         if (frame % 20 == 0) {  // a click: three waves from the same place
           for (int k = 0; k < 3; ++k) Wave(t, {6, 6}, static_cast<float>(frame * 7 + k * 30));
         }
       }},
      {"triggers entered, left, switched off and teleported into",
       [](TestWorld& t, std::mt19937&) {
         GameObject* floor = Place(t, "floor", {5, 5}, "trigger");
         AddBox(floor, {6, 6}, true);
         floor->AddComponent<ReportLog>();
         GameObject* crate = Place(t, "crate", {3, 5}, "object");
         AddBody(crate, RigidbodyType2D::Static);
         AddBox(crate, {2.6f, 2.6f}, true);
         crate->AddComponent<ReportLog>();
         Walker(t, "player", {0, 5}, {3, 0}, "player");
         Walker(t, "person", {5, 0}, {0, 2.5f}, "person", true);
       },
       [](TestWorld& t, int frame) {
         // The player moves 0.05 a frame, so it is at x = 2 at frame 40 and 3.5 at frame 70, both
         // times over the crate, which spans 1.7 to 4.3. At frame 100 it has passed to x = 5 and
         // is put back inside.
         GameObject* crate = Named(t, "crate");
         if (frame == 40) crate->GetComponent<Rigidbody2D>()->SetEnabled(false);
         if (frame == 70) crate->GetComponent<Rigidbody2D>()->SetEnabled(true);
         GameObject* player = Named(t, "player");
         if (frame == 100) player->transform.localPosition = {3, 5, 0};
         if (frame == 120) player->SetActive(false);
         if (frame == 130) player->SetActive(true);
       }},
      {"too fast and spinning: each step's move is capped",
       [](TestWorld& t, std::mt19937&) {
         Wall(t, {40, 0}, {1, 20});
         GameObject* fast = Walker(t, "fast", {0, 0}, {200, 0}, "zombie");
         // Walker froze the rotation, so it has to be freed for the spin to count. At 60 steps a
         // second the body asks for 3.33 units and about 167 degrees a step.
         fast->GetComponent<Rigidbody2D>()->freezeRotation = false;
         fast->GetComponent<Rigidbody2D>()->angularVelocity = 10000;
         // A long box beside the circle, because a circle alone covers the same place at any
         // angle.
         AddBox(fast, {0.5f, 2});
       },
       [](TestWorld&, int) {}, 40},
      {"a crowd asked for by layer and place: walkers come, go, stop and widen",
       [](TestWorld& t, std::mt19937& rng) {
         Walls(t, rng, 12, 0.1f);
         std::uniform_real_distribution<float> at(1, 11), v(-2, 2);
         const char* layers[] = {"zombie", "zombie", "person", "player"};
         for (int i = 0; i < 40; ++i)
           Walker(t, ("walker" + std::to_string(i)).c_str(), {at(rng), at(rng)}, {v(rng), v(rng)},
                  layers[i % 4], i % 5 == 0);
         AddBox(Named(t, "walker3"), {4, 0.5f});  // wider than the rest: found from further off
       },
       [](TestWorld& t, int frame) {
         if (frame == 30) Destroy(Named(t, "walker7"));
         if (frame == 50) Named(t, "walker9")->GetComponent<Rigidbody2D>()->SetEnabled(false);
         if (frame == 80) Walker(t, "late", {6, 6}, {1, 0}, "player");
         if (frame == 60 || frame == 100) Named(t, "wall")->SetActive(frame == 100);
         // Grows at frames 0, 10 up to 170, from 4 to 22 wide, so a reach remembered from when the
         // shape was made would miss it.
         if (frame % 10 == 0) Named(t, "walker3")->GetComponent<BoxCollider2D>()->size.x += 1;
         const uint32_t masks[] = {LayerMask::GetMask({"player"}), LayerMask::GetMask({"zombie"}),
                                   LayerMask::GetMask({"zombie", "person"}), ~0u};
         // Eight circles along a diagonal from (1.5, 11) to (10.6, 2.6), with radii from 0.5 to
         // 3.3, each taking the next mask in turn.
         for (int k = 0; k < 8; ++k) {
           Vec2 from{1.5f + 1.3f * static_cast<float>(k), 11 - 1.2f * static_cast<float>(k)};
           std::string line = "query " + std::to_string(k) + ":";
           for (Collider2D* c : Physics2D::OverlapCircleAll(from, 0.5f + 0.4f * k, masks[k % 4]))
             line += " " + c->name();
           // Put among the reports so that the names found, and their order, are compared as well.
           // An empty answer still writes its line.
           reports.push_back(line);
         }
       }},
      // Box2D steps everything while a dynamic body takes part; the order in which it first pairs
      // that body with the kinematic ones may differ by the way, so the body keeps apart here.
      {"a dynamic body comes and goes, apart from the waves",
       [](TestWorld& t, std::mt19937& rng) {
         Walls(t, rng, 12, 0.1f);
         Waves(t, rng, 60, {1, 1}, {11, 11});
       },
       [](TestWorld& t, int frame) {
         if (frame == 30) {
           GameObject* ball = Place(t, "ball", {60, 60}, "zombie");
           AddBody(ball, RigidbodyType2D::Dynamic, {2, 1});
           AddCircle(ball, 0.4f);
           ball->AddComponent<ReportLog>();
         }
         if (frame == 90) Destroy(Named(t, "ball"));
         if (frame == 120) Wave(t, {6, 6}, 45);
       }},
  };
  for (const Scene& scene : scenes) {
    std::vector<std::string> quick = Play(scene, false), plain = Play(scene, true);
    // Checked first, so that indexing `plain` below stays in range.
    ASSERT_EQ(quick.size(), plain.size()) << scene.what;
    size_t reported = 0;
    for (size_t i = 0; i < quick.size(); ++i) {
      ASSERT_EQ(quick[i], plain[i]) << scene.what << ", line " << i;
      // Query and pose lines do not count here, so a scene in which nothing ever meets fails even
      // when both plays agree.
      reported += quick[i].find(" hit ") != std::string::npos ||
                  quick[i].find(" enter ") != std::string::npos;
    }
    EXPECT_GT(reported, 0u) << scene.what << ": a scene that reports nothing shows nothing";
  }
}

}  // namespace
}  // namespace noctel::physics_test
