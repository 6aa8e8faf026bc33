#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteFile;

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, LanguageFromTheCodeElseTheLocale) {
  // With no code given and no locale variable set, the language is English, not Unknown. Clearing
  // the three keeps the machine's own locale out of the result.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);

  struct Case {
    const char* code;
    SystemLanguage language;
  };
  // Case doesn't matter, and a region or script after "_" or "-" is ignored: pt_BR gives
  // Portuguese. The first two letters alone are not enough, though, as "english" is Unknown rather
  // than English.
  const Case codes[] = {
      {"fr", SystemLanguage::French},       {"FR", SystemLanguage::French},
      {"es", SystemLanguage::Spanish},      {"ru", SystemLanguage::Russian},
      {"ko", SystemLanguage::Korean},       {"en", SystemLanguage::English},
      {"de", SystemLanguage::German},       {"pt_BR", SystemLanguage::Portuguese},
      {"zh-Hant", SystemLanguage::Chinese}, {"ja", SystemLanguage::Japanese},
      {"xx", SystemLanguage::Unknown},      {"english", SystemLanguage::Unknown},
      {"f", SystemLanguage::Unknown},
  };
  for (const Case& c : codes) {
    Application::SetLanguageCode(c.code);
    EXPECT_EQ(Application::systemLanguage(), c.language) << c.code;
  }

  // An empty code hands the choice back to the environment. Otherwise the last code tried, "f",
  // would still decide and the rows below would read Unknown.
  Application::SetLanguageCode("");
  struct Env {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage language;
  };
  // LC_ALL comes before LC_MESSAGES, which comes before LANG, and an empty value counts as unset:
  // "", "" and fr_FR give French. C and POSIX mean English and end the search, so POSIX in LC_ALL
  // hides a French LANG.
  const Env envs[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", SystemLanguage::Russian},
      {nullptr, "ko_KR.UTF-8", "ru_RU.UTF-8", SystemLanguage::Korean},
      {"es_ES@euro", "ko_KR.UTF-8", "ru_RU.UTF-8", SystemLanguage::Spanish},
      {"", "", "fr_FR", SystemLanguage::French},
      {nullptr, nullptr, "C.UTF-8", SystemLanguage::English},
      {"POSIX", nullptr, "fr_FR", SystemLanguage::English},
      {nullptr, nullptr, "sv_SE.UTF-8", SystemLanguage::Unknown},
  };
  for (const Env& e : envs) {
    ScopedEnv a("LC_ALL", e.lcAll);
    ScopedEnv m("LC_MESSAGES", e.lcMessages);
    ScopedEnv l("LANG", e.lang);
    EXPECT_EQ(Application::systemLanguage(), e.language) << (e.lang ? e.lang : "");
  }
  ScopedEnv l("LANG", "ru_RU.UTF-8");
  Application::SetLanguageCode("ko");  // --lang wins over the locale
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Korean);
}

TEST_F(ApplicationTest, PlatformVersionAndProfileFolder) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::PlatformFromName("ios"), RuntimePlatform::IPhone);
  EXPECT_EQ(Application::PlatformFromName("desktop"), RuntimePlatform::Desktop);
  EXPECT_EQ(Application::PlatformFromName("android"), RuntimePlatform::Android);
  // Unlike language codes, platform names must match in case.
  EXPECT_EQ(Application::PlatformFromName("Android"), std::nullopt);

  EXPECT_EQ(Application::version(), NOCTEL_VERSION);
  // An empty NOCTEL_VERSION would pass the check above, so some text is asked for as well.
  EXPECT_FALSE(Application::version().empty());

  EXPECT_EQ(Application::persistentDataPath(), PlayerPrefs::DefaultProfileDir());
  Application::SetPersistentDataPath("/tmp/profile-a");
  EXPECT_EQ(Application::persistentDataPath(), std::filesystem::path("/tmp/profile-a"));
  Application::Reset();
  EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
  EXPECT_EQ(Application::persistentDataPath(), PlayerPrefs::DefaultProfileDir());
}

TEST_F(ApplicationTest, TextResourcesComeFromTheAssetsFolderByPlainName) {
  {
    // The inner block ends this setting before the variable is set again below. The check compares
    // folders on disk, not path text, so a linked folder counts as the same.
    ScopedEnv none("NOCTEL_ASSETS", nullptr);
    // the build links the source assets beside the binary
    EXPECT_TRUE(std::filesystem::equivalent(Application::assetsDir(), NOCTEL_ASSETS_DIR));
  }
  TempFolder assets;
  ScopedEnv env("NOCTEL_ASSETS", assets.path().c_str());
  EXPECT_EQ(Application::assetsDir(), assets.path());
  const std::string table = "\"key\",\"en\",\"ru\"\nHello_id,Hello,Привет\n";
  // The file opens with a UTF-8 byte order mark that the loaded text must lack; left in, it would
  // become part of the first column's name. The .txt beside it shows that .csv is preferred.
  WriteFile(assets.path() / "text" / "localisation.csv", "\xEF\xBB\xBF" + table);
  WriteFile(assets.path() / "text" / "localisation.txt", "not this one");
  WriteFile(assets.path() / "text" / "credits.txt", "Made in the dark");
  // This file and a..b.csv exist, so getting nothing for "../secret" and "a..b" shows the name was
  // refused, not that the file was absent.
  WriteFile(assets.path() / "secret.csv", "outside the text folder");
  WriteFile(assets.path() / "text" / "a..b.csv", "dots");

  EXPECT_EQ(Application::LoadTextResource("localisation"), table);
  EXPECT_EQ(Application::LoadTextResource("credits"), "Made in the dark");
  EXPECT_EQ(Application::LoadTextResource("missing"), std::nullopt);
  ::testing::internal::CaptureStderr();
  for (const char* bad : {"../secret", "..", "text/credits", "/etc/passwd", "", "a..b"}) {
    EXPECT_EQ(Application::LoadTextResource(bad), std::nullopt) << bad;
  }
  ::testing::internal::GetCapturedStderr();
}

TEST_F(ApplicationTest, UrlsAreRecordedAndOnlyWebAddressesReachTheOpener) {
  Application::OpenURL("https://example.org/a");
  Application::OpenURL("mailto:someone@example.org");
  EXPECT_EQ(Application::OpenedURLs(),
            (std::vector<std::string>{"https://example.org/a", "mailto:someone@example.org"}));

  // A stand-in opener on PATH writes the argument it was given.
  TempFolder bin;
  const auto seen = bin.path() / "seen";
  // The script records how many arguments came and the first of them. It writes to a .tmp name and
  // then renames, so once "seen" exists it is complete; the wait below looks just for its
  // existence.
  WriteFile(bin.path() / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" +
                                         seen.string() + ".tmp\"\nmv \"" + seen.string() +
                                         ".tmp\" \"" + seen.string() + "\"\n");
  std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
  ScopedEnv path("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str());
  Application::SetRealOpener(true);

  ::testing::internal::CaptureStderr();
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-https://x.org",
                              "https://x.org/a b", "https://x.org/\n--help"}) {
    Application::OpenURL(refused);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("file:///etc/passwd"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(seen));

  // The scheme may be in capitals, and shell characters must arrive as plain text. Were a shell to
  // read this address, a file named pwned would appear.
  const std::string url = "HTTPS://example.org/?q=$(touch${IFS}pwned)&x='1'`id`;";
  Application::OpenURL(url);
  // The opener may still be running when OpenURL returns, so this waits up to 500 x 10 ms, or 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing_support::ReadFile(seen), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  // Refused addresses are recorded too: 2 at the start, 5 refused and 1 opened.
  EXPECT_EQ(Application::OpenedURLs().size(), 8u);
}

}  // namespace
}  // namespace noctel
