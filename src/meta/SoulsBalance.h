#pragma once
// The souls balance as the shop and the rewarded videos handle it: read afresh from the
// scrambled "ssss", changed, written back through PlayerPrefSave, and shown on the text tagged
// "SoulsQty". Nothing keeps the balance in a field.
#include <optional>
#include <string>

namespace noctel {

class Encrpt;

namespace souls {

// The stored balance unscrambled to its decimal text (logged by DecryptC as it reads).
std::string StoredDigits(Encrpt& encrpt);
// Those digits as a 32-bit count; nothing when they are not a whole decimal number.
std::optional<int> Parse(const std::string& digits);
// a + b, held to the 32-bit range instead of wrapping round.
int SaturatingAdd(int a, int b);
// Stores `count` scrambled under "ssss".
void Store(Encrpt& encrpt, int count);
// Writes `count` in decimal into the souls display, when the scene has one.
void Show(int count);

}  // namespace souls
}  // namespace noctel
