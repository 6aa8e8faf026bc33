/*
 * Answers text lookups from five dictionaries held in static members. The first lookup runs Init,
 * which fills them all, so a change of language only selects another dictionary and rereads
 * nothing. Reset empties them and makes the next lookup build them again.
 */
#include "ui/LocalizationSystem.h"

#include "platform/Services.h"

namespace noctel {

void LocalizationSystem::Init() {
  CSVloader csvLoader;
  csvLoader.LoadCSV();
  localisedEN = csvLoader.GetDictionnaryValues("en");
  localisedFR = csvLoader.GetDictionnaryValues("fr");
  localisedES = csvLoader.GetDictionnaryValues("es");
  localisedRU = csvLoader.GetDictionnaryValues("ru");
  localisedKO = csvLoader.GetDictionnaryValues("ko");
  // Set even when the table could not be loaded: later lookups then find nothing, and the load is
  // not tried again until Reset.
  isInit = true;
}

std::optional<std::string> LocalizationSystem::GetLocalisedValue(const std::string& key) {
  if (!isInit) Init();
  const CSVloader::Dictionary* dictionary = nullptr;
  switch (language) {
    case Language::English:
      dictionary = &localisedEN;
      break;
    case Language::French:
      dictionary = &localisedFR;
      break;
    case Language::Spanish:
      dictionary = &localisedES;
      break;
    case Language::Russian:
      dictionary = &localisedRU;
      break;
    case Language::Korean:
      dictionary = &localisedKO;
      break;
  }
  if (dictionary == nullptr) return key;
  const auto found = dictionary->find(key);
  // A key whose cell is empty is still found and gives an empty string, not nullopt.
  if (found == dictionary->end()) return std::nullopt;
  return found->second;
}

void LocalizationSystem::Reset() {
  language = Language::English;
  localisedEN.clear();
  localisedFR.clear();
  localisedES.clear();
  localisedRU.clear();
  localisedKO.clear();
  isInit = false;
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&LocalizationSystem::Reset);
}  // namespace

}  // namespace noctel
