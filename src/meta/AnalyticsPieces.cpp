/*
 * Builds the text fragments that analytics values are joined from, reading settings, application
 * and scene afresh at the moment of the call.
 */
#include "meta/AnalyticsPieces.h"

#include <charconv>

#include "core/KeyPref.h"
#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"

namespace noctel::analytics {

std::string Player() { return PlayerPrefs::GetString(KeyName(KeyPref::playerId)); }

std::string Version() { return Application::version(); }

std::string Date(const DateTime& when) { return when.ToString("dd/MM/yyyy"); }

std::string Number(float value) {
  char buf[64];
  // 0.1f becomes "0.1", where to_string would give "0.100000"; the longer form is only the
  // fallback if the conversion reports an error.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

std::string SceneName() { return SceneManager::GetActiveScene().name; }

std::string SceneLabel() { return SceneName() + "_" + Version(); }

}  // namespace noctel::analytics
