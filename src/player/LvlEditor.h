#pragma once
// The level's lattice: origin, cell side and size. The running game reads only nodeSize (the
// player's step); GenerateLLvl fills the cell records for tools.
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

struct GridTracker {
  int gridId = 0;
  Vec2 gridPos;
  static void Reflect(FieldSet<GridTracker>& f) {
    f.Field("gridId", &GridTracker::gridId).Field("gridPos", &GridTracker::gridPos);
  }
};

class LvlEditor : public Component {
  NOCTEL_COMPONENT(LvlEditor)
 public:
  bool drawGuizmos = false;
  float startGridOnX = 0;
  float startGridOnY = 0;
  float nodeSize = 1;
  int xNumbNode = 0;
  int yNumbNode = 0;
  std::vector<GridTracker> gridTracker;
  int iRef = 0;

  void GenerateLLvl();

  static void Reflect(TypeBuilder<LvlEditor>& t) {
    t.Field("drawGuizmos", &LvlEditor::drawGuizmos)
        .Field("startGridOnX", &LvlEditor::startGridOnX)
        .Field("startGridOnY", &LvlEditor::startGridOnY)
        .Field("nodeSize", &LvlEditor::nodeSize)
        .Field("xNumbNode", &LvlEditor::xNumbNode)
        .Field("yNumbNode", &LvlEditor::yNumbNode)
        .Field("gridTracker", &LvlEditor::gridTracker)
        .Field("iRef", &LvlEditor::iRef)
        .Op("GenerateLLvl", &LvlEditor::GenerateLLvl);
  }
};

}  // namespace noctel
