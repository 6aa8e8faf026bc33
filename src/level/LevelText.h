#pragma once
// Messages that doors show on the level's status text, translated through the localised-text
// component on the status text's own object.
#include <optional>
#include <string>

#include "ui/SystemInfoTxt.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

// The translation of `key`, through the localised-text component beside `on`, followed by
// "found/needed", e.g. "Bring the survivors: 1/2". Without a translation the count alone is
// still worth showing.
inline std::string CountText(Component& on, const char* key, int found, int needed) {
  auto* localiser = on.GetComponent<TextLocaliserUI>();
  std::optional<std::string> text = localiser ? localiser->TranslateDynamically(key) : std::nullopt;
  return text.value_or("") + std::to_string(found) + "/" + std::to_string(needed);
}

inline void ShowCount(SystemInfoTxt* status, const char* key, int found, int needed) {
  if (status) status->UpdateText(CountText(*status, key, found, needed));
}

}  // namespace noctel
