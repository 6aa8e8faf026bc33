#include "player/LvlEditor.h"

#include "platform/Log.h"

namespace noctel {

NOCTEL_REGISTER(LvlEditor)

void LvlEditor::GenerateLLvl() {
  Debug::Log("Generate");
  gridTracker.clear();
  iRef = 0;
  // Row 0 is never generated: rows run from the top one down to row 1.
  for (int j = yNumbNode - 1; j >= 1; --j)
    for (int i = 0; i < xNumbNode; ++i) {
      ++iRef;
      gridTracker.push_back({iRef, {startGridOnX + nodeSize * static_cast<float>(i), startGridOnY + nodeSize * static_cast<float>(j)}});
    }
}

}  // namespace noctel
