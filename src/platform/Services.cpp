#include "platform/Services.h"

#include <vector>

namespace noctel {

namespace {
std::vector<Services::Reset>& Resets() {
  static std::vector<Services::Reset> r;
  return r;
}
// A services object made inside another (a test world in a test that already has one) shares
// the outer one's state: only the outermost resets it.
int g_depth = 0;
}  // namespace

Services::Services() { ++g_depth; }

Services::~Services() {
  if (--g_depth == 0) ResetAll();
}

bool Services::active() { return g_depth > 0; }

bool Services::Register(Reset reset) {
  Resets().push_back(reset);
  return true;
}

void Services::ResetAll() {
  for (Reset reset : Resets()) reset();
}

}  // namespace noctel
