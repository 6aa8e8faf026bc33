#pragma once
// The text pieces analytics values are made of.
#include <string>

#include "platform/DateTime.h"

namespace noctel::analytics {

// The stored player identifier, read afresh for every event (empty when none is stored).
std::string Player();
// The application's version text.
std::string Version();
// The day of `when` as "dd/MM/yyyy".
std::string Date(const DateTime& when);
// The shortest decimal text that reads back as the same float.
std::string Number(float value);
// The active scene's name.
std::string SceneName();
// The scene label of analytics: the active scene's name, "_" and the version.
std::string SceneLabel();

}  // namespace noctel::analytics
