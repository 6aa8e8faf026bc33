/*
 * Answers questions about the process and its surroundings from one shared AppState, falling back
 * to the environment where nothing has been set. Language look-ups prefer the set code over the
 * locale variables, and text resources are found through the assets folder. Opening an address
 * records it first, then checks it and starts a separate process only when the real opener is on.
 * Reset replaces the whole state and is registered with Services, so settings do not carry over
 * from one run to the next.
 */
#include "platform/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform/PlayerPrefs.h"
#include "platform/Services.h"

#ifndef NOCTEL_VERSION
// Used only when the build does not define the version itself.
#define NOCTEL_VERSION "0.0.0"
#endif

namespace noctel {
namespace {

// Everything Reset must restore lives here, with its start value as the default; a setting kept
// elsewhere would survive a reset.
struct AppState {
  std::string languageCode;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::vector<std::string> openedURLs;
  bool realOpener = false;
  std::optional<std::filesystem::path> persistentDataPath;
};

AppState& State() {
  // Built on first use, so code running during another file's static initialisation already finds
  // it constructed.
  static AppState state;
  return state;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty variable counts as unset: with LC_ALL empty and LANG "fr_FR.UTF-8", the LANG value
    // is returned.
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only the text is lowered, so the prefix must be given in lower case.
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// Only web pages, and nothing an opener could read as an option or a second argument.
bool IsWebAddress(std::string_view url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses control characters, the space and DEL; bytes from 0x80 up pass.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

void LaunchOpener(const std::string& url) {
  // Built before fork: the child only calls exec-safe functions.
  std::string program = "xdg-open";
  std::string argument = url;
  // execvp takes pointers to non-const char, hence the local string copies, and the null ends the
  // list.
  char* argv[] = {program.data(), argument.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) {
    std::cerr << "noctel: cannot start xdg-open\n";
    return;
  }
  if (child == 0) {
    // A grandchild runs the opener, so the game has nobody left to reap.
    if (fork() != 0) _exit(0);
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the opener's chatter stays out of the game's log
    execvp(argv[0], argv);
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied from
    // the game, which exit would run and flush a second time.
    _exit(127);
  }
  int status = 0;
  // The child exits right after its own fork, so this wait is short and does not last as long as
  // the opener. A signal can interrupt it, and without the retry the child would stay behind as a
  // zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

bool IsPlainFileName(std::string_view name) {
  // ".." is refused anywhere in the name, so "a..b" fails too.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  // With the error code passed in, a missing file or a folder gives nothing instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace

SystemLanguage Application::LanguageFromCode(std::string_view code) {
  const std::string lang = Lower(code.substr(0, 2));
  // The two letters must be the whole language part: "ru_RU.UTF-8" goes on as "ru", while "eng" is
  // Unknown rather than English.
  if (code.size() > 2 && code[2] != '_' && code[2] != '-' && code[2] != '.' && code[2] != '@') {
    return SystemLanguage::Unknown;
  }
  struct Known {
    const char* code;
    SystemLanguage language;
  };
  static constexpr Known kKnown[] = {
      {"en", SystemLanguage::English},  {"fr", SystemLanguage::French},
      {"es", SystemLanguage::Spanish},  {"ru", SystemLanguage::Russian},
      {"ko", SystemLanguage::Korean},   {"de", SystemLanguage::German},
      {"it", SystemLanguage::Italian},  {"pt", SystemLanguage::Portuguese},
      {"ja", SystemLanguage::Japanese}, {"zh", SystemLanguage::Chinese},
      {"nl", SystemLanguage::Dutch},    {"pl", SystemLanguage::Polish},
      {"tr", SystemLanguage::Turkish},  {"ar", SystemLanguage::Arabic},
  };
  for (const Known& k : kKnown) {
    if (lang == k.code) return k.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage Application::systemLanguage() {
  if (!State().languageCode.empty()) return LanguageFromCode(State().languageCode);
  const char* locale = LocaleFromEnvironment();
  if (locale == nullptr) return SystemLanguage::English;
  const std::string_view l(locale);
  // Without this test "C.UTF-8" would reach the table as "c." and come out Unknown.
  if (l == "C" || l == "POSIX" || l.starts_with("C.")) return SystemLanguage::English;
  return LanguageFromCode(l);
}

std::string Application::languageCode() {
  if (!State().languageCode.empty()) return State().languageCode;
  const char* locale = LocaleFromEnvironment();
  // A missing locale is treated as "C", so one test covers both cases.
  const std::string_view l(locale ? locale : "C");
  if (l == "C" || l == "POSIX" || l.starts_with("C.")) return "en";
  return std::string(l);
}

void Application::SetLanguageCode(std::string code) { State().languageCode = std::move(code); }

RuntimePlatform Application::platform() { return State().platform; }

void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

std::optional<RuntimePlatform> Application::PlatformFromName(std::string_view name) {
  if (name == "desktop") return RuntimePlatform::Desktop;
  if (name == "android") return RuntimePlatform::Android;
  if (name == "ios") return RuntimePlatform::IPhone;
  return std::nullopt;
}

std::string Application::version() { return NOCTEL_VERSION; }

void Application::OpenURL(std::string url) {
  // Recorded before any check, so refused addresses, and those given while the opener is off, are
  // listed too.
  State().openedURLs.push_back(url);
  if (!State().realOpener) return;
  if (!IsWebAddress(url)) {
    std::cerr << "noctel: refusing to open \"" << url << "\": not a web address\n";
    return;
  }
  LaunchOpener(url);
}

const std::vector<std::string>& Application::OpenedURLs() { return State().openedURLs; }

void Application::SetRealOpener(bool enabled) { State().realOpener = enabled; }

std::filesystem::path Application::executableDir() {
  std::error_code ec;
  // On Linux this link names the running binary whatever the working directory; if it cannot be
  // read, the current directory stands in.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::vector<std::filesystem::path> Application::AssetsCandidates(
    const std::filesystem::path& binaryDir) {
  // Installed: PREFIX/bin/noctel with PREFIX/share/noctel/assets; in a build folder the build
  // links assets/ next to the binary.
  return {binaryDir.parent_path() / "share" / "noctel" / "assets", binaryDir / "assets"};
}

std::filesystem::path Application::assetsDir() {
  const char* env = std::getenv("NOCTEL_ASSETS");
  // Read on every call, so a change to the variable takes effect at once, unlike the search below.
  if (env != nullptr && env[0] != '\0') return env;
  // Searched once per process; Reset does not clear the result.
  static const std::filesystem::path found = [] {
    const auto candidates = AssetsCandidates(executableDir());
    std::error_code ec;
    for (const auto& c : candidates)
      if (std::filesystem::is_regular_file(c / "project.json", ec)) return c;
    return candidates.front();  // errors then name the installed place
  }();
  return found;
}

std::optional<std::string> Application::LoadTextResource(std::string name) {
  if (!IsPlainFileName(name)) {
    std::cerr << "noctel: refusing text resource \"" << name << "\": not a plain name\n";
    return std::nullopt;
  }
  const std::filesystem::path folder = assetsDir() / "text";
  // The .csv file wins when both exist.
  if (auto text = ReadFile(folder / (name + ".csv"))) return text;
  return ReadFile(folder / (name + ".txt"));
}

std::filesystem::path Application::persistentDataPath() {
  const auto& path = State().persistentDataPath;
  return path ? *path : PlayerPrefs::DefaultProfileDir();
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
  State().persistentDataPath = std::move(path);
}

// A reference obtained from OpenedURLs stays valid, but its list is then empty.
void Application::Reset() { State() = AppState{}; }

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&Application::Reset);
}  // namespace

}  // namespace noctel
