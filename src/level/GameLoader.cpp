#include "level/GameLoader.h"

#include <limits>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "meta/Achievement.h"
#include "meta/OnBoarding.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(GameLoader)

namespace {

// The mark, kept across scene loads, that this run's start has been counted.
constexpr const char* kStartCounted = "StartCounted";

// A return to the loader from the menu is no start of the game: counted again, it would add a
// start, send the fidelity events and, on a first run, greet a new player "welcome back".
bool FirstLoaderOfTheRun() {
  World* world = World::current();
  if (!world) return true;
  for (auto& go : world->objects())
    if (go && go->name == kStartCounted && !go->destroying()) return false;
  DontDestroyOnLoad(world->CreateObject(kStartCounted));
  return true;
}

}  // namespace

void GameLoader::Start() {
  gameVersion = Application::version();
  const int starts = PlayerPrefs::GetInt(KeyName(KeyPref::newPlayer));
  // A count stored as a text is a returning player whose count could not be read.
  const bool unreadable =
      PlayerPrefs::KindOf(KeyName(KeyPref::newPlayer)) == PlayerPrefs::Kind::String;
  if (!FirstLoaderOfTheRun()) {
    playerID = PlayerPrefs::GetString(KeyName(KeyPref::playerId));
  } else if (starts <= 0 && !unreadable) {
    if (earphones) earphones->SetActive(true);
    // Heard before anyone could turn speaking on; the question's answer may come in the level.
    Speech::SpeakAlways("Earphones_id");
    Speech::AskOnFirstStart();
    if (newGameOnFirstRun) StartCoroutine(DisplayAndStart());
    if (letters.empty())
      Debug::LogError("GameLoader has no letters: the player identifier is not made");
    else
      PlayerPrefSave::SaveStringPref(KeyName(KeyPref::playerId), DrawPlayerId());
    PlayerPrefSave::SaveIntPref(KeyName(KeyPref::newPlayer), 1);
    Achievement::UnlockNoctelAchievement(QuestName::TheBeginning);
    if (OnBoarding* onBoarding = OnBoarding::onBoarding.get()) {
      onBoarding->EventStepStory_AnalyticsFB(SceneManager::GetActiveScene().name,
                                             "New user-" + gameVersion, "start");
      onBoarding->EventFirstOpen_AnalyticsFB();
    }
  } else {
    // The count stops at its ceiling rather than wrapping round to a "first run".
    const int n = starts == std::numeric_limits<int>::max() ? starts : starts + 1;
    PlayerPrefSave::SaveIntPref(KeyName(KeyPref::newPlayer), n);
    Debug::Log("connection numb:" + std::to_string(n));
    if (OnBoarding* onBoarding = OnBoarding::onBoarding.get()) {
      onBoarding->Event_PlayerFidelity(n);
      onBoarding->Event_GetTimeBetweenGameSession(n);
    }
    playerID = PlayerPrefs::GetString(KeyName(KeyPref::playerId));
    Achievement::UnlockNoctelAchievement(QuestName::WelcomeBack);
  }
  sceneToLoad = PlayerPrefs::GetString(KeyName(KeyPref::level));
  if (sceneToLoad.empty() && buttonContinue) buttonContinue->gameObject().SetActive(false);
  if (!Speech::Asking()) Speech::SpeakChoices();
  Debug::Log("Souls player :" + PlayerPrefs::GetString(KeyName(KeyPref::ssss)));
}

std::string GameLoader::DrawPlayerId() const {
  std::string id;
  for (int i = 0; i < 3; ++i)
    id += letters[static_cast<size_t>(Random::Range(0, static_cast<int>(letters.size())))];
  return id;
}

Routine GameLoader::DisplayAndStart() {
  co_await Countdown(2.f);
  if (GameLoader* loader = FindObjectOfType<GameLoader>()) loader->StartNewGame();
}

void GameLoader::LoadMenu() { SceneManager::LoadScene(menuScene); }

void GameLoader::StartNewGame() {
  Debug::Log("Load The Scene");
  // The load is asked for last: one asked for outside a frame happens at once and takes this
  // loader with it, and the level must find its new game already stored.
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::level), lvl1);
  PlayerPrefSave::SaveIntPref(KeyName(KeyPref::balise), 3);
  if (Encrpt* encrpt = Encrpt::encrpt.get()) {
    const std::string s = encrpt->EncrptN(1000);
    Debug::Log("souls " + s);
    PlayerPrefSave::SaveStringPref(KeyName(KeyPref::ssss), s);
  } else {
    Debug::LogError("No Encrpt in this scene: the new game's souls are not stored");
  }
  SceneManager::LoadScene(lvl1);
}

void GameLoader::AskNewGame() {
  if (!PlayerPrefs::GetString(KeyName(KeyPref::level)).empty() && newGameConfirm) {
    newGameConfirm->SetActive(true);
    return;
  }
  StartNewGame();
}

void GameLoader::LoadTheLevel() { SceneManager::LoadScene(sceneToLoad); }

}  // namespace noctel
