#pragma once
// Facts about the running application: device language, platform kind, version text, outside
// addresses, text resources and the profile folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noctel {

enum class SystemLanguage {
  English,
  French,
  Spanish,
  Russian,
  Korean,
  German,
  Italian,
  Portuguese,
  Japanese,
  Chinese,
  Dutch,
  Polish,
  Turkish,
  Arabic,
  Unknown,
};

enum class RuntimePlatform { Desktop, Android, IPhone };

class Application {
 public:
  // The code set by SetLanguageCode, else the first of LC_ALL, LC_MESSAGES, LANG that is set;
  // English when none is, or the locale is "C" or "POSIX".
  static SystemLanguage systemLanguage();
  // A code such as "fr", "pt_BR" or "ru_RU.UTF-8"; the empty code returns to the environment.
  static void SetLanguageCode(std::string code);
  // The code the language comes from: the one set, else the environment's ("en" for "C").
  static std::string languageCode();
  // Unknown for a code of no listed language.
  static SystemLanguage LanguageFromCode(std::string_view code);

  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  // "desktop", "android" or "ios".
  static std::optional<RuntimePlatform> PlatformFromName(std::string_view name);

  // The build's version text.
  static std::string version();

  // Every address is recorded; with the real opener on, an http:// or https:// address is
  // handed to xdg-open and any other is refused with a message on standard error.
  static void OpenURL(std::string url);
  static const std::vector<std::string>& OpenedURLs();
  static void SetRealOpener(bool enabled);

  // NOCTEL_ASSETS from the environment, else the first of AssetsCandidates(executableDir())
  // that holds a project.json (the first one when none does).
  static std::filesystem::path assetsDir();
  static std::vector<std::filesystem::path> AssetsCandidates(
      const std::filesystem::path& binaryDir);
  // The folder of the running binary.
  static std::filesystem::path executableDir();
  // assets/text/NAME.csv or NAME.txt as UTF-8 text (a leading byte-order mark dropped); nothing
  // if neither exists or NAME is not a plain file name.
  static std::optional<std::string> LoadTextResource(std::string name);

  // The profile folder; PlayerPrefs::DefaultProfileDir() until set.
  static std::filesystem::path persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);

  // Back to the start state: environment language, desktop, no addresses, opener off,
  // default profile folder.
  static void Reset();
};

}  // namespace noctel
