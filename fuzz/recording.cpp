// Session recordings: parsed or refused with a line number.
#include "platform/Recording.h"

#include "Setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto parsed = noctel::ParseRecording(noctel::fuzz::Text(data, size), error);
  if (!parsed && error.rfind("line ", 0) != 0) __builtin_trap();
  return 0;
}
