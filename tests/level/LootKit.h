#pragma once
// A small level for the loot: the scrambler, a player that trigger areas and range tests notice,
// the souls display, and readers of dumped fields.
#include <nlohmann/json.hpp>
#include <string>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "platform/PlayerPrefs.h"
#include "support/TestWorld.h"

namespace noctel::loot_test {

using testing_support::TestWorld;

// The player starts at (0, 0); `extra` adds objects to the scene.
inline std::string Scene(const std::string& extra) {
  return R"({"objects": [
  {"id": "encrpt", "prefab": "Encrpt"},
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player",
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]},
  {"id": "display", "name": "SoulsQty", "tag": "SoulsQty", "components": [{"type": "Text", "fields": {"text": "?"}}]})" +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

inline void PutPlayer(TestWorld& t, Vec2 at) {
  GameObject::Find("Player")->transform.SetPosition({at.x, at.y, 0});
  t.Step();  // the physics sees the player where it now stands
}

inline std::string StoredSouls() {
  return Encrpt::encrpt->DecryptC(PlayerPrefs::GetString(KeyName(KeyPref::ssss)));
}
inline void StoreSouls(int n) {
  PlayerPrefs::SetString(KeyName(KeyPref::ssss), Encrpt::encrpt->EncrptN(n));
}

inline Json FieldsOf(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}

}  // namespace noctel::loot_test
