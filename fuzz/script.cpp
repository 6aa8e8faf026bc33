// Input scripts: parsed or refused with a line number.
#include "Setup.h"
#include "platform/ScriptActions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto parsed = noctel::ParseScript(noctel::fuzz::Text(data, size), error);
  if (!parsed && error.empty()) __builtin_trap();
  return 0;
}
