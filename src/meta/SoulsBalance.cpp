/*
 * Stateless helpers for one stored number: the text from StoredDigits goes through Parse, the
 * caller works out the new count, and Store and Show write it out.
 */
#include "meta/SoulsBalance.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace noctel::souls {

std::string StoredDigits(Encrpt& encrpt) {
  return encrpt.DecryptC(PlayerPrefs::GetString(KeyName(KeyPref::ssss)));
}

std::optional<int> Parse(const std::string& digits) {
  int v = 0;
  const char* end = digits.data() + digits.size();
  auto [at, ec] = std::from_chars(digits.data(), end, v);
  // "12a" stops at the "a", short of the end, and a number beyond the int range sets ec; both give
  // nothing. A leading minus is accepted.
  if (digits.empty() || ec != std::errc() || at != end) return std::nullopt;
  return v;
}

int SaturatingAdd(int a, int b) {
  // Added in 64 bits, so 2147483647 + 1 is held at 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Store(Encrpt& encrpt, int count) {
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::ssss), encrpt.EncrptN(count));
}

void Show(int count) {
  if (GameObject* display = GameObject::FindWithTag("SoulsQty"))
    if (auto* text = display->GetComponent<Text>()) text->text = std::to_string(count);
}

}  // namespace noctel::souls
