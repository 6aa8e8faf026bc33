#pragma once
// Levels written as rows of text for the path-finding tests, top row first as in a scene's wall
// rows: '#' is a wall box on the "wall" layer, anything else open floor. Cell (x, z) is centred
// on (x, z), so the bottom-left cell sits at the origin.
#include <string>
#include <vector>

#include "platform/nav/AstarPath.h"
#include "platform/physics/BoxCollider2D.h"
#include "support/TestWorld.h"

namespace noctel::nav_test {

using Rows = std::vector<std::string>;

inline GameObject* WallAt(testing_support::TestWorld& t, int x, int z, const char* layer = "wall") {
  GameObject* w = t.Create("Wall (" + std::to_string(x) + "," + std::to_string(z) + ")");
  w->transform.localPosition = {static_cast<float>(x), static_cast<float>(z), 0};
  w->layer = LayerMask::NameToLayer(layer);
  w->AddComponent<BoxCollider2D>();
  return w;
}

// A box on its own object, centred at the point.
inline BoxCollider2D* BoxAt(testing_support::TestWorld& t, Vec2 at, const char* layer,
                            Vec2 size = {1, 1}) {
  GameObject* go = t.Create("Box");
  go->transform.localPosition = at;
  go->layer = LayerMask::NameToLayer(layer);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->size = size;
  return box;
}

inline AstarPath* BuildLevel(testing_support::TestWorld& t, const Rows& rows) {
  int depth = static_cast<int>(rows.size()), width = static_cast<int>(rows[0].size());
  for (int r = 0; r < depth; ++r)
    for (int x = 0; x < width; ++x)
      if (rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#') WallAt(t, x, depth - 1 - r);
  auto* astar = t.Create("Pathfinder")->AddComponent<AstarPath>();
  astar->width = width;
  astar->depth = depth;
  astar->obstacleLayers = {"wall"};
  return astar;
}

}  // namespace noctel::nav_test
