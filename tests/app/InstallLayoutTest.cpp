// The binary finds its assets beside itself wherever it is installed, never through the folder
// it was built from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace noctel {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempFolder;

struct Ran {
  int code = -1;
  std::string out, err;
};

// Runs `binary` from a folder of its own, with the assets override `env` (or none).
Ran RunFrom(const fs::path& binary, const std::string& args, const fs::path& dir,
            const std::string& env = "env -u NOCTEL_ASSETS") {
  const std::string cmd = "cd " + dir.string() + " && " + env + " " + binary.string() + " " + args +
                          " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out.txt"),
          ReadFile(dir / "err.txt")};
}

// A prefix holding a copy of the game as `cmake --install` lays it out; the assets folder is
// linked in only when asked.
fs::path MakePrefix(const fs::path& root, bool withAssets) {
  fs::create_directories(root / "bin");
  fs::copy_file(NOCTEL_BINARY, root / "bin" / "noctel");
  if (withAssets) {
    fs::create_directories(root / "share" / "noctel");
    fs::create_directory_symlink(NOCTEL_ASSETS_DIR, root / "share" / "noctel" / "assets");
  }
  return root / "bin" / "noctel";
}

TEST(InstallLayout, AnInstalledBinaryFindsItsAssetsUnderShare) {
  TempFolder dir;
  const auto game = MakePrefix(dir.path() / "prefix", true);
  const auto r =
      RunFrom(game, "--headless --frames 30 --profile " + (dir.path() / "p").string(), dir.path());
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(InstallLayout, WithoutAssetsTheErrorSaysWhereTheyWereLookedFor) {
  TempFolder dir;
  const auto game = MakePrefix(dir.path() / "prefix", false);
  const auto r =
      RunFrom(game, "--headless --frames 5 --profile " + (dir.path() / "p").string(), dir.path());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find((dir.path() / "prefix" / "share" / "noctel" / "assets").string()),
            std::string::npos)
      << r.err;
}

TEST(InstallLayout, TheEnvironmentOverrideWinsOverTheInstalledAssets) {
  TempFolder dir;
  const auto game = MakePrefix(dir.path() / "prefix", false);
  const auto r = RunFrom(game, "--headless --frames 5 --profile " + (dir.path() / "p").string(),
                         dir.path(), std::string("NOCTEL_ASSETS=") + NOCTEL_ASSETS_DIR);
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(InstallLayout, VersionPrintsTheBuildsVersionAndNeedsNoAssets) {
  TempFolder dir;
  const auto game = MakePrefix(dir.path() / "prefix", false);
  const auto r = RunFrom(game, "--version", dir.path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, std::string("noctel ") + NOCTEL_VERSION + "\n");
}

}  // namespace
}  // namespace noctel
