#pragma once
// A small open level for the beacons, the shop and the rewarded videos: the scrambler, the
// analytics managers, the level flow with a next level, the player with its motor, life and
// checkpoint, the status text, the souls display, the beacon counter, the shop and the ad system,
// the death overlay, the defeat panel and a zombie far away. The level is a scene of the list
// ("ShopLevel"), so that a save can load "NextLevel" after it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "level/CheckPoint.h"
#include "level/GameManagement.h"
#include "level/SetBalise.h"
#include "meta/AdSystem.h"
#include "meta/Shop.h"
#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/ServicesConfig.h"
#include "platform/ui/Text.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "support/StatusText.h"
#include "support/TestWorld.h"

namespace noctel::shop_test {

using testing_support::TestWorld;

inline constexpr const char* kLevel = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GameUtilization"}, {"type": "GoogleServices"}]},
  {"id": "encrpt", "prefab": "Encrpt"},
  {"id": "flow", "name": "GameManagement", "components": [{"type": "GameManagement", "fields": {"sceneToLoad": "NextLevel"}}]},
  {"id": "grid", "name": "Grid", "components": [{"type": "AstarPath", "fields": {"width": 20, "depth": 6}}]},
  {"id": "ui", "name": "LevelUI", "components": [{"type": "Canvas"}]},
  {"id": "status", "name": "SystemInfo", "parent": "ui", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [900, 80]}}, {"type": "Text"},
    {"type": "SystemInfoTxt", "fields": {"textToDisplayPrefab": "StatusLine"}},
    {"type": "TextLocaliserUI", "enabled": false}]},
  {"id": "souls", "name": "SoulsQty", "tag": "SoulsQty", "parent": "ui", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "?"}}]},
  {"id": "beacons", "name": "Beacons", "parent": "ui", "components": [{"type": "RectTransform"},
    {"type": "SetBalise", "fields": {"balisePrefab": "Beacon", "baliseNumbText": "count", "systemInfoTxt": "status", "sonarClip": "beacon"}}]},
  {"id": "count", "name": "BeaconCount", "parent": "beacons", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
  {"id": "shop", "name": "Shop", "components": [
    {"type": "Shop", "fields": {"savePrice": 500, "savePriceTxt": "price", "notEnoughSoulsSave": "notice"}},
    {"type": "AdSystem", "fields": {"isTargetPlayStore": true}}]},
  {"id": "price", "name": "SavePrice", "parent": "ui", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
  {"id": "notice", "name": "NotEnoughSouls", "parent": "ui", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "overlay", "name": "DeathOverlay", "tag": "backgroundDie", "parent": "ui",
   "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false, "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": "defeat", "name": "LoosePanel", "tag": "Loose", "parent": "ui", "active": false,
   "components": [{"type": "RectTransform"}]},
  {"id": "swipe", "name": "Swipe", "components": [{"type": "Swipe"}]},
  {"id": "marker", "name": "Destination", "position": [1, 0]},
  {"id": "player", "prefab": "Player", "position": [1, 0, -1],
   "slots": {"destination": "marker", "lost": "defeat"},
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 4}}]},
  {"id": "zombie", "prefab": "Zombie", "name": "Zombie", "position": [18, 5, -1]}
]})";

struct ShopLevel {
  // `stored` runs on the fresh store before the level starts (what earlier play left).
  explicit ShopLevel(const std::function<void()>& stored = {}) {
    Advertisement::Reset();
    ServicesConfig::Reset();
    ProjectSettings::Get().scenes.push_back({"ShopLevel", "shop.json"});
    ProjectSettings::Get().scenes.push_back({"NextLevel", "next.json"});
    t.world.RegisterSceneBuilder("ShopLevel", [this](World&) {
      std::string error;
      EXPECT_TRUE(t.Load(kLevel, &error)) << error;
    });
    t.world.RegisterSceneBuilder("NextLevel", [](World& w) { w.CreateObject("Next level"); });
    Application::SetLanguageCode("en");
    PlayerPrefs::SetString("playerId", "abc");
    if (stored) stored();
    t.world.LoadScene("ShopLevel");
    t.Step();
  }
  ~ShopLevel() { Advertisement::Reset(); }

  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  GameObject& player() { return Named("Player"); }
  SetBalise& beacons() { return *FindObjectOfType<SetBalise>(); }
  Shop& shop() { return *FindObjectOfType<Shop>(); }
  AdSystem& ads() { return *FindObjectOfType<AdSystem>(); }
  CheckPoint& checkPoint() { return *CheckPoint::checkPoint; }
  Life& life() { return *player().GetComponent<Life>(); }

  static void StoreSouls(int n) {
    // The scrambler's table, as the shipped one: a level's Encrpt may not be there yet.
    PlayerPrefs::SetString(KeyName(KeyPref::ssss), Scramble(std::to_string(n)));
  }
  static std::string Scramble(const std::string& digits) {
    static const std::string plain = "0123456789-", code = "qZmRcWtHbJ~";
    std::string out;
    for (char c : digits) out += code[plain.find(c)];
    return out;
  }
  // The stored balance unscrambled; nothing when it is not a number.
  static std::optional<int> StoredSouls() {
    static const std::string plain = "0123456789-", code = "qZmRcWtHbJ~";
    std::string digits;
    for (char c : PlayerPrefs::GetString(KeyName(KeyPref::ssss))) {
      size_t at = code.find(c);
      if (at == std::string::npos) return std::nullopt;
      digits += plain[at];
    }
    if (digits.empty()) return std::nullopt;
    return std::stoi(digits);
  }
  static int StoredBeacons() { return PlayerPrefs::GetInt(KeyName(KeyPref::balise)); }
  std::string Display() { return GameObject::FindWithTag("SoulsQty")->GetComponent<Text>()->text; }
  std::string Counter() { return Named("BeaconCount").GetComponent<Text>()->text; }
  // The purchase and video events sent, in order (the level's own events left out).
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& e : Analytics::ReadLog())
      if (e.name == "BuySave" || e.name == "BuyBeacons" || e.name == "AdGetMore" ||
          e.name == "AdGetSouls")
        out.push_back(e.name);
    return out;
  }
  std::vector<std::string> PlacedBeacons() {
    std::vector<std::string> out;
    for (auto& go : t.world.objects())
      if (go && go->name == "Beacon" && !go->destroying()) {
        Vec3 p = go->transform.position();
        out.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z));
      }
    return out;
  }
  // The rising status lines, oldest first.
  std::vector<std::string> StatusLines() {
    return testing_support::StatusLinesOf(Named("SystemInfo"));
  }
  // Puts the player somewhere at once, the destination marker with it.
  void Put(Vec2 at) {
    player().transform.SetPosition({at.x, at.y, -1});
    Named("Destination").transform.SetPosition({at.x, at.y, 0});
    Physics2D::SyncTransforms();
    t.Step();
  }
  // The zombie walks into the player and leaves; the player is dead.
  void Die() {
    GameObject& zombie = Named("Zombie");
    zombie.transform.SetPosition(
        {player().transform.position().x + 0.3f, player().transform.position().y, -1});
    Physics2D::SyncTransforms();
    t.Step();
    zombie.transform.SetPosition({18, 5, -1});
    Physics2D::SyncTransforms();
    t.Step();
  }

  TestWorld t;
};

}  // namespace noctel::shop_test
