#include "core/PlayerPrefSave.h"

#include "core/KeyPref.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SharedInstance.h"

namespace noctel {

NOCTEL_REGISTER(PlayerPrefSave)

Ref<PlayerPrefSave> PlayerPrefSave::playerPrefSave;

void PlayerPrefSave::Awake() {
  if (RegisterSharedInstance(playerPrefSave, this)) DontDestroyOnLoad(&gameObject());
}

void PlayerPrefSave::Start() {
  if (testMode) PlayerPrefs::DeleteKey(KeyName(KeyPref::level));
  authMode = PlayerPrefs::GetString(KeyName(KeyPref::authMethod));
}

void PlayerPrefSave::Update() {
  if (!eraseAll) return;
  eraseAll = false;
  PlayerPrefs::DeleteAll();
}

void PlayerPrefSave::SaveStringPref(const std::string& keyPref_i, const std::string& keyValue_i) {
  PlayerPrefs::SetString(keyPref_i, keyValue_i);
  Debug::Log(keyPref_i + ": " + PlayerPrefs::GetString(keyPref_i));
}

void PlayerPrefSave::SaveIntPref(const std::string& keyPref_i, int keyValue_i) {
  PlayerPrefs::SetInt(keyPref_i, keyValue_i);
  Debug::Log(std::to_string(PlayerPrefs::GetInt(keyPref_i)));
}

}  // namespace noctel
