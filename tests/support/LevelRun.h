#pragma once
// Plays a shipped level in the real game binary, headless, with a script, and reads the run back:
// its state dumps, its log, and what it stored.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Reflection.h"
#include "support/TempFolder.h"

namespace noctel::testing_support {

struct LevelRun {
  std::vector<Json> dumps;
  std::string log;            // standard output and errors of the run
  std::string storedSouls;    // the stored "ssss" as `noctel prefs get` prints it
  std::string storedBeacons;  // the stored "balise", the same way
};

// Runs a scene of the scene list for at most `seconds` (20 s). The script's "DUMPn" words (n below
// `dumps`) become dump files. `options` are added to the command line (e.g. "--lang en"); `stored`
// are what earlier play left in the store, each "KEY int|string VALUE" as `noctel prefs set` takes
// it.
inline LevelRun PlayScene(const std::string& scene, const std::string& script, int dumps,
                          const std::string& options = "",
                          const std::vector<std::string>& stored = {}, int seconds = 20) {
  TempFolder dir;
  std::string s = script;
  for (int i = dumps - 1; i >= 0; --i) {  // DUMP10 before DUMP1
    std::string key = "DUMP" + std::to_string(i);
    std::string file = (dir.path() / ("state" + std::to_string(i) + ".json")).string();
    for (size_t at = 0; (at = s.find(key, at)) != std::string::npos; at += file.size())
      s.replace(at, key.size(), file);
  }
  WriteFile(dir.path() / "run.script", s);
  const std::string profile = (dir.path() / "p").string(), out = (dir.path() / "out.txt").string();
  for (const std::string& pref : stored)
    EXPECT_EQ(std::system((std::string(NOCTEL_BINARY) + " prefs set " + pref + " --profile " +
                           profile + " >/dev/null")
                              .c_str()),
              0)
        << pref;
  std::string cmd = std::string(NOCTEL_BINARY) + " --headless " + options + " --scene " + scene +
                    " --seconds " + std::to_string(seconds) + " --profile " + profile +
                    " --script " + (dir.path() / "run.script").string() + " >" + out + " 2>&1";
  int status = std::system(cmd.c_str());
  LevelRun run;
  run.log = ReadFile(out);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << run.log;
  for (int i = 0; i < dumps; ++i)
    run.dumps.push_back(
        Json::parse(ReadFile(dir.path() / ("state" + std::to_string(i) + ".json"))));
  const std::string souls = (dir.path() / "souls.txt").string();
  if (std::system((std::string(NOCTEL_BINARY) + " prefs get ssss --profile " + profile + " >" +
                   souls + " 2>&1")
                      .c_str()) == 0)
    run.storedSouls = ReadFile(souls);
  if (std::system((std::string(NOCTEL_BINARY) + " prefs get balise --profile " + profile + " >" +
                   souls + " 2>&1")
                      .c_str()) == 0)
    run.storedBeacons = ReadFile(souls);
  return run;
}

// The same run in Lvl1.
inline LevelRun PlayLevel(const std::string& script, int dumps, const std::string& options = "",
                          const std::vector<std::string>& stored = {}) {
  return PlayScene("Lvl1", script, dumps, options, stored);
}

}  // namespace noctel::testing_support
