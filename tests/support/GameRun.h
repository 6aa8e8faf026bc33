#pragma once
// Runs the real game binary with a command line, its output and errors captured in a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace noctel::testing_support {

struct GameRun {
  int code = -1;  // the exit status, -1 when the game did not exit by itself
  std::string out, err;
};

// `env` goes before the command (e.g. "NOCTEL_SERVICES_CONFIG=FILE").
inline GameRun RunGame(const std::string& args, const std::filesystem::path& dir,
                       const std::string& env = "") {
  const auto out = dir / "out.txt", err = dir / "err.txt";
  const std::string cmd = env + " " + std::string(NOCTEL_BINARY) + " " + args + " >" +
                          out.string() + " 2>" + err.string();
  const int status = std::system(cmd.c_str());
  GameRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

// A run that must succeed; its standard output.
inline std::string RunGameOk(const std::string& args, const std::filesystem::path& dir,
                             const std::string& env = "") {
  GameRun r = RunGame(args, dir, env);
  EXPECT_EQ(r.code, 0) << env << " " << NOCTEL_BINARY << " " << args << "\n" << r.err;
  return r.out;
}

}  // namespace noctel::testing_support
