#pragma once
// The one door through which the game writes its stored settings: each write is read back and
// logged. Reads go to PlayerPrefs directly.
#include <string>

#include "platform/Reflection.h"

namespace noctel {

class PlayerPrefSave : public Component {
  NOCTEL_COMPONENT(PlayerPrefSave)
 public:
  static Ref<PlayerPrefSave> playerPrefSave;

  bool testMode = false;  // development: forget the saved level at start
  std::string authMode;   // "authMethod" as read at start
  bool eraseAll = false;  // development: empty the whole store on the next frame

  // Neither depends on the instance, so they are static and called as PlayerPrefSave::SaveIntPref:
  // a scene without the manager (a level started on its own) still stores its progress.
  static void SaveStringPref(const std::string& keyPref_i, const std::string& keyValue_i);
  static void SaveIntPref(const std::string& keyPref_i, int keyValue_i);

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<PlayerPrefSave>& t) {
    t.Field("testMode", &PlayerPrefSave::testMode)
        .Field("authMode", &PlayerPrefSave::authMode)
        .Field("eraseAll", &PlayerPrefSave::eraseAll);
  }
};

}  // namespace noctel
