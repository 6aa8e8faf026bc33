#include "level/GameManagement.h"

#include <algorithm>

#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "level/CheckPoint.h"
#include "meta/GameUtilization.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"
#include "platform/SharedInstance.h"
#include "platform/World.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/ui/Image.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "player/Swipe.h"
#include "senses/SaveAlert.h"
#include "ui/SystemInfoTxt.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(GameManagement)

Ref<GameManagement> GameManagement::gameManagement;

namespace {

std::string TextForm(const GameObject* go) {
  return go ? go->name + " (GameObject)" : std::string("null");
}

GameObject* PlayerObject(PlayerMotor* motor) {
  if (!motor) return nullptr;
  return motor->player ? motor->player.get() : &motor->gameObject();
}

Vec3 Flat(Vec2 p) { return {p.x, p.y, 0}; }

// The person stays where it is put instead of walking after the player (or back to where it
// was going).
void StopFollowing(GameObject& person) {
  if (auto* setter = person.GetComponent<AIDestinationSetter>()) setter->target = &person;
}

// The people sent back no longer walk with the player, so they no longer count for the doors and
// the exit: each must be reached again, and thanks the player again. People already delivered at
// the exit stay counted.
void ForgetPeopleLeftBehind(PlayerMotor& motor) {
  std::vector<const GameObject*> leftBehind;
  for (const KeyToCollect& s : motor.personSaved)
    if (!s.keyUsed && s.keyPerson) leftBehind.push_back(s.keyPerson.get());
  std::erase_if(motor.personSaved, [](const KeyToCollect& s) { return !s.keyUsed; });
  for (SaveAlert* alert : FindObjectsOfType<SaveAlert>())
    if (std::ranges::find(leftBehind, &alert->gameObject()) != leftBehind.end())
      alert->personAdd = false;
}

}  // namespace

void GameManagement::Awake() { RegisterSharedInstance(gameManagement, this); }

void GameManagement::Start() {
  Debug::Log("Player :" + TextForm(PlayerObject(PlayerMotor::playerMotor.get())));
}

std::vector<Life*> GameManagement::Revive() {
  std::vector<Life*> revived;
  for (Life* life : FindObjectsOfType<Life>()) {
    // A death still under way would otherwise end later on the living: the defeat panel over a
    // player back in play, or a revived person silenced.
    life->StopAllCoroutines();
    if (life->dead) revived.push_back(life);
    life->dead = false;
  }
  return revived;
}

void GameManagement::HideDefeat() {
  if (GameObject* defeat = GameObject::FindWithTag("Loose")) defeat->SetActive(false);
  if (GameObject* overlay = GameObject::FindWithTag("backgroundDie"))
    if (auto* image = overlay->GetComponent<Image>()) image->SetEnabled(false);
}

void GameManagement::RestartLvl() {
  // The reload brings everything back as designed: the player alive at the start, the people
  // where they began, the panel closed and swipes on. Nothing is revived or moved before it,
  // since a zombie walking past the start could then kill the player, and count the death, in
  // the frame that waits for the reload.
  const Scene& level = SceneManager::GetActiveScene();
  const int index = level.buildIndex;
  const std::string name = level.name;  // the load ends this scene
  World* world = World::current();
  const uint64_t loads = world ? world->sceneLoadCount() : 0;
  // A level made outside the scene list has no build index; it is reloaded by its name.
  if (index >= 0)
    SceneManager::LoadScene(index);
  else
    SceneManager::LoadScene(name);
  if (!world || world->sceneLoadCount() != loads) return;  // reloaded at once: this level is gone
  // Only a reload on its way closes the defeat panel: a level that cannot be reloaded keeps it.
  if (world->hasPendingLoad()) HideDefeat();
}

void GameManagement::GoToCheckPoint() {
  CheckPoint* checkPoint = CheckPoint::checkPoint.get();
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  // A level without a checkpoint returns the player to the start, as an unmoved checkpoint would.
  const Vec3 back = Flat(checkPoint ? checkPoint->checkPos : motor ? motor->startPos : Vec2{});
  if (motor && motor->destination) motor->destination->transform.SetPosition(back);
  if (GameObject* player = PlayerObject(motor)) player->transform.SetPosition(back);
  const std::vector<Life*> revived = Revive();
  for (SaveAlert* alert : FindObjectsOfType<SaveAlert>()) {
    alert->SetEnabled(true);
    // A person back to life calls again: its death had silenced it for good, and a person who
    // can never be reached again could never open the doors it is needed for.
    if (alert->life && std::ranges::find(revived, alert->life.get()) != revived.end())
      alert->SetCanDetect(true);
  }
  if (checkPoint)
    for (KeyToCollect& record : checkPoint->personToSave) {
      if (record.keyUsed || !record.keyPerson) continue;
      record.keyPerson->transform.SetPosition(record.personPos);
      StopFollowing(*record.keyPerson);
    }
  if (motor) ForgetPeopleLeftBehind(*motor);
  HideDefeat();
  if (auto* swipe = FindObjectOfType<Swipe>()) swipe->SetEnabled(true);
  if (GameUtilization* analytics = GameUtilization::gameUtilization.get())
    analytics->EventGoToCheckPoint_AnalyticsFB(SceneManager::GetActiveScene().name);
  Debug::Log("Go to Check Point");
}

bool GameManagement::HasSceneToLoad() const {
  return !sceneToLoad.empty() && ProjectSettings::Get().SceneIndex(sceneToLoad) >= 0;
}

bool GameManagement::RefuseUnknownScene(const char* operation) const {
  if (HasSceneToLoad()) return false;
  Debug::LogError(std::string("GameManagement: ") + operation + ": no scene \"" + sceneToLoad +
                  "\" in the scene list; nothing stored or loaded");
  return true;
}

void GameManagement::SaveAndLoadScene() {
  // Storing a scene that cannot be loaded would leave the continue button pointing nowhere.
  if (RefuseUnknownScene("SaveAndLoadScene")) return;
  const std::string next = sceneToLoad;  // a load may end this component
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::level), next);
  World* world = World::current();
  const uint64_t loads = world ? world->sceneLoadCount() : 0;
  SceneManager::LoadScene(next);
  if (world && world->sceneLoadCount() != loads) return;  // loaded at once: this level is gone
  if (auto* status = FindObjectOfType<SystemInfoTxt>())
    status->UpdateText(TextLocaliserUI::Localised(kSavedKey, kSavedText));
}

void GameManagement::LoadScene() {
  if (RefuseUnknownScene("LoadScene")) return;
  const std::string next = sceneToLoad;
  SceneManager::LoadScene(next);
}

}  // namespace noctel
