#include "app/ToolsCommand.h"

#include <iostream>

#include "platform/Application.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneFile.h"
#include "player/LvlEditor.h"

namespace noctel {

namespace {
int Grid(const std::string& scene) {
  if (auto why = ProjectSettings::Load(Application::assetsDir() / "project.json")) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  // A scene of the list by name, or a scene file by path.
  int index = ProjectSettings::Get().SceneIndex(scene);
  std::string file =
      index >= 0 ? ProjectSettings::Get().scenes[static_cast<size_t>(index)].file : scene;
  std::string error;
  auto staged = SceneFile::BuildFromFile(file, error);
  if (!staged) {
    std::cerr << "noctel: " << error << "\n";
    return 1;
  }
  for (auto& go : staged->objects)
    if (auto* grid = go->GetComponent<LvlEditor>()) {
      grid->GenerateLLvl();  // logs "Generate"
      for (auto& cell : grid->gridTracker)
        std::cout << Codec<GridTracker>::Dump(cell).dump() << "\n";
      return 0;
    }
  std::cerr << "noctel: " << file << " has no LvlEditor\n";
  return 1;
}
}  // namespace

int RunToolsCommand(const std::vector<std::string>& args) {
  size_t i = !args.empty() && args[0] == "tools" ? 1 : 0;
  if (args.size() == i + 2 && args[i] == "grid") return Grid(args[i + 1]);
  std::cerr << "usage: noctel tools grid SCENE\n";
  return 2;
}

}  // namespace noctel
