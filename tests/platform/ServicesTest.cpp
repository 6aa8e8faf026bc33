// The services object: whatever one run leaves in the process-wide state, the next run starts
// from the start state, and a services object made inside another leaves the outer one's alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Screen.h"
#include "platform/services/Ads.h"
#include "ui/LocalizationSystem.h"

namespace noctel {
namespace {

// Pairs a change to one piece of global state with a check that it is back at its default, and
// runs both against the lifetime of a Services object. The first test makes the change under one
// Services and checks under the next, so a new kind of state is covered by adding an entry to the
// table. The second test nests one Services in another and checks the outer one's values.
struct Piece {
  std::string name;
  std::function<void()> change;   // what a run might leave behind
  std::function<bool()> atStart;  // the state a fresh run expects
};

// The table is built before the first Services exists, which works because its lambdas capture
// nothing and touch the state only when called.
std::vector<Piece> Pieces() {
  return {
      {"screen size", [] { Screen::SetSize(1366, 768); },
       [] { return Screen::width() == Screen::kDefaultWidth; }},
      {"debug view", [] { DebugDraw::SetEnabled(true); }, [] { return !DebugDraw::enabled(); }},
      {"sound device", [] { AudioSystem::UseHeadless(false); },
       [] { return AudioSystem::headlessRequested(); }},
      {"queries and triggers", [] { Physics2D::queriesHitTriggers = false; },
       [] { return Physics2D::queriesHitTriggers; }},
      {"platform", [] { Application::SetPlatform(RuntimePlatform::IPhone); },
       [] { return Application::platform() == RuntimePlatform::Desktop; }},
      {"localised texts",
       [] {
         LocalizationSystem::language = LocalizationSystem::Language::Korean;
         LocalizationSystem::isInit = true;
       },
       [] {
         return LocalizationSystem::language == LocalizationSystem::Language::English &&
                !LocalizationSystem::isInit;
       }},
      {"log capture",
       [] { Debug::SetStdout(false), Debug::StartCapture(), Debug::Log("left over"); },
       [] { return Debug::Captured().empty(); }},
      {"scene list", [] { ProjectSettings::Load(Application::assetsDir() / "project.json"); },
       [] { return ProjectSettings::Get().scenes.empty(); }},
      {"random numbers",
       [] {
         Random::InitState(99);
         Random::NextU64();
       },
       [] {
         // The generator's state is compared through what it draws: the first number of the fresh
         // run must equal the first one after seeding with 0. This check itself reseeds the
         // generator.
         const uint64_t drawn = Random::NextU64();
         Random::InitState(0);
         return drawn == Random::NextU64();
       }},
      {"active scene without a world", [] { SceneManager::GetActiveScene().name = "Lvl9"; },
       [] { return SceneManager::GetActiveScene().name.empty(); }},
  };
}

TEST(ProcessWideState, ARunStartsFromTheStartStateWhateverTheLastOneLeft) {
  for (const Piece& piece : Pieces()) {
    {
      // The block ends this run before the next is made, so the two follow each other and do not
      // nest.
      Services run;
      piece.change();
    }
    Services next;
    EXPECT_TRUE(piece.atStart()) << piece.name;
  }
}

TEST(ProcessWideState, OneMadeInsideAnotherLeavesItsStateAlone) {
  Services outer;
  Screen::SetSize(800, 600);
  { Services inner; }
  // Checked after the inner object is gone, so both its making and its ending must have left the
  // width of 800 in place.
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_TRUE(Services::active());
}

}  // namespace
}  // namespace noctel
