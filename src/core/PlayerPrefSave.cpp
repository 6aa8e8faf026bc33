/*
 * Guards and echoes writes to the settings store. Both save methods first ask KeptAsStored whether
 * the key already holds the other kind of value and, if so, return without writing; otherwise they
 * set the value and log what the store then gives back. The component itself claims the shared
 * slot and applies the development switches.
 */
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
  // Cleared before the wipe, so one tick of the box empties the store once instead of on every
  // frame.
  eraseAll = false;
  PlayerPrefs::DeleteAll();
}

namespace {
// A value of the other kind is one the game could not read: it is kept for the player to mend.
bool KeptAsStored(const std::string& key, PlayerPrefs::Kind wanted) {
  auto kind = PlayerPrefs::KindOf(key);
  // A key without a stored kind passes, so first writes succeed; SaveIntPref on a key holding a
  // text is refused.
  if (!kind || *kind == wanted) return false;
  Debug::LogError("store key \"" + key + "\" holds " +
                  (*kind == PlayerPrefs::Kind::Int ? "a whole number" : "a text") +
                  " the game cannot read; it is not overwritten");
  return true;
}
}  // namespace

void PlayerPrefSave::SaveStringPref(const std::string& keyPref_i, const std::string& keyValue_i) {
  if (KeptAsStored(keyPref_i, PlayerPrefs::Kind::String)) return;
  PlayerPrefs::SetString(keyPref_i, keyValue_i);
  Debug::Log(keyPref_i + ": " + PlayerPrefs::GetString(keyPref_i));
}

void PlayerPrefSave::SaveIntPref(const std::string& keyPref_i, int keyValue_i) {
  if (KeptAsStored(keyPref_i, PlayerPrefs::Kind::Int)) return;
  PlayerPrefs::SetInt(keyPref_i, keyValue_i);
  Debug::Log(std::to_string(PlayerPrefs::GetInt(keyPref_i)));
}

}  // namespace noctel
