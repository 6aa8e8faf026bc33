#pragma once
// One entry of the souls scrambler's substitution table, and the checks a table must pass.
#include <optional>
#include <string>
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

struct EncrptTbl {
  char16_t n = 0;  // the plain character (a decimal digit)
  char16_t c = 0;  // the code character that stands for it in stored data

  bool operator==(const EncrptTbl&) const = default;

  static void Reflect(FieldSet<EncrptTbl>& f) {
    f.Field("n", &EncrptTbl::n).Field("c", &EncrptTbl::c);
  }
};

// Why a table would lose stored balances, or nothing when it is sound: every digit "0" to "9"
// has an entry, no code is the character of code 0 (which stands for "no entry"), and entries
// for different plain characters never share a code.
std::optional<std::string> EncrptTableProblem(const std::vector<EncrptTbl>& table);

// A table in level data is checked as it loads, so a bad one refuses its whole scene file.
NOCTEL_CODEC(std::vector<EncrptTbl>);

}  // namespace noctel
