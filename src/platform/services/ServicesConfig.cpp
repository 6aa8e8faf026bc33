/*
 * Holds the one set of service settings that the program reads through Get, filled on first use
 * from a JSON file or else from defaults. Load reads a file and hands its text to LoadText, which
 * checks it strictly and replaces the settings only when the whole document is good. Set puts
 * settings in directly, and Reset empties the slot so that the next Get reads the file again.
 */
#include "platform/services/ServicesConfig.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Services.h"

namespace noctel {

namespace {

using nlohmann::json;

// Empty means not loaded yet, which is what makes Get look for the file.
std::optional<ServicesConfig>& Current() {
  static std::optional<ServicesConfig> c;
  return c;
}

// Checks and copies settings, noting what is wrong instead of stopping. A setting that is absent
// leaves its target as it was, which is how defaults survive.
struct Reader {
  std::string origin;
  std::optional<std::string> error;

  bool Fail(const std::string& path, const std::string& why) {
    // The first error stays, so the message names the earliest problem met, for example
    // "services.json: $.ads.placements[2]: expected a text".
    if (!error) error = origin + ": " + path + ": " + why;
    return false;
  }
  // A misspelt key would leave its setting at the default unseen.
  void Only(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
    for (auto& [k, _] : j.items())
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) Fail(path + "." + k, "unknown key");
  }
  // Null stands both for a missing key, which is fine, and for a value of the wrong type, which is
  // also noted as an error; callers skip the section either way.
  const json* Object(const json& parent, const char* key, const std::string& path) {
    if (!parent.contains(key)) return nullptr;
    const json& j = parent[key];
    if (!j.is_object()) {
      Fail(path + "." + key, "expected an object");
      return nullptr;
    }
    return &j;
  }
  void String(const json& parent, const char* key, const std::string& path, std::string& out) {
    if (!parent.contains(key)) return;
    if (!parent[key].is_string()) {
      Fail(path + "." + key, "expected a text");
      return;
    }
    out = parent[key].get<std::string>();
  }
  void Bool(const json& parent, const char* key, const std::string& path, bool& out) {
    if (!parent.contains(key)) return;
    if (!parent[key].is_boolean()) {
      Fail(path + "." + key, "expected true or false");
      return;
    }
    out = parent[key].get<bool>();
  }
  void Strings(const json& parent, const char* key, const std::string& path,
               std::vector<std::string>& out) {
    if (!parent.contains(key)) return;
    const json& j = parent[key];
    if (!j.is_array()) {
      Fail(path + "." + key, "expected a list of texts");
      return;
    }
    // Gathered apart, so a bad element leaves the target list whole and not half filled.
    std::vector<std::string> v;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) {
        Fail(path + "." + key + "[" + std::to_string(i) + "]", "expected a text");
        return;
      }
      v.push_back(j[i].get<std::string>());
    }
    out = std::move(v);
  }
};

}  // namespace

std::string AdsSettings::GameIdFor(RuntimePlatform platform) const {
  switch (platform) {
    case RuntimePlatform::Android:
      return androidGameId;
    case RuntimePlatform::IPhone:
      return iosGameId;
    case RuntimePlatform::Desktop:
      break;
  }
  // The desktop has no game id of its own and gets an empty text.
  return {};
}

const ServicesConfig& ServicesConfig::Get() {
  if (!Current()) {
    // Defaults go in before the file is tried, so a load that fails leaves them standing and later
    // calls do not try it again. The reference returned points into the shared slot and must not
    // be kept across Reset.
    Current() = ServicesConfig{};
    auto file = DefaultFile();
    if (std::filesystem::exists(file))
      if (auto why = Load(file))
        std::cerr << "noctel: " << *why << "; the services use their defaults\n";
  }
  return *Current();
}

std::optional<std::string> ServicesConfig::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read " + file.string();
  std::stringstream ss;
  ss << in.rdbuf();
  // Messages carry the file's bare name, not its whole path.
  return LoadText(ss.str(), file.filename().string());
}

std::optional<std::string> ServicesConfig::LoadText(const std::string& text,
                                                    const std::string& origin) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return origin + ": not valid JSON";
  Reader r{origin, std::nullopt};
  if (!doc.is_object()) return origin + ": $: expected an object";
  // Filled apart from the current settings, which therefore stay as they were when an error turns
  // up.
  ServicesConfig c;
  r.Only(doc, "$", {"ads", "notifications", "gameServices"});
  if (const json* ads = r.Object(doc, "ads", "$")) {
    r.Only(*ads, "$.ads", {"gameIds", "placements", "unavailable"});
    if (const json* ids = r.Object(*ads, "gameIds", "$.ads")) {
      r.Only(*ids, "$.ads.gameIds", {"android", "ios"});
      r.String(*ids, "android", "$.ads.gameIds", c.ads.androidGameId);
      r.String(*ids, "ios", "$.ads.gameIds", c.ads.iosGameId);
    }
    r.Strings(*ads, "placements", "$.ads", c.ads.placements);
    r.Strings(*ads, "unavailable", "$.ads", c.ads.unavailable);
  }
  if (const json* n = r.Object(doc, "notifications", "$"))
    r.Only(*n, "$.notifications", {"statusAvailable"});
  if (const json* n = r.Object(doc, "notifications", "$"))
    r.Bool(*n, "statusAvailable", "$.notifications", c.notifications.statusAvailable);
  if (const json* g = r.Object(doc, "gameServices", "$")) {
    r.Only(*g, "$.gameServices", {"signedIn", "signInSucceeds", "achievementIds"});
    r.Bool(*g, "signedIn", "$.gameServices", c.gameServices.signedIn);
    r.Bool(*g, "signInSucceeds", "$.gameServices", c.gameServices.signInSucceeds);
    if (const json* ids = r.Object(*g, "achievementIds", "$.gameServices"))
      for (auto& [name, id] : ids->items()) {
        if (!id.is_string()) {
          r.Fail("$.gameServices.achievementIds." + name, "expected a text");
          // One bad id is enough, as the whole document is then refused.
          break;
        }
        c.gameServices.achievementIds[name] = id.get<std::string>();
      }
  }
  // Checked once at the end: the sections above run on after an error, and this is what keeps
  // their partial result from being used.
  if (r.error) return r.error;
  Current() = std::move(c);
  return std::nullopt;
}

void ServicesConfig::Set(ServicesConfig config) { Current() = std::move(config); }

void ServicesConfig::Reset() { Current().reset(); }

std::filesystem::path ServicesConfig::DefaultFile() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("NOCTEL_SERVICES_CONFIG"); env && *env) return env;
  return Application::assetsDir() / "services.json";
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&ServicesConfig::Reset);
}  // namespace

}  // namespace noctel
