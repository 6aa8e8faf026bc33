#pragma once
// The process-wide lookup of localised texts, built from the localisation table on the first
// lookup of a run and kept for the whole run.
#include <optional>
#include <string>

#include "ui/CSVloader.h"

namespace noctel {

class LocalizationSystem {
 public:
  enum class Language { English = 0, French = 1, Spanish = 2, Russian = 3, Korean = 4 };

  // The language of every later lookup; chosen from the device's language by the localised
  // texts before each translation.
  static inline Language language = Language::English;
  static inline CSVloader::Dictionary localisedEN;
  static inline CSVloader::Dictionary localisedFR;
  static inline CSVloader::Dictionary localisedES;
  static inline CSVloader::Dictionary localisedRU;
  static inline CSVloader::Dictionary localisedKO;
  static inline bool isInit = false;

  // Reads the table and builds the five dictionaries, each from its own pass over the text.
  static void Init();

  // The text of key in the current language, nothing when the key has none there. Builds the
  // dictionaries first if needed. A language outside the five gives the key itself.
  static std::optional<std::string> GetLocalisedValue(const std::string& key);

  // Back to the start state: English, nothing built.
  static void Reset();
};

}  // namespace noctel
