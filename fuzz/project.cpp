// project.json: read from a file, as the game reads it.
#include <unistd.h>

#include <fstream>

#include "Setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = "/tmp/noctel-fuzz-project-" + std::to_string(getpid()) + ".json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  noctel::ProjectSettings::Load(file);
  return 0;
}
