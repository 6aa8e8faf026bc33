#pragma once
// The scenes of the shipped scene list, for tests that walk every level.
#include <vector>

#include "platform/ProjectSettings.h"
#include "support/TestWorld.h"

namespace noctel::testing_support {

inline std::vector<SceneEntry> ListedScenes() {
  TestWorld t;  // the project's settings are read with a world's services
  return ProjectSettings::Get().scenes;
}

}  // namespace noctel::testing_support
