/*
 * Scrambles a count's decimal text and reads it back, with both directions sharing one table walk.
 */
#include "core/Encrpt.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/Utf16.h"

namespace noctel {

NOCTEL_REGISTER(Encrpt)

Ref<Encrpt> Encrpt::encrpt;

void Encrpt::Awake() { RegisterSharedInstance(encrpt, this, "PlayerData is destroyed"); }

std::string Encrpt::EncrptN(int qty_i) {
  return Substitute(std::to_string(qty_i), Direction::PlainToCode);
}

std::string Encrpt::DecryptC(const std::string& qty_i) {
  Debug::Log("Analizing " + qty_i);
  return Substitute(qty_i, Direction::CodeToPlain);
}

// Works on UTF-16 units and leaves input and output in the member vectors, so each call overwrites
// the last. With entries 1 to x and 2 to y, 12 becomes "xy" and "xy" becomes "12".
std::string Encrpt::Substitute(const std::string& s, Direction direction) {
  const std::u16string units = Utf8ToUtf16(s);
  charRef = 0;
  corrspoChar.assign(units.size(), u'\0');
  // Units that match no entry keep this zero.
  charAnalyze.assign(units.size(), u'\0');
  for (char16_t ch : units) corrspoChar[static_cast<size_t>(charRef++)] = ch;
  for (size_t i = 0; i < corrspoChar.size(); ++i)
    for (const auto& entry : encrptTbl) {
      const char16_t from = direction == Direction::PlainToCode ? entry.n : entry.c;
      const char16_t to = direction == Direction::PlainToCode ? entry.c : entry.n;
      if (corrspoChar[i] == from) charAnalyze[i] = to;  // a later entry overrides an earlier one
    }
  return Utf16ToUtf8(std::u16string(charAnalyze.begin(), charAnalyze.end()));
}

}  // namespace noctel
