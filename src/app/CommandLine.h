#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace noctel {

struct RunOptions {
  bool headless = false;
  std::string scene;  // empty: the first scene of the list
  std::optional<double> seconds;
  std::optional<long> frames;
  double dt = 1.0 / 60.0;
  std::string script;
  std::string profile;  // empty: the user's data folder
  std::string lang;
  std::string platform = "desktop";
  std::optional<uint64_t> seed;
  std::string now;  // "YYYY-MM-DD HH:MM:SS"
  int width = 540, height = 960;
  bool sizeGiven = false;  // --size: exactly this window, neither fitted nor remembered
  std::string log;
  std::string screenshot;
  std::string record;  // --record FILE: the session is written down there
  std::string replay;  // --replay FILE: a recording played back
  bool show = false;   // --show: a replay drawn in the window
  int hashEvery = 60;  // --hash-every N: frames between the recording's state hashes
};

// Parses the options after the program name; on a bad one returns nothing with the reason.
std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);
const char* Usage();

}  // namespace noctel
