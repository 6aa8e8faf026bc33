// Parchments: the read button follows the range; a reading turns the page, fades the braille
// and types the writing out about 1.3 s after the tap, never the text of an earlier reading.
#include <gtest/gtest.h>

#include "LootKit.h"
#include "level/ObjRead.h"
#include "level/Parchment.h"
#include "platform/audio/AudioSystem.h"
#include "ui/LocalizationSystem.h"

namespace noctel::loot_test {
namespace {

// The two letters lie 6 apart and each is read within 1.2, so at x = 2 the player is 1 from East
// and 5 from West, and at x = 0 it reaches neither. The reader's own letterId differs from both
// letters' ids, so text taken from that field would fail the prefix checks.
const char* kReading = R"(
  {"id": "reader", "name": "ParchmentReader",
   "components": [{"type": "AudioSource", "fields": {"playOnAwake": false, "spatial": false}},
                  {"type": "MenuNav", "fields": {"panelToOpen": ["panel"]}},
                  {"type": "Parchment", "fields": {"txtLabel": "text", "brailleImg": "braille", "revealClip": "braille",
                                                   "turnPageClip": "page_turn", "letterId": "Parchment5_id"}}]},
  {"id": "panel", "name": "ParchmentPanel", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "braille", "parent": "panel", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
  {"id": "text", "parent": "panel",
   "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "Typewriter", "fields": {"charactersPerSecond": 30}},
                  {"type": "TextLocaliserUI", "enabled": false}]},
  {"id": "east", "name": "East", "position": [3, 0],
   "components": [{"type": "ObjRead", "fields": {"openActionPanel": "eastPanel", "letterId": "Parchment1_id", "radius": 1.2,
                                                 "saviorLayer": "player"}}]},
  {"id": "eastPanel", "name": "EastPanel", "active": false},
  {"id": "west", "name": "West", "position": [-3, 0],
   "components": [{"type": "ObjRead", "fields": {"openActionPanel": "westPanel", "letterId": "Parchment3_id", "radius": 1.2,
                                                 "saviorLayer": "player"}}]},
  {"id": "westPanel", "name": "WestPanel", "active": false})";

// Holds one loaded world per instance. `reader` points into the world that `t` owns, so it must
// not outlive this struct.
struct Reading {
  Reading() {
    Application::SetLanguageCode("en");
    LocalizationSystem::Reset();
    EXPECT_TRUE(t.Load(Scene(kReading)));
    t.Step();
    reader = FindObjectOfType<Parchment>();
  }
  ObjRead* Named(const char* name) { return GameObject::Find(name)->GetComponent<ObjRead>(); }
  // Walks the object list so that a hidden panel is still found; an unknown name gives false. It
  // reads the object's own flag and ignores its parents.
  bool Active(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go->activeSelf();
    return false;
  }
  std::string Shown() { return reader->txtLabel->text; }
  // 0 is braille fully shown, 1 is fully faded.
  float Fade() { return reader->parchmentBrailleMat()->GetFloat("_FadeAmount"); }
  // Counts plays since the world was loaded, not since the last call.
  int OneShots(const std::string& clip) {
    int n = 0;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      n += r.clip == clip;
    return n;
  }
  static std::string English(const char* key) {
    return LocalizationSystem::GetLocalisedValue(key).value_or("?");
  }

  TestWorld t;
  Parchment* reader = nullptr;
};

// An empty prefix matches, so frames before any writing pass. A prefix longer than `s` does not
// match.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(Parchments, TheReadButtonFollowsTheRangeAndOutOfRangeATapDoesNothing) {
  Reading r;
  // The first entry spells out the tuple type, which the plain braces after it take on.
  for (auto [x, east, west] :
       {std::tuple{2.f, true, false}, {0.f, false, false}, {-2.f, false, true}}) {
    PutPlayer(r.t, {x, 0});
    EXPECT_EQ(r.Active("EastPanel"), east) << x;
    EXPECT_EQ(r.Active("WestPanel"), west) << x;
  }
  // The loop left the player at x = -2, 5 away from East and so beyond its 1.2.
  r.Named("East")->OpenParchment();
  r.t.Step();
  EXPECT_FALSE(r.Active("ParchmentPanel"));
  EXPECT_EQ(r.OneShots("page_turn"), 0);
  EXPECT_FALSE(r.Named("East")->parchmentOpened);
}

TEST(Parchments, ThePageTurnsTheBrailleFadesAndTheWritingTypesOutAfterAboutOnePointThreeSeconds) {
  Reading r;
  PutPlayer(r.t, {2, 0});
  r.Named("East")->OpenParchment();
  // No step has run since the tap: the panel, the page sound and the cleared text must come from
  // the call itself.
  EXPECT_TRUE(r.Active("ParchmentPanel"));
  EXPECT_EQ(r.OneShots("page_turn"), 1);
  EXPECT_EQ(r.Shown(), "");
  EXPECT_EQ(r.Fade(), 0);
  const std::string text = Reading::English("Parchment1_id");
  // -1 means not seen yet; an event that never comes keeps it and fails the range checks below.
  double firstWriting = -1, fadeStarts = -1, fadeEnds = -1;
  // 300 frames are 5 s, enough to pass the end of the fade near 3.9 s.
  for (int frame = 1; frame <= 5 * 60; ++frame) {
    r.t.Step();
    const double at = frame / 60.0;
    ASSERT_TRUE(StartsWith(text, r.Shown())) << at << ": " << r.Shown();
    if (firstWriting < 0 && !r.Shown().empty()) firstWriting = at;
    if (fadeStarts < 0 && r.Fade() > 0) fadeStarts = at;
    if (fadeEnds < 0 && r.Fade() >= 1) fadeEnds = at;
  }
  // 0.07 s allows about four frames either way.
  EXPECT_NEAR(firstWriting, 1.3, 0.07);
  EXPECT_NEAR(fadeStarts, 0.4, 0.05);
  EXPECT_NEAR(fadeEnds, 3.9, 0.07);
  EXPECT_EQ(r.OneShots("braille"), 1);
}

// A second reading, while the first still runs or after it, shows only its own text and starts
// its braille fully shown.
TEST(Parchments, ASecondReadingNeverShowsTheFirstOnesText) {
  // The second tap falls before the first writing starts, just after its first letters, and late
  // in its fade. PutPlayer adds one frame to each gap.
  for (double gap : {0.8, 1.35, 3.0}) {
    SCOPED_TRACE(gap);
    Reading r;
    PutPlayer(r.t, {2, 0});
    r.Named("East")->OpenParchment();
    r.t.StepSeconds(gap);
    PutPlayer(r.t, {-2, 0});
    r.Named("West")->OpenParchment();
    EXPECT_EQ(r.Shown(), "");
    EXPECT_EQ(r.Fade(), 0);
    const std::string text = Reading::English("Parchment3_id");
    double firstWriting = -1;
    // With the 0.8 gap, a first writing left running would appear about 0.48 s into this loop and
    // fail the prefix check.
    for (int frame = 1; frame <= 4 * 60; ++frame) {
      r.t.Step();
      const double at = frame / 60.0;
      ASSERT_TRUE(StartsWith(text, r.Shown())) << at << ": " << r.Shown();
      // The new fade starts near 0.4 s, so a rise in the first 22 frames could only come from the
      // earlier reading's fade.
      if (at < 0.38) {
        ASSERT_EQ(r.Fade(), 0) << at;
      }
      if (firstWriting < 0 && !r.Shown().empty()) firstWriting = at;
    }
    EXPECT_NEAR(firstWriting, 1.3, 0.07);
  }
}

}  // namespace
}  // namespace noctel::loot_test
