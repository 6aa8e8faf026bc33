#pragma once
// The input scripts of headless runs: one action per line, "TIME ACTION ARGS". Subsystems that
// can carry out an action (input takes swipes, the UI takes taps, ...) register a handler.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace noctel {

class World;

struct ScriptAction {
  double time = 0;
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

struct ParsedScript {
  std::vector<ScriptAction> actions;  // in time order; equal times keep file order
};

// Parses a script; on a bad line returns nothing and sets error to "line N: why".
std::optional<ParsedScript> ParseScript(const std::string& text, std::string& error);

class ScriptActions {
 public:
  // A handler returns an error text when the action cannot be carried out.
  using Handler = std::function<std::optional<std::string>(World&, const ScriptAction&)>;
  static void Register(const std::string& verb, Handler h);
  static const Handler* Find(const std::string& verb);
};

}  // namespace noctel
