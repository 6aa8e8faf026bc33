// The real window under a virtual X display: the game itself opens it, renders frames of a
// small scene and takes the screenshot with its own --screenshot; the pictures must show the
// sprite and the text where the camera and the canvas put them, at two window sizes. A display
// too small for the upright window gets one that fits, the size kept in the profile comes back,
// and the window's log goes to the profile. Without a display the game falls back to the
// headless run, and tools/play.sh says how to get a window while its demo keeps to its own profile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/Application.h"
#include "platform/Reflection.h"
#include "platform/render/Sprite.h"
#include "platform/render/WindowSize.h"
#include "support/TempFolder.h"

extern char** environ;

// clang names its AddressSanitizer by a feature test, not GCC's macro.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOCTEL_CLANG_ASAN 1
#endif
#endif

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

struct Finished {
  int exitCode = -1;
  std::string out, err;
};

// Runs a program with extra (or, with a null value, removed) environment variables, its output
// in files; kills it after a time limit.
Finished RunProgram(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, const char*>>& env,
                    const std::filesystem::path& dir, int seconds = 120) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (auto& [name, value] : env) replaced = replaced || v.rfind(name + "=", 0) == 0;
    if (!replaced) vars.push_back(v);
  }
  for (auto& [name, value] : env)
    if (value) vars.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  auto outPath = (dir / "stdout.txt").string(), errPath = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Finished f;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    f.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return f;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      f.err = "timed out; ";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  f.out = ReadFile(outPath);
  f.err += ReadFile(errPath);
  return f;
}

// A virtual X server of our own on a display number it picks itself.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "1280x1024x24") {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) {
      why_ = "Xvfb is not installed (tools/install-deps.sh installs it)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {xvfb,   "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, xvfb, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = 0;
      why_ = std::string("cannot start Xvfb: ") + std::strerror(rc);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
      char buf[16];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      why_ = "Xvfb did not report its display";
      return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  pid_t pid_ = 0;
  std::string display_, why_;
};

// A project of one scene: a dark blue background, a red square one unit wide at (1, -2) and a
// white title near the top of the screen, which logs its text as it is localised. The camera's
// half height is 4.8 units.
void WriteProject(const std::filesystem::path& assets) {
  WriteFile(assets / "project.json",
            R"({"scenes": [{"name": "WindowCheck", "file": "scenes/WindowCheck.json"}],
    "tags": ["MainCamera"], "layers": ["Default"]})");
  WriteFile(assets / "scenes/WindowCheck.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"orthographicSize": 4.8, "backgroundColor": "#000033"}}]},
    {"name": "Square", "position": [1, -2], "scale": [16, 16],
     "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white", "color": "#FF0000"}}]},
    {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}]},
    {"name": "Title", "parent": "ui", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                           "anchoredPosition": [0, -40], "sizeDelta": [900, 200]}},
      {"type": "Text", "fields": {"text": "WINDOW", "fontSize": 120, "alignment": "MiddleCenter"}},
      {"type": "TextLocaliserUI", "fields": {"key": "Title_id"}}]}
  ]})");
  WriteFile(assets / "text/localisation.csv",
            "\"key\",\"en\",\"fr\",\"es\",\"ru\",\"ko\"\n\"Title_id\",\"WINDOW\",\"WINDOW\","
            "\"WINDOW\",\"WINDOW\",\"WINDOW\"\n");
  std::filesystem::create_directory_symlink(Application::assetsDir() / "sprites",
                                            assets / "sprites");
}

int Lit(const Sprite& shot, int x0, int y0, int x1, int y1) {  // rows from the top
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Color c = shot.PixelAt(x, y);
      if (c.r > 0.7f && c.g > 0.7f && c.b > 0.7f) ++n;
    }
  return n;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override { WriteProject(dir.path() / "assets"); }

  // An empty size leaves the window's size to the game.
  Finished Game(const std::string& size, const char* display, const std::string& shot,
                const std::vector<std::string>& extraArgs = {}, const char* path = nullptr,
                const std::vector<std::pair<std::string, const char*>>& extraEnv = {}) {
    auto assets = (dir.path() / "assets").string();
    std::vector<std::pair<std::string, const char*>> env = {{"DISPLAY", display},
                                                            {"WAYLAND_DISPLAY", nullptr},
                                                            {"SDL_VIDEODRIVER", nullptr},
                                                            {"NOCTEL_ASSETS", assets.c_str()},
                                                            {"SDL_AUDIODRIVER", "dummy"}};
#if defined(__SANITIZE_ADDRESS__) || defined(NOCTEL_CLANG_ASAN)
    // The system's GL driver is unloaded when the window closes, and the memory it still held
    // then reads as leaked from an unknown module, which no suppression can name. Loaded up
    // front it stays, and what remains are the library leaks named in lsan-window.supp.
    std::string lsan = "suppressions=" + std::string(NOCTEL_TESTS_DIR) + "/lsan-window.supp";
    if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    std::string preload;
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"})
      for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "dri/swrast_dri.so"}) {
        std::string path = std::string(dir) + "/" + lib;
        if (access(path.c_str(), R_OK) == 0 && preload.find(lib) == std::string::npos)
          preload += (preload.empty() ? "" : " ") + path;
      }
    env.push_back({"LSAN_OPTIONS", lsan.c_str()});
    env.push_back({"ASAN_OPTIONS", asan.c_str()});
    env.push_back({"LD_PRELOAD", preload.c_str()});
#endif
    if (path) env.push_back({"PATH", path});
    for (const auto& extra : extraEnv) {  // over the ones above
      std::erase_if(env, [&](const auto& e) { return e.first == extra.first; });
      env.push_back(extra);
    }
    std::vector<std::string> args = {NOCTEL_BINARY,      "--frames",     "10", "--profile",
                                     profile().string(), "--screenshot", shot};
    if (!size.empty()) args.insert(args.begin() + 1, {"--size", size});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return RunProgram(args, env, dir.path());
  }

  std::filesystem::path profile() const { return dir.path() / "profile"; }

  TempFolder dir;
};

// A landscape window shows the upright picture, as tall as the window, with black bars at the
// sides: laid out for the width, the screens would be cut off at the top and bottom.
TEST_F(WindowRun, RendersTheSceneAtTwoSizes) {
  VirtualDisplay x;
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  struct Case {
    std::string size;
    int w, h;
    int pw;  // the picture's width: the window's, or upright (9:16) in a landscape window
  };
  for (const Case& c : {Case{"540x960", 540, 960, 540}, Case{"800x600", 800, 600, 338}}) {
    SCOPED_TRACE(c.size);
    auto shotPath = (dir.path() / ("window-" + c.size + ".png")).string();
    Finished f = Game(c.size, x.display().c_str(), shotPath);
    ASSERT_EQ(f.exitCode, 0) << f.err;
    EXPECT_NE(f.err.find("noctel: window " + c.size), std::string::npos) << f.err;
    EXPECT_EQ(f.err.find("running headless"), std::string::npos) << f.err;
    auto shot = Sprite::LoadFromFile(shotPath);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), c.w);
    ASSERT_EQ(shot->height(), c.h);
    const int x0 = (c.w - c.pw) / 2;
    if (x0 > 0) {
      for (int bx : {2, x0 - 3, x0 + c.pw + 3, c.w - 3})
        EXPECT_EQ(shot->PixelAt(bx, c.h / 2), Color::black()) << "a bar at x " << bx;
    }

    // The square: world (1, -2) through a camera showing 9.6 units of height.
    float perUnit = static_cast<float>(c.h) / 9.6f;
    int sx = static_cast<int>(x0 + c.pw * 0.5f + perUnit),
        sy = static_cast<int>(c.h * 0.5f + 2 * perUnit);
    EXPECT_EQ(shot->PixelAt(sx, sy), Color::red());
    int edge = static_cast<int>(perUnit * 0.5f);
    EXPECT_EQ(shot->PixelAt(sx + edge - 3, sy - edge + 3), Color::red());
    EXPECT_NEAR(shot->PixelAt(sx + edge + 3, sy).b, 0.2f, 0.01f);  // the background just beside it
    EXPECT_NEAR(shot->PixelAt(sx, sy).b, 0, 0.01f);

    // The title: a 900 x 200 box 40 UI units under the top edge, scaled from 1080 wide.
    float s = static_cast<float>(c.pw) / 1080.f;
    int bx0 = static_cast<int>(x0 + c.pw * 0.5f - 450 * s),
        bx1 = static_cast<int>(x0 + c.pw * 0.5f + 450 * s);
    int by0 = static_cast<int>(40 * s), by1 = static_cast<int>(240 * s);
    EXPECT_GT(Lit(*shot, bx0, by0, bx1, by1), static_cast<int>(2000 * s * s));
    EXPECT_EQ(Lit(*shot, 0, by1 + 2, c.w, by1 + 60), 0);  // nothing lit under it
  }
}

TEST_F(WindowRun, FitsASmallDisplayUprightAndOpensAtTheKeptSize) {
  VirtualDisplay x("1366x768x24");
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  struct Case {
    const char* kept;  // the size in the profile, if any
    std::string size;  // --size, if any
    int w, h;
  };
  for (const Case& c :
       {Case{nullptr, "", 432, 768},      // 540 x 960 does not fit: the largest 9:16 that does
        Case{"600x700", "", 600, 700},    // the player's size, which fits
        Case{"1080x1920", "", 432, 768},  // a size kept on a larger display
        Case{"600x700", "500x500", 500, 500}}) {  // --size is taken as given
    SCOPED_TRACE(std::string(c.kept ? c.kept : "nothing kept") + " " + c.size);
    std::filesystem::remove_all(profile());
    if (c.kept) WriteFile(profile() / "window-size.txt", std::string(c.kept) + "\n");
    auto shotPath = (dir.path() / "small.png").string();
    Finished f = Game(c.size, x.display().c_str(), shotPath);
    ASSERT_EQ(f.exitCode, 0) << f.err;
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_NE(f.err.find("noctel: window " + size), std::string::npos) << f.err;
    auto shot = Sprite::LoadFromFile(shotPath);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), c.w);
    EXPECT_EQ(shot->height(), c.h);
    // Nobody resized the window: the kept size stays as it was, and none is made up.
    EXPECT_EQ(std::filesystem::exists(profile() / "window-size.txt"), c.kept != nullptr);
  }
}

// Xvfb has no window manager: the X window keeps its size when SDL makes it fullscreen, so GL
// draws into the old size. SDL's software renderer draws what a desktop shows.
TEST_F(WindowRun, FullscreenKeepsTheGameUprightWithBlackBarsAtTheSides) {
  VirtualDisplay x("1600x900x24");
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  ASSERT_EQ(std::system((std::string(NOCTEL_BINARY) + " prefs set fullscreen int 1 --profile " +
                         profile().string() + " >/dev/null")
                            .c_str()),
            0);
  auto shotPath = (dir.path() / "full.png").string();
  Finished f = Game("540x960", x.display().c_str(), shotPath, {}, nullptr,
                    {{"SDL_RENDER_DRIVER", "software"}});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  auto shot = Sprite::LoadFromFile(shotPath);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 1600);
  ASSERT_EQ(shot->height(), 900);
  // The picture: 9:16 as tall as the display (506 x 900), in the middle.
  const int w = 506, x0 = (1600 - w) / 2;
  for (int bx : {10, x0 - 3, x0 + w + 3, 1590})
    EXPECT_EQ(shot->PixelAt(bx, 450), Color::black()) << "a bar at x " << bx;
  EXPECT_NEAR(shot->PixelAt(x0 + 3, 450).b, 0.2f, 0.01f) << "the scene's background";
  const float perUnit = 900.f / 9.6f;  // the red square at world (1, -2)
  EXPECT_EQ(
      shot->PixelAt(static_cast<int>(x0 + w * 0.5f + perUnit), static_cast<int>(450 + 2 * perUnit)),
      Color::red());
  const float s = static_cast<float>(w) / 1080.f;  // the title, scaled to the picture
  EXPECT_GT(Lit(*shot, x0, static_cast<int>(40 * s), x0 + w, static_cast<int>(240 * s)),
            static_cast<int>(2000 * s * s));
  // A fullscreen window is no size or place to keep for the window.
  EXPECT_FALSE(std::filesystem::exists(profile() / "window-size.txt"));
  EXPECT_FALSE(std::filesystem::exists(profile() / "window-place.txt"));
}

TEST_F(WindowRun, TheWindowComesBackWhereItWasWhenThatIsOnADisplay) {
  VirtualDisplay x("1280x1024x24");
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  struct Case {
    const char* kept;
    bool back;  // the window opens there again
  };
  for (const Case& c : {Case{"100 40", true}, Case{"20000 20000", false}, Case{"oops", false}}) {
    SCOPED_TRACE(c.kept);
    std::filesystem::remove_all(profile());
    WriteFile(profile() / "window-place.txt", std::string(c.kept) + "\n");
    Finished f = Game("540x960", x.display().c_str(), (dir.path() / "p.png").string());
    ASSERT_EQ(f.exitCode, 0) << f.err;
    auto place = RememberedWindowPlace(profile());
    ASSERT_TRUE(place) << "the place is kept at the end";
    EXPECT_EQ(*place == (WindowPlace{100, 40}), c.back) << place->x << " " << place->y;
  }
}

// A gamepad alone, through SDL's game controller events: a virtual controller that the script
// presses, from the title screen to the menu's settings (French chosen) and a level's pause.
TEST_F(WindowRun, AVirtualGamepadPlaysThroughSDLsControllerEvents) {
  VirtualDisplay x("1080x1920x24");
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  for (const char* pref : {"newPlayer int 3", "level string Lvl1"})
    ASSERT_EQ(std::system((std::string(NOCTEL_BINARY) + " prefs set " + pref + " --profile " +
                           profile().string() + " >/dev/null")
                              .c_str()),
              0);
  const auto d0 = (dir.path() / "d0.json").string(), d1 = (dir.path() / "d1.json").string();
  WriteFile(dir.path() / "pad.script",
            "1.0 pad dpdown\n1.2 pad dpdown\n1.4 pad dpdown\n1.6 pad south\n"  // Menu
            "2.5 stick 0 -1\n2.6 stick 0 0\n2.7 stick 0 -1\n2.8 stick 0 0\n"   // down twice
            "2.9 stick 0 -1\n3.0 stick 0 0\n3.1 pad south\n"                   // Settings
            "3.3 pad south\n3.5 pad south\n3.7 dump " +
                d0 +
                "\n"                             // French
                "3.8 pad east\n4.0 pad south\n"  // Continue
                "5.5 pad start\n5.7 dump " +
                d1 + "\n5.8 quit\n");
  Finished f = Game("540x960", x.display().c_str(), (dir.path() / "pad.png").string(),
                    {"--frames", "100000", "--scene", "Loader", "--lang", "en", "--script",
                     (dir.path() / "pad.script").string()},
                    nullptr, {{"NOCTEL_ASSETS", nullptr}, {"NOCTEL_VIRTUAL_GAMEPAD", "1"}});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err.find("no virtual gamepad"), std::string::npos) << f.err;
  auto named = [](const Json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
      if (o["name"] == name) return o;
    return Json(nullptr);
  };
  const Json menu = Json::parse(ReadFile(d0)), level = Json::parse(ReadFile(d1));
  EXPECT_EQ(menu["scene"], "Menu");
  EXPECT_EQ(named(menu, "SettingsPanel")["active"], true);
  EXPECT_EQ(named(menu, "settingsLanguageValue")["components"][1]["fields"]["text"], "Français");
  EXPECT_EQ(level["scene"], "Lvl1");
  EXPECT_EQ(named(level, "PauseMenuPanel")["active"], true);
}

TEST_F(WindowRun, TheWindowsLogGoesToTheProfileAndAHeadlessRunsToStandardOutput) {
  VirtualDisplay x;
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  Finished f = Game("540x960", x.display().c_str(), (dir.path() / "w.png").string());
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.out.find("WINDOW"), std::string::npos) << f.out;
  EXPECT_NE(ReadFile(profile() / "noctel.log").find("WINDOW\n"), std::string::npos);
  EXPECT_NE(f.err.find("noctel: the game's log is in " + (profile() / "noctel.log").string()),
            std::string::npos)
      << f.err;

  Finished h = Game("540x960", nullptr, (dir.path() / "h.png").string());  // no display: headless
  ASSERT_EQ(h.exitCode, 0) << h.err;
  EXPECT_NE(h.out.find("WINDOW\n"), std::string::npos) << h.out;
}

TEST_F(WindowRun, PlayWithoutADisplaySaysHowToSeeTheGameAndKeepsThePlayersProfile) {
  auto home = dir.path() / "home";
  std::filesystem::create_directories(home);
  auto homeText = home.string(), data = (home / "data").string(), tmp = dir.path().string();
  Finished f = RunProgram({std::string(NOCTEL_ASSETS_DIR) + "/../tools/play.sh"},
                          {{"DISPLAY", nullptr},
                           {"WAYLAND_DISPLAY", nullptr},
                           {"NOCTEL_BIN", NOCTEL_BINARY},
                           {"HOME", homeText.c_str()},
                           {"XDG_DATA_HOME", data.c_str()},
                           {"TMPDIR", tmp.c_str()},
                           {"NOCTEL_ASSETS", nullptr},
                           {"SDL_AUDIODRIVER", "dummy"}},
                          dir.path(), 300);
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_NE(f.err.find("xvfb-run"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("--screenshot"), std::string::npos) << f.err;
  EXPECT_FALSE(f.out.empty());  // the demo played
  EXPECT_FALSE(std::filesystem::exists(home / "data" / "noctel"))
      << "the demo wrote into the player's profile";
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("noctel-demo.", 0), 0u)
        << "the demo's profile is left behind";
}

TEST_F(WindowRun, WithoutADisplayTheGameRunsHeadless) {
  auto shotPath = (dir.path() / "headless.png").string();
  Finished f = Game("540x960", nullptr, shotPath);
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_NE(f.err.find("running headless"), std::string::npos) << f.err;
  auto shot = Sprite::LoadFromFile(shotPath);  // the offscreen renderer took it
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->PixelAt(270 + 100, 480 + 200), Color::red());
}

}  // namespace
// The menu's link buttons open web pages through the desktop's opener, and nothing else.
TEST_F(WindowRun, LinkButtonsOpenWebPagesThroughTheDesktopsOpener) {
  VirtualDisplay x;
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  WriteFile(dir.path() / "assets/scenes/WindowCheck.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"id": "links", "name": "Links", "components": [{"type": "UIController",
      "fields": {"instagramURL": "https://example.org/noctel", "discordURL": "file:///etc/passwd"}}]},
    {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}]},
    {"name": "Web", "parent": "ui", "components": [{"type": "RectTransform"},
      {"type": "Button", "fields": {"onClick": [{"object": "links", "component": "UIController", "op": "OpenInstagram"}]}}]},
    {"name": "File", "parent": "ui", "components": [{"type": "RectTransform"},
      {"type": "Button", "fields": {"onClick": [{"object": "links", "component": "UIController", "op": "OpenDiscord"}]}}]}
  ]})");
  const auto bin = dir.path() / "bin", opened = dir.path() / "opened.txt";
  WriteFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> " + opened.string() + "\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  WriteFile(dir.path() / "links.script", "0 tap Web\n0 tap File\n");
  std::string path =
      bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  Finished f = Game("540x960", x.display().c_str(), (dir.path() / "shot.png").string(),
                    {"--script", (dir.path() / "links.script").string()}, path.c_str());
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_NE(f.err.find("refusing to open \"file:///etc/passwd\""), std::string::npos) << f.err;
  for (int i = 0; i < 100 && ReadFile(opened).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFile(opened), "https://example.org/noctel\n") << f.err;
}

// A played session: the window records it by itself into the profile; its frame times are the
// machine's. Played again headless, every state hash along the way and the final one agree.
TEST_F(WindowRun, APlayedSessionReplaysHeadlessWithEveryHash) {
  VirtualDisplay x;
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << x.why();
  ASSERT_FALSE(x.display().empty()) << x.why();
  const auto assets = dir.path() / "assets";
  std::filesystem::remove_all(assets);  // the shipped game this time
  std::filesystem::create_directory_symlink(Application::assetsDir(), assets);
  for (const char* pref :
       {"newPlayer int 1", "level string Lvl1", "ssss string Zqqq", "balise int 0"}) {
    std::vector<std::string> args = {NOCTEL_BINARY, "prefs", "set"};
    std::istringstream words(pref);
    for (std::string w; words >> w;) args.push_back(w);
    args.insert(args.end(), {"--profile", profile().string()});
    ASSERT_EQ(RunProgram(args, {}, dir.path()).exitCode, 0) << pref;
  }
  // About a minute through the logo and the loader (Continue) into the first level: the shop and
  // a beacon, a swipe by hand and by key, the hall zombie's round and a death, a restart, a pause
  // and its resume, more steps.
  WriteFile(dir.path() / "play.script",
            "5 tap ContinueButton\n5.8 tap ShopButton\n5.9 tap BuyBeaconButton\n"
            "6.0 tap CloseShop\n6.1 touch down 270 480\n6.15 touch move 330 480\n"
            "6.2 touch move 420 480\n6.25 touch up 420 480\n6.4 key right\n6.5 swipe down\n"
            "6.6 swipe down\n7.4 swipe up\n7.5 swipe up\n7.8 swipe right\n8.1 swipe right\n"
            "8.4 swipe right\n8.7 swipe right\n15.8 tap RestartButton\n16.3 key right\n"
            "16.6 swipe right\n17.0 swipe down\n17.5 key esc\n18.2 key esc\n"
            // A minute in all: wandering the level, the hall zombie's round as it comes.
            "19.0 swipe left\n20.7 swipe up\n22.4 swipe right\n24.1 swipe down\n"
            "25.8 swipe right\n27.5 swipe up\n29.2 swipe left\n30.9 swipe down\n"
            "32.6 swipe left\n34.3 swipe up\n36.0 swipe right\n37.7 swipe down\n"
            "39.4 swipe right\n41.1 swipe up\n42.8 swipe left\n44.5 swipe down\n"
            "46.2 swipe left\n47.9 swipe up\n49.6 swipe right\n51.3 swipe down\n"
            "53.0 swipe right\n54.7 swipe up\n"
            "60.0 quit\n");
  Finished f = Game(
      "540x960", x.display().c_str(), (dir.path() / "played.png").string(),
      {"--frames", "100000", "--lang", "en", "--script", (dir.path() / "play.script").string()});
  ASSERT_EQ(f.exitCode, 0) << f.err;
  const std::string said = "noctel: this session is recorded in ";
  auto at = f.err.find(said);
  ASSERT_NE(at, std::string::npos) << f.err;
  const std::string file = f.err.substr(at + said.size(), f.err.find('\n', at) - at - said.size());
  EXPECT_EQ(std::filesystem::path(file).parent_path(), profile() / "recordings");
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("\nwindow 1\n"), std::string::npos);
  EXPECT_NE(text.find("\ntap BuyBeaconButton\n"), std::string::npos);
  EXPECT_NE(text.find("\ntouch move 0 330 480\n"), std::string::npos);
  EXPECT_NE(text.find("\nkey down RightArrow\n"), std::string::npos);
  std::set<std::string> frameTimes;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("f ", 0) == 0) frameTimes.insert(l);
  EXPECT_GT(frameTimes.size(), 1u) << "a window's frames take the time they take";
  const std::string log = ReadFile(profile() / "noctel.log");
  EXPECT_NE(log.find("Analytics=> Player has bought beacons"), std::string::npos) << log;

  Finished r = RunProgram({NOCTEL_BINARY, "--replay", file},
                          {{"NOCTEL_ASSETS", assets.c_str()}, {"DISPLAY", nullptr}}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("frames as recorded"), std::string::npos) << r.err;
  const auto end = text.rfind("\nend ");
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(r.out.find("state hash " + text.substr(text.find(' ', end + 5) + 1, 16)),
            std::string::npos)
      << r.out.substr(r.out.size() > 500 ? r.out.size() - 500 : 0);
  // The game's log lines are the same, word for word, but for the window's word on its sound.
  std::string played = log;
  const std::string silent = "No sound device opened: the game plays silently\n";
  if (auto s = played.find(silent); s != std::string::npos) played.erase(s, silent.size());
  EXPECT_EQ(r.out.substr(0, r.out.rfind("state hash ")), played);
}

}  // namespace noctel
