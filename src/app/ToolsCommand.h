#pragma once
#include <string>
#include <vector>

namespace noctel {

// noctel tools grid SCENE: prints the cell records that the scene's level grid generates.
int RunToolsCommand(const std::vector<std::string>& args);

}  // namespace noctel
