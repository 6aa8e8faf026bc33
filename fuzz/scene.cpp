// Scene and prefab documents: any text is built or refused, never aborts.
#include "Setup.h"
#include "platform/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  noctel::fuzz::Setup();
  std::string error;
  auto staged =
      noctel::SceneFile::BuildFromText(noctel::fuzz::Text(data, size), "fuzz.json", error);
  if (!staged && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
