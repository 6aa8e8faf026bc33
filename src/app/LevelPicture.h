#pragma once
// A level drawn from above for designers: walls, the objects on their cells, the zombies'
// rounds, checkpoints and areas (see docs/levels.md for the colours).
#include <optional>
#include <string>

#include "platform/SceneFile.h"

namespace noctel {

// Writes the picture of a staged scene as a PNG; the reason when it cannot.
std::optional<std::string> DrawLevelPicture(const StagedObjects& staged, const std::string& png);

}  // namespace noctel
