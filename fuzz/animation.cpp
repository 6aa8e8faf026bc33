// Animation files: read whole or refused.
#include <nlohmann/json.hpp>

#include "Setup.h"
#include "platform/Reflection.h"
#include "platform/services/SkeletonData.h"

// A text refused by either step ends the run quietly. Each animation of an accepted skeleton is
// applied halfway through its duration to a setup pose fetched anew for it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (auto doc = noctel::ParseJsonText(noctel::fuzz::Text(data, size), "fuzz.json", error)) {
    auto skeleton = noctel::SkeletonData::Parse(*doc, "fuzz.json", error);
    if (skeleton)
      for (auto& a : skeleton->animations()) {
        auto poses = skeleton->setupPose();
        a.Apply(a.duration * 0.5f, poses);
      }
  }
  return 0;
}
