#pragma once
// The souls scrambler: a stored balance is its decimal text with every character replaced through
// the substitution table (plain `n` to code `c`), and read back the other way.
#include <string>
#include <vector>

#include "core/EncrptTbl.h"
#include "platform/Reflection.h"

namespace noctel {

class Encrpt : public Component {
  NOCTEL_COMPONENT(Encrpt)
 public:
  static Ref<Encrpt> encrpt;

  std::vector<noctel::EncrptTbl> encrptTbl;  // editor: the substitution table, in order
  std::vector<char16_t> charAnalyze;         // output of the last call
  std::vector<char16_t> corrspoChar;         // input of the last call
  int charRef = 0;                           // next write position in corrspoChar

  const std::vector<noctel::EncrptTbl>& EncrptTbl() const { return encrptTbl; }

  // The scrambled text of a count (a negative count keeps its "-" through the table).
  std::string EncrptN(int qty_i);
  // The decimal text of a scrambled balance; a character without an entry becomes code 0.
  std::string DecryptC(const std::string& qty_i);

  void Awake() override;

  static void Reflect(TypeBuilder<Encrpt>& t) { t.Field("encrptTbl", &Encrpt::encrptTbl); }

 private:
  enum class Direction { PlainToCode, CodeToPlain };
  std::string Substitute(const std::string& s, Direction direction);
};

}  // namespace noctel
