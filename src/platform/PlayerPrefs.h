#pragma once
// The persistent key-value store: one row per key holding a 32-bit integer or a string, kept in
// PROFILE/prefs.sqlite. Every write is committed before it returns.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace noctel {

class PlayerPrefs {
 public:
  enum class Kind { Int, String };

  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int32_t intValue = 0;     // meaningful when kind is Int
    std::string stringValue;  // meaningful when kind is String

    bool operator==(const Entry&) const = default;
  };

  // Creates the folder and the database if needed; closes a store already open. On failure it
  // writes a clear message to standard error, keeps it in LastError() and stays closed.
  static bool Open(const std::filesystem::path& profileDir);
  static void Close();
  static bool IsOpen();
  static const std::string& LastError();

  // A store in memory only, for a run whose store cannot be used: the game plays, nothing is
  // kept. `why` becomes the notice.
  static void OpenUnsaved(const std::string& why);
  static bool Saving();
  // What the player should be told about the store (set aside as damaged, not saving); empty
  // when all is well.
  static const std::string& Notice();

  // The kind a key holds, or nullopt when it is absent.
  static std::optional<Kind> KindOf(const std::string& key);

  // $XDG_DATA_HOME/noctel, else ~/.local/share/noctel.
  static std::filesystem::path DefaultProfileDir();

  // A missing key, or one holding the other kind, reads the default; the other kind is logged
  // once per key.
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static std::string GetString(const std::string& key, std::string defaultValue = "");

  // Replaces the key's value and kind.
  static void SetInt(const std::string& key, int32_t value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Every entry, sorted by key (byte order).
  static std::vector<Entry> All();
};

}  // namespace noctel
