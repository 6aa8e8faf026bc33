// A zombie's senses: the alert radius that wakes its sound, pulses, footprints and ear, and the
// hearing of the sonar click that sends it after the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "enemies/Break.h"
#include "enemies/ZombieAlert.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/RenderSystem.h"
#include "senses/Sonar.h"
#include "senses/waveMotor.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The player far to the left; zombies made from the level's zombie template on the x axis.
std::string Scene(const std::string& zombies) {
  // The zombies' text is added right after the vase, inside the objects array. Each Zombie()
  // begins with its own comma, so several can be joined with + and the JSON stays valid.
  return R"({"objects": [
    {"id": "player", "name": "Player", "tag": "Player", "layer": "player", "position": [-50, 0],
     "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.3}}, {"type": "Sonar"}]},
    {"id": "markerA", "name": "Marker A"},
    {"id": "markerB", "name": "Marker B"},
    {"id": "vase", "name": "Vase", "layer": "object", "position": [-2, 0],
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8], "isTrigger": true}}, {"type": "Break"}]})" +
         zombies + "]}";
}
// The id also serves as the object's name, so GameObject::Find("Z") finds it. The marker is given
// by id, "markerA", while the tests look for the same object as "Marker A". The alert radius is 3
// and the hearing radius 4 unless a test changes them.
std::string Zombie(const std::string& id, float x, bool listens, const std::string& marker) {
  return R"(, {"id": ")" + id + R"(", "prefab": "Zombie", "name": ")" + id + R"(", "position": [)" +
         std::to_string(x) +
         R"(, 0], "components": [
      {"type": "ZombieAlert", "fields": {"radius": 3, "soundTrackradius": 4, "zombieTrackSound": )" +
         (listens ? "true" : "false") + R"(}},
      {"type": "ZombiePatrol", "fields": {"pointTracker": ")" +
         marker + R"("}}]})";
}

struct Level {
  TestWorld t;
  explicit Level(const std::string& zombies) {
    std::string error;
    // A fatal ASSERT cannot be used in a constructor, so a scene that fails to load is reported by
    // EXPECT, with the loader's message.
    EXPECT_TRUE(t.Load(Scene(zombies), &error)) << error;
  }
  // The name has to belong to a zombie of the scene, since this and the accessors below
  // dereference the result unchecked.
  ZombieAlert& alert(const char* zombie) {
    return *GameObject::Find(zombie)->GetComponent<ZombieAlert>();
  }
  ZombiePatrol& patrol(const char* zombie) {
    return *GameObject::Find(zombie)->GetComponent<ZombiePatrol>();
  }
  AudioSource& sound(const char* zombie) {
    return *GameObject::Find(zombie)->GetComponent<AudioSource>();
  }
  SpriteRenderer& ear(const char* zombie) { return *alert(zombie).zombieEar; }
  Sonar& sonar() { return *FindObjectOfType<Sonar>(); }
  Break& vase() { return *FindObjectOfType<Break>(); }
  // Puts the player there and runs one frame.
  void PlayerAt(float x, float y = 0) {
    GameObject::Find("Player")->transform.SetPosition({x, y});
    // Brings the colliders up to the moved transforms, so that the zombie's search for the player
    // in the coming frame finds the new position.
    Physics2D::SyncTransforms();
    t.Step();
  }
  // Looks at the zombie's direct children and skips those being destroyed, as a pulse at the end
  // of its life can still be in the list.
  std::vector<GameObject*> Pulses(const char* zombie) {
    std::vector<GameObject*> out;
    for (Transform* c : GameObject::Find(zombie)->transform.children())
      if (c->gameObject().name == "PulseRed" && !c->gameObject().destroying())
        out.push_back(&c->gameObject());
    return out;
  }
};

TEST(ZombieAlert, TheFirstFrameInRangeStartsTheSoundAPulseTheFootprintsAndTheEar) {
  Level l(Zombie("Z", 0, true, "markerA"));
  // The player is still 50 units away, so these frames show that nothing starts by itself.
  l.t.Step(3);
  EXPECT_FALSE(l.alert("Z").isPlaying);
  EXPECT_FALSE(l.ear("Z").enabled());
  EXPECT_TRUE(l.Pulses("Z").empty());
  // The first frame at 2.5, within the radius of 3, has to start everything checked below at once.
  l.PlayerAt(2.5f);
  EXPECT_TRUE(l.alert("Z").isPlaying);
  EXPECT_TRUE(l.sound("Z").isPlaying());
  EXPECT_TRUE(GameObject::Find("Z")->GetComponent<StepFader>()->makeVisualSteps);
  EXPECT_TRUE(l.ear("Z").enabled());
  auto pulses = l.Pulses("Z");
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_TRUE(pulses[0]->GetComponent<waveMotor>()->impact);
  EXPECT_EQ(pulses[0]->GetComponent<SpriteRenderer>()->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(pulses[0]->transform.rotation(), 0.f);
  // A child of the zombie: it goes where the zombie goes.
  GameObject::Find("Z")->transform.SetPosition({1, 1});
  EXPECT_EQ(pulses[0]->transform.position().xy(), (Vec2{1, 1}));
}

TEST(ZombieAlert, LeavingTheRangeSilencesItHidesTheEarAndLeavesTheFootprintsOn) {
  Level l(Zombie("Z", 0, true, "markerA"));
  l.PlayerAt(2);
  l.PlayerAt(8);
  EXPECT_FALSE(l.alert("Z").isPlaying);
  EXPECT_FALSE(l.sound("Z").isPlaying());
  // The sound is not only stopped: its volume is brought to zero too.
  EXPECT_EQ(l.sound("Z").volume(), 0.f);
  EXPECT_FALSE(l.ear("Z").enabled());
  // The footprints are only ever switched on by the alert; going out of range does not take them
  // back.
  EXPECT_TRUE(GameObject::Find("Z")->GetComponent<StepFader>()->makeVisualSteps);
}

TEST(ZombieAlert, TheEarFollowsTheZombieUpAndRightShownOrNot) {
  Level l(Zombie("Z", 0, true, "markerA"));
  // The player is out of range, so the ear is hidden, yet it is kept a quarter unit up and right
  // of the zombie: (4, -2) gives (4.25, -1.75).
  GameObject::Find("Z")->transform.SetPosition({4, -2});
  l.t.Step();
  EXPECT_FALSE(l.ear("Z").enabled());
  Vec3 at = l.ear("Z").transform().position();
  EXPECT_NEAR(at.x, 4.25f, 1e-5);
  EXPECT_NEAR(at.y, -1.75f, 1e-5);
}

TEST(ZombieAlert, TheVolumeIsFullWithinHalfAUnitAndSilentAtTheRadiusAndAHalf) {
  Level l(Zombie("Z", 0, false, "markerA"));
  // A wide player: still found with its centre at the radius and a half.
  GameObject::Find("Player")->GetComponent<CircleCollider2D>()->radius = 0.6f;
  struct Case {
    float distance, volume;
  };
  // With a radius of 3 the volume is 1 - (distance - 0.5) / 3, held at 1 when closer. At 2 that is
  // 1 - 1.5 / 3 = 0.5, and at 3.5 it is 0. The wide player matters for the last row: its edge is
  // at 2.9, whereas a circle of 0.3 would end at 3.2 and not be found.
  for (Case c : {Case{0.5f, 1}, Case{0.2f, 1}, Case{2, 0.5f}, Case{3.5f, 0}}) {
    l.PlayerAt(c.distance);
    EXPECT_TRUE(l.alert("Z").isPlaying) << c.distance;
    EXPECT_NEAR(l.sound("Z").volume(), c.volume, 1e-5) << c.distance;
    // Unlike the volume, this distance is not held within limits: at 0.2 it is -0.3.
    EXPECT_NEAR(l.alert("Z").distanceToZombie, c.distance - 0.5f, 1e-5);
  }
}

TEST(ZombieAlert, WithRadiusZeroItStaysQuietEvenWithThePlayerOnIt) {
  Level l(Zombie("Z", 0, true, "markerA"));
  l.alert("Z").SetRadius(0);
  // A click is waiting the whole time; a zombie with radius zero must not use it up.
  l.sonar().playerEcholocate = true;
  l.PlayerAt(0);
  l.t.Step(5);
  EXPECT_FALSE(l.alert("Z").isPlaying);
  EXPECT_FALSE(l.sound("Z").isPlaying());
  EXPECT_TRUE(l.Pulses("Z").empty());
  EXPECT_FALSE(GameObject::Find("Z")->GetComponent<StepFader>()->makeVisualSteps);
  EXPECT_TRUE(l.sonar().playerEcholocate);
  l.alert("Z").SetRadius(2.5f);  // as before a scripted scene ends
  // The player has not moved, so the new radius alone has to wake the zombie in the next frame.
  l.t.Step();
  EXPECT_TRUE(l.alert("Z").isPlaying);
}

TEST(ZombieAlert, ThePulseCountdownGoesOnFromWhereItStoppedAfterAReturnToQuiet) {
  Level l(Zombie("Z", 0, false, "markerA"));
  l.PlayerAt(2);  // the first pulse
  // Pulses come every 2 s, so half a second after the first about 1.5 s are left; the tolerance
  // allows for one frame.
  l.t.StepSeconds(0.5);
  l.PlayerAt(20);
  float left = l.alert("Z").currentTimerLeft;
  EXPECT_NEAR(left, 1.5f, 0.02f);
  l.t.StepSeconds(5);  // the old pulse has gone; the countdown waits
  EXPECT_EQ(l.alert("Z").currentTimerLeft, left);
  l.PlayerAt(2);
  EXPECT_TRUE(l.Pulses("Z").empty());  // no fresh pulse on the way back in
  // Of the 1.5 s left, 1.4 pass without a pulse and the next 0.15 bring it. A countdown restarted
  // on the way back in would need 2 s.
  l.t.StepSeconds(1.4);
  EXPECT_TRUE(l.Pulses("Z").empty());
  l.t.StepSeconds(0.15);
  EXPECT_EQ(l.Pulses("Z").size(), 1u);
}

TEST(ZombieAlert, AClickHeardInRangeSendsTheZombieToThePlayerAndIsSpent) {
  Level l(Zombie("Z", 0, true, "markerA"));
  l.PlayerAt(2.5f);
  l.sonar().playerEcholocate = true;
  l.t.Step();
  // Hearing a click clears the player's flag, so it is answered once.
  EXPECT_FALSE(l.sonar().playerEcholocate);
  EXPECT_TRUE(l.patrol("Z").track);
  // The zombie does not chase the player object: its marker is moved to where the click was heard,
  // and the marker is the agent's target.
  EXPECT_EQ(GameObject::Find("Marker A")->transform.position().xy(), (Vec2{2.5f, 0}));
  EXPECT_EQ(GameObject::Find("Z")->GetComponent<AIDestinationSetter>()->target.get(),
            GameObject::Find("Marker A"));
  // The scene sets this field on ZombieAlert only, so the patrol must have received it from there.
  EXPECT_TRUE(l.patrol("Z").zombieTrackSound);
}

TEST(ZombieAlert, AClickInHearingRangeButOutOfAlertRangeIsNotHeard) {
  Level l(Zombie("Z", 0, true, "markerA"));
  // At 5 the player is inside the hearing radius of 10 but outside the alert radius of 3.
  // Listening happens only during an alert, so the click stays pending.
  l.alert("Z").soundTrackradius = 10;
  l.sonar().playerEcholocate = true;
  l.PlayerAt(5);
  EXPECT_FALSE(l.alert("Z").isPlaying);
  EXPECT_TRUE(l.sonar().playerEcholocate);
  EXPECT_FALSE(l.patrol("Z").track);
}

TEST(ZombieAlert, AClickInAlertRangeButOutOfHearingRangeIsNotHeard) {
  Level l(Zombie("Z", 0, true, "markerA"));
  // The reverse case: 2.5 is within the alert radius but well outside a hearing radius of 1, so
  // the zombie warns but does not set off.
  l.alert("Z").soundTrackradius = 1;
  l.sonar().playerEcholocate = true;
  l.PlayerAt(2.5f);
  EXPECT_TRUE(l.alert("Z").isPlaying);
  EXPECT_TRUE(l.sonar().playerEcholocate);
  EXPECT_FALSE(l.patrol("Z").track);
}

TEST(ZombieAlert, OfTwoListeningZombiesInRangeOnlyTheFirstGoesToTheClick) {
  Level l(Zombie("A", 0, true, "markerA") + Zombie("B", 2, true, "markerB"));
  // The player stands between the two, one unit from each, and both are alerted before the click
  // is made. A, created first, takes the click and clears the flag, so B finds nothing in the same
  // frame.
  l.PlayerAt(1);
  l.sonar().playerEcholocate = true;
  l.t.Step();
  EXPECT_TRUE(l.patrol("A").track);
  EXPECT_FALSE(l.patrol("B").track);
  EXPECT_TRUE(l.alert("B").isPlaying);
  // Still at the origin, where the scene left it, so B's marker was not sent anywhere.
  EXPECT_EQ(GameObject::Find("Marker B")->transform.position().xy(), (Vec2{0, 0}));
}

TEST(ZombieAlert, ABreakHeardInRangeSendsTheZombieToTheBrokenObjectAndIsSpent) {
  Level l(Zombie("Z", 0, true, "markerA"));
  // Having the player in range is what makes the zombie listen; the vase at -2 is then within its
  // hearing radius of 4.
  l.PlayerAt(2.5f);
  l.vase().BreakObject();
  l.t.Step();
  EXPECT_FALSE(l.vase().SoundEmitted());
  EXPECT_TRUE(l.patrol("Z").track);
  // The marker goes to the vase at (-2, 0), not to the player at (2.5, 0) whose presence woke the
  // zombie.
  EXPECT_EQ(GameObject::Find("Marker A")->transform.position().xy(), (Vec2{-2, 0}));
}

TEST(ZombieAlert, ABreakNobodyHearsStaysAudibleUntilAZombieHasThePlayerInRange) {
  Level l(Zombie("Z", 0, true, "markerA"));
  l.vase().BreakObject();
  l.t.StepSeconds(30);  // the player is far away: the zombie is deaf
  EXPECT_TRUE(l.vase().SoundEmitted());
  EXPECT_FALSE(l.patrol("Z").track);
  // The player's arrival only lets the zombie hear; the noise it then answers is the old one, so
  // it goes to the vase.
  l.PlayerAt(2.5f);
  EXPECT_FALSE(l.vase().SoundEmitted());
  EXPECT_TRUE(l.patrol("Z").track);
  EXPECT_EQ(GameObject::Find("Marker A")->transform.position().xy(), (Vec2{-2, 0}));
}

TEST(ZombieAlert, ANonListeningZombieNeverShowsItsEarNorHearsButStillWarns) {
  Level l(Zombie("Z", 0, false, "markerA"));
  l.PlayerAt(1);
  l.sonar().playerEcholocate = true;
  l.vase().BreakObject();
  l.t.StepSeconds(2.1);
  EXPECT_FALSE(l.ear("Z").enabled());
  // Both the click and the break stay pending, so a zombie that does not listen takes nothing from
  // one that does.
  EXPECT_TRUE(l.sonar().playerEcholocate);
  EXPECT_TRUE(l.vase().SoundEmitted());
  EXPECT_FALSE(l.patrol("Z").track);
  // The patrol receives the false value as well, as it does the true one.
  EXPECT_FALSE(l.patrol("Z").zombieTrackSound);
  EXPECT_TRUE(l.sound("Z").isPlaying());
  EXPECT_EQ(l.Pulses("Z").size(), 1u);  // the second, 2 s after the first
}

TEST(ZombieAlert, TheDebugViewDrawsTheAlertRadiusGreenAndTheHearingRadiusYellow) {
  Level l(Zombie("Z", 0, true, "markerA"));
  GameObject* cam = l.t.Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0, 0, -10};
  cam->AddComponent<Camera>();
  // A hearing radius of exactly twice the alert radius makes the expected ratio of widths 2,
  // whatever the camera's scale.
  l.alert("Z").soundTrackradius = 2 * l.alert("Z").radius;
  DebugDraw::SetEnabled(true);
  l.t.Step();
  // The switch is static, so it is turned off again to keep the debug drawing out of later tests.
  DebugDraw::SetEnabled(false);
  // The width, in pixels, of what is drawn in each colour.
  auto width = [&](Color color) {
    // The bounds start inside out, so the first matching vertex sets both. If a colour was not
    // drawn, the width comes out negative, which the check on green catches before the division.
    float lo = 1e9f, hi = -1e9f;
    for (const DrawCommand* c : l.t.world.GetSystem<RenderSystem>()->lastFrame().From("debug"))
      for (const DrawVertex& v : c->vertices)
        if (v.color == color) {
          lo = std::min(lo, v.position.x);
          hi = std::max(hi, v.position.x);
        }
    return hi - lo;
  };
  float green = width({0, 1, 0, 1}), yellow = width({1, 1, 0, 1});
  EXPECT_GT(green, 0);
  EXPECT_NEAR(yellow / green, 2, 0.1);
}

// Zombies missing parts of the template, or with odd listening layers, alert without failing.
TEST(ZombieAlert, MissingPartsAndOddLayersDoNotBreakIt) {
  // Masks of layers by name; the project's layers are read with each test world.
  struct Case {
    const char* what;
    // The outer list holds one entry per mask, the inner one the layers joined into that mask.
    std::vector<std::vector<const char*>> layers;
    bool heard;
  };
  // Only the hearing depends on the layers: the loop expects isPlaying in every row, even with
  // none at all. In the fourth row "wall" wins over "player" within the first mask, so the
  // player's click is missed.
  const Case cases[] = {
      {"no layers", {}, false},
      {"the player's layer alone", {{"player"}}, true},
      {"an empty mask", {{}, {}}, false},
      {"two layers in one mask: the higher counts", {{"player", "wall"}, {"object"}}, false},
      {"breakables first", {{"object"}, {"player"}}, true},
  };
  for (const Case& c : cases) {
    TestWorld t;
    GameObject* p = t.Create("Player");
    p->layer = LayerMask::NameToLayer("player");
    p->AddComponent<CircleCollider2D>()->radius = 0.3f;
    Sonar* sonar = p->AddComponent<Sonar>();
    GameObject* z = t.Create("Bare zombie");  // no sound, ear, patrol, footsteps or pulse template
    z->transform.localPosition = {1, 0};
    auto* alert = z->AddComponent<ZombieAlert>();
    alert->radius = 3;
    alert->soundTrackradius = 3;
    alert->ennemyLayer = "player";
    alert->zombieTrackSound = true;
    for (auto& names : c.layers) {
      uint32_t mask = 0;
      // Turns each name into its layer's bit and joins the bits; an empty list leaves the mask at
      // 0, which selects nothing.
      for (const char* n : names) mask |= 1u << LayerMask::NameToLayer(n);
      // The masks are pushed straight into the field, past the loader's checks, so rows with too
      // few layers or an empty mask can reach the running component.
      alert->soundLayer.masks.push_back(mask);
    }
    sonar->playerEcholocate = true;
    t.Step(3);
    EXPECT_TRUE(alert->isPlaying) << c.what;
    EXPECT_EQ(!sonar->playerEcholocate, c.heard) << c.what;
  }
}

TEST(ZombieAlert, TheListeningLayersAreCheckedWhenTheFileLoads) {
  struct Case {
    const char* layers;
    const char* error;  // empty: accepted
  };
  // The second row gives the player's layer as a number: 16 is the single bit 1 << 4. By the same
  // rule 48 is 16 + 32, two layers, and 0 is none, so both are refused.
  const Case cases[] = {
      {R"(["player", "object"])", ""},
      {R"([16, "object"])", ""},
      {R"(["player"])", "needs at least 2 layers, got 1"},
      {R"(["player", "attic"])", "unknown layer \"attic\""},
      {R"(["player", 48])", "mask 48 must select exactly one layer"},
      {R"(["player", 0])", "mask 0 must select exactly one layer"},
      {R"(["player", true])", "expected a layer name or a one-layer mask number"},
      {R"("player")", "expected an array of layer names"},
  };
  for (const Case& c : cases) {
    TestWorld t;
    std::string error;
    bool ok = t.Load(
        std::string(
            R"({"objects": [{"id": "z", "components": [{"type": "ZombieAlert", "fields": {"soundLayer": )") +
            c.layers + "}}]}]}",
        &error);
    // An empty error text in the table means that the load has to succeed.
    EXPECT_EQ(ok, *c.error == 0) << c.layers << ": " << error;
    if (*c.error) {
      // Only a part of the message is compared, so the loader is free to put the place of the
      // error around it.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else if (ok) {
      // Both accepted rows are dumped as names, so a mask given as a number comes back as the
      // layer's name.
      EXPECT_EQ(t.DumpOf("z")["components"][0]["fields"]["soundLayer"],
                Json::parse(R"(["player", "object"])"));
    }
  }
}

}  // namespace
}  // namespace noctel
