/*
 * Carries out one command on a profile's store: list the entries, or read, write or remove one.
 * Arguments are sorted into options and plain words and fully checked before the store is opened,
 * so a usage error or a bad integer never touches it. Results go to one stream and complaints to
 * the other, and the return value is the exit status.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/PlayerPrefs.h"

namespace noctel {
namespace {

constexpr const char* kUsage =
    "usage: noctel prefs dump [--profile DIR]\n"
    "       noctel prefs get KEY [--profile DIR]\n"
    "       noctel prefs set KEY int|string VALUE [--profile DIR]\n"
    "       noctel prefs delete KEY [--profile DIR]\n";

// Writes the text as a JSON string, so a line break inside a value shows as an escape and the
// entry stays on one line. Bytes that are not UTF-8 are replaced; the default handler would throw.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ValueText(const PlayerPrefs::Entry& e) {
  return e.kind == PlayerPrefs::Kind::Int ? std::to_string(e.intValue) : Quoted(e.stringValue);
}

// The whole text must be a number in range: "-5" passes, while "12x", "+5", " 5" and "2147483648"
// give nothing.
std::optional<int32_t> ParseInt32(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<PlayerPrefs::Entry> Find(const std::string& key) {
  for (PlayerPrefs::Entry& e : PlayerPrefs::All()) {
    if (e.key == key) return std::move(e);
  }
  return std::nullopt;
}

// Keeps the store closed behind us, whatever path the command leaves by.
struct OpenStore {
  bool ok;
  explicit OpenStore(const std::filesystem::path& dir) : ok(PlayerPrefs::Open(dir)) {}
  ~OpenStore() { PlayerPrefs::Close(); }
  // A copy would close the store a second time, and too early.
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;
};

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args) {
  return RunPrefsCommand(args, std::cout, std::cerr);
}

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> words;
  std::optional<std::filesystem::path> profile;
  for (size_t i = args.empty() || args[0] != "prefs" ? 0 : 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--profile") {
      // The next word is taken as the folder whatever it looks like, even another option. When the
      // option is repeated, the last folder counts.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << "noctel prefs: --profile needs a folder\n" << kUsage;
        return 2;
      }
      profile = args[++i];
    } else if (a.starts_with("--profile=") && a.size() > 10) {
      profile = a.substr(10);
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else {
      // Unknown options land here too, which lets a negative value through, as in "set KEY int
      // -5".
      words.push_back(a);
    }
  }

  const std::string command = words.empty() ? "" : words[0];
  // The count includes the command itself; 0 marks a missing or unknown command.
  const size_t arity = command == "dump"                         ? 1
                       : command == "get" || command == "delete" ? 2
                       : command == "set"                        ? 4
                                                                 : 0;
  if (arity == 0 || words.size() != arity) {
    err << kUsage;
    return 2;
  }
  std::optional<int32_t> number;
  if (command == "set") {
    if (words[2] != "int" && words[2] != "string") {
      err << "noctel prefs: the kind must be int or string, not \"" << words[2] << "\"\n" << kUsage;
      return 2;
    }
    // The assignment is intended: number stays empty for the string kind, and the code below picks
    // the kind by that.
    if (words[2] == "int" && !(number = ParseInt32(words[3]))) {
      err << "noctel prefs: \"" << words[3] << "\" is not a 32-bit integer\n";
      return 1;
    }
  }

  OpenStore store(profile.value_or(PlayerPrefs::DefaultProfileDir()));
  if (!store.ok) return 1;  // Open has said why

  if (command == "dump") {
    for (const PlayerPrefs::Entry& e : PlayerPrefs::All()) {
      out << e.key << " = " << ValueText(e) << '\n';
    }
    return 0;
  }
  const std::string& key = words[1];
  if (command == "set") {
    // The field of the other kind gets 0 or an empty text, because the whole entry is compared
    // below.
    PlayerPrefs::Entry wanted{key, number ? PlayerPrefs::Kind::Int : PlayerPrefs::Kind::String,
                              number.value_or(0), number ? "" : words[3]};
    if (number) {
      PlayerPrefs::SetInt(key, *number);
    } else {
      PlayerPrefs::SetString(key, words[3]);
    }
    // Reading the entry back is how a failed write is noticed here; a missing key also differs
    // from the wanted entry.
    if (Find(key) != wanted) {
      err << "noctel prefs: the store did not keep " << Quoted(key) << '\n';
      return 1;
    }
    return 0;
  }
  // Shared by get and delete, so deleting a key that does not exist fails with status 1.
  const std::optional<PlayerPrefs::Entry> entry = Find(key);
  if (!entry) {
    err << "noctel prefs: no key " << Quoted(key) << '\n';
    return 1;
  }
  if (command == "get") {
    out << ValueText(*entry) << '\n';
  } else {
    PlayerPrefs::DeleteKey(key);
  }
  return 0;
}

}  // namespace noctel
