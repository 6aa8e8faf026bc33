#include "level/CheckPoint.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/physics/Collider2D.h"
#include "player/PlayerMotor.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(CheckPoint)

Ref<CheckPoint> CheckPoint::checkPoint;

namespace {

// The person's path target now. Read from the person's own setter, so that it does not matter
// whether the person's SaveAlert has started yet.
Ref<GameObject> TargetOf(const GameObject& person) {
  const auto* setter = person.GetComponent<AIDestinationSetter>();
  return setter ? setter->target : Ref<GameObject>{};
}

}  // namespace

void CheckPoint::Awake() { RegisterSharedInstance(checkPoint, this, "CheckPoint is destroyed"); }

void CheckPoint::Start() {
  checkPos = transform().position().xy();
  systemInfoTxt_ = FindObjectOfType<SystemInfoTxt>();
  allPersonToSave.clear();
  personToSave.clear();
  for (SaveAlert* alert : FindObjectsOfType<SaveAlert>()) {
    allPersonToSave.emplace_back(alert);
    GameObject& person = alert->gameObject();
    KeyToCollect record;
    record.keyPerson = &person;
    record.playerTarget = TargetOf(person);
    record.personPos = person.transform.position();
    personToSave.push_back(record);
  }
}

SystemInfoTxt* CheckPoint::StatusText() {
  // A status text made after the level's start is still found, once.
  if (!systemInfoTxt_) systemInfoTxt_ = FindObjectOfType<SystemInfoTxt>();
  return systemInfoTxt_.get();
}

std::string CheckPoint::AreaNameKey(const std::string& areaName) {
  std::string key = "Checkpoint";
  for (char c : areaName)
    if (c != ' ') key += c;
  return key + "_id";
}

void CheckPoint::OnTriggerEnter2D(Collider2D& other) {
  GameObject& area = other.gameObject();
  if (!area.CompareTag(kAreaTag)) return;
  checkPos = area.transform.position().xy();
  if (SystemInfoTxt* status = StatusText())
    status->UpdateText(TextLocaliserUI::Localised(AreaNameKey(area.name), area.name));
  Debug::Log("CheckPoint");
}

void CheckPoint::SetCheckPoint() {
  const PlayerMotor* motor = PlayerMotor::playerMotor.get();
  const GameObject* player = motor && motor->player ? motor->player.get() : &gameObject();
  checkPos = player->transform.position().xy();
  if (SystemInfoTxt* status = StatusText()) {
    auto* localiser = status->GetComponentInChildren<TextLocaliserUI>(true);
    std::optional<std::string> text =
        localiser ? localiser->TranslateDynamically(kMessageKey) : std::nullopt;
    // Without a translation there is nothing worth showing: the key itself would mean nothing.
    if (text && !text->empty()) status->UpdateText(*text);
  }
  for (KeyToCollect& record : personToSave) {
    if (!record.keyPerson) continue;  // the person's object is gone
    record.personPos = record.keyPerson->transform.position();
    record.playerTarget = TargetOf(*record.keyPerson);
  }
}

}  // namespace noctel
