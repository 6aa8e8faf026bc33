#pragma once
// Runs the game from its command-line options: the services, the start scene, the script, the
// frame loop.
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace noctel {

class World;

// Opens the store, sets the clock, the seed, the language, the platform and the log file.
std::optional<std::string> SetUpServices(const RunOptions& options);
// Loads the project settings and the start scene into the world; beforeLoad hears the scene's
// name just before it loads. A refused scene file has been reported by the world already: its
// reason comes back empty.
std::optional<std::string> LoadStartScene(
    World& world, const RunOptions& options,
    const std::function<void(const std::string&)>& beforeLoad = {});
// The script actions the runner itself carries out: quit, pause, resume, dump.
void RegisterScriptCoreActions();
// The deterministic frame loop with the script; returns the exit code.
int RunHeadless(const RunOptions& options);
int RunGame(const RunOptions& options);

}  // namespace noctel
