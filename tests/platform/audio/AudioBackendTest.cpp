// The real mixer: SDL_mixer on SDL's dummy audio driver keeps game time like the recording mixer,
// and a machine without a usable device falls back to recording without failing.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScopedEnv;
using testing_support::TestWorld;

struct RealSound {
  RealSound() { AudioSystem::UseHeadless(false); }
  ~RealSound() { AudioSystem::UseHeadless(true); }
};

TEST(AudioBackend, SdlMixerPlaysAndKeepsGameTime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RealSound real;
  TestWorld t;
  auto* sys = t.world.GetSystem<AudioSystem>();
  ASSERT_FALSE(sys->isHeadless());
  EXPECT_EQ(sys->recorder(), nullptr);
  GameObject* cam = t.Create("cam");
  cam->tag = "MainCamera";
  auto* s = t.Create("Player")->AddComponent<AudioSource>();
  s->clip = {"click"};
  s->transform().localPosition = {2, 0, 0};
  s->Play();
  // More voices than the mixer starts with: it takes more channels rather than cutting any.
  for (int i = 0; i < 40; ++i) s->PlayOneShot(AssetRef<AudioClip>{"echo"}, 0.5f);
  EXPECT_EQ(s->playingOneShots(), 40);
  t.Step(5, 0.02);
  EXPECT_TRUE(s->isPlaying());
  t.Step(1, 0.02);
  EXPECT_FALSE(s->isPlaying()) << "the click's 0.12 s are over by game time";
  s->SetVolume(0.2f);
  t.world.ApplicationPause(true);
  t.world.ApplicationPause(false);
  s->Stop();
  EXPECT_EQ(s->playingOneShots(), 0);
}

TEST(AudioBackend, WithoutAUsableDeviceTheWorldRecordsInstead) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  RealSound real;
  TestWorld t;
  auto* sys = t.world.GetSystem<AudioSystem>();
  ASSERT_TRUE(sys->isHeadless());
  auto* s = t.Create("Player")->AddComponent<AudioSource>();
  s->clip = {"click"};
  s->Play();
  ASSERT_NE(sys->recorder(), nullptr);
  EXPECT_EQ(sys->recorder()->RecordsOf(MixerOp::Play).size(), 1u);
  EXPECT_TRUE(t.LogLines().empty()) << "falling back is not the game's business";
}

}  // namespace
}  // namespace noctel
