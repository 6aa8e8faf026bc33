// A pressed button is heard, on the managers that outlive the scene it leaves.
#include <gtest/gtest.h>

#include "core/KeyPref.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

TEST(ButtonSound, APressPlaysTheButtonClipOnceEvenAsTheSceneChanges) {
  TestWorld t;
  // Written before the Loader scene loads, so that the scene starts with the value already in
  // place.
  PlayerPrefs::SetInt(KeyName(KeyPref::newPlayer), 1);
  t.world.LoadScene("Loader");
  t.StepSeconds(0.5);
  HeadlessMixer& mixer = *t.world.GetSystem<AudioSystem>()->recorder();
  // Counts afresh from the recorder at each call: a record adds 1 when its clip is "button" and 0
  // otherwise.
  auto buttonShots = [&] {
    int n = 0;
    for (const MixerRecord& r : mixer.RecordsOf(MixerOp::OneShot)) n += r.clip == "button";
    return n;
  };
  ASSERT_EQ(buttonShots(), 0);

  Button* menu = GameObject::Find("MenuButton")->GetComponent<Button>();
  menu->interactable = false;
  EXPECT_FALSE(menu->Press());
  EXPECT_EQ(buttonShots(), 0) << "a refused press is silent";
  menu->interactable = true;
  ASSERT_TRUE(menu->Press());
  t.StepSeconds(0.2);
  EXPECT_EQ(t.world.activeScene().name, "Menu");
  EXPECT_EQ(buttonShots(), 1);
  // With the single button shot checked above, the loop leaves exactly that shot's voice here.
  int voice = 0;
  for (const MixerRecord& r : mixer.RecordsOf(MixerOp::OneShot))
    if (r.clip == "button") voice = r.voice;
  // Other voices may be stopped by the scene change; only a Stop record carrying the button's
  // voice fails the test.
  for (const MixerRecord& r : mixer.RecordsOf(MixerOp::Stop))
    EXPECT_NE(r.voice, voice) << "the load cut the sound";
}

}  // namespace
}  // namespace noctel
