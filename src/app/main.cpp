/*
 * Starts the program and sends it to a subcommand, a short informational answer or the game,
 * depending on the first argument.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "app/Runner.h"
#include "app/ToolsCommand.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/StartTrace.h"

int main(int argc, char** argv) {
  noctel::StartTrace::Mark("main");
  // Declared first so that it outlives the subcommands and the game alike.
  noctel::Services services;  // the run's process-wide state, from its start state
  std::vector<std::string> args(argv + 1, argv + argc);
  // These words count only in first place; otherwise the whole line goes to ParseCommandLine,
  // whose failure ends with code 2.
  if (!args.empty() && args[0] == "prefs") return noctel::RunPrefsCommand(args);
  if (!args.empty() && args[0] == "tools") return noctel::RunToolsCommand(args);
  if (!args.empty() && args[0] == "--version") {
    std::cout << "noctel " << noctel::Application::version() << "\n";
    return 0;
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << noctel::Usage();
    return 0;
  }
  std::string error;
  auto options = noctel::ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "noctel: " << error << "\n" << noctel::Usage();
    return 2;
  }
  const int code = noctel::RunGame(*options);
  noctel::StartTrace::Mark("exit");
  return code;
}
