#include "player/LvlEditor.h"

#include "platform/Log.h"
#include "platform/render/DebugDraw.h"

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
      gridTracker.push_back({iRef,
                             {startGridOnX + nodeSize * static_cast<float>(i),
                              startGridOnY + nodeSize * static_cast<float>(j)}});
    }
}

namespace {
// The lattice in the debug view: the origin cell in red, every generated cell in faint blue.
[[maybe_unused]] const bool kLattice =
    (DebugDraw::AddSource([](World&) {
       for (LvlEditor* g : FindObjectsOfType<LvlEditor>()) {
         if (!g->drawGuizmos) continue;
         const float s = g->nodeSize;
         DebugDraw::Rect({g->startGridOnX, g->startGridOnY}, {s, s}, 0, Color{1, 0, 0, 1});
         for (int j = g->yNumbNode - 1; j >= 1; --j)
           for (int i = 0; i < g->xNumbNode; ++i)
             DebugDraw::Rect({g->startGridOnX + s * static_cast<float>(i),
                              g->startGridOnY + s * static_cast<float>(j)},
                             {0.95f * s, 0.95f * s}, 0, Color{0, 0, 1, 0.2f});
       }
     }),
     true);
}  // namespace

}  // namespace noctel
