/*
 * Draws a staged scene from above into an in-memory surface and saves that as a PNG. The scene's
 * LvlEditor gives the grid's origin and node counts, which fix both the picture's size and how
 * Picture turns world positions into pixels. Draw then paints in layers, each over the one before:
 * background, walls, areas and checkpoints, patrol rounds, and last the objects on their cells.
 * Failures come back as text, success as an empty optional.
 */
#include "app/LevelPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "enemies/Break.h"
#include "enemies/SlamDoor.h"
#include "enemies/ZombieAlert.h"
#include "enemies/ZombiePatrol.h"
#include "enemies/batFlying.h"
#include "enemies/jumpScare.h"
#include "level/Chest.h"
#include "level/DoorLocked.h"
#include "level/DoorReveal.h"
#include "level/ObjRead.h"
#include "level/PushDoor.h"
#include "level/TriggerAction.h"
#include "level/ZoneTracker.h"
#include "level/cutscene.h"
#include "level/soulTake.h"
#include "platform/ProjectSettings.h"
#include "platform/physics/BoxCollider2D.h"
#include "player/LvlEditor.h"
#include "player/PlayerMotor.h"
#include "senses/SaveAlert.h"

namespace noctel {

namespace {

constexpr int kCell = 24;  // pixels per cell

struct Color {
  Uint8 r, g, b, a = 255;
};

class Picture {
 public:
  Picture(SDL_Renderer* r, const LvlEditor& grid)
      : r_(r), x0_(grid.startGridOnX), y0_(grid.startGridOnY), h_(grid.yNumbNode) {}

  // World (x, y) at a cell's centre to the pixel at that centre; y grows upwards in the world.
  SDL_Point Pixel(Vec3 p) const {
    // The half cell moves from a cell's centre to its edge, and y is flipped because pixel rows
    // grow downwards. With h_ = 10, a point at (x0_, y0_) lands on pixel (12, 228), the centre of
    // the bottom left cell in a picture 240 pixels high.
    return {static_cast<int>((p.x - x0_ + 0.5f) * kCell),
            static_cast<int>((h_ - 0.5f - (p.y - y0_)) * kCell)};
  }
  void Square(Vec3 p, float side, Color c) const {
    SDL_Point at = Pixel(p);
    // The side is in cells and is cut to whole pixels: 0.6 gives 14, while 1 gives 24, so
    // neighbouring walls meet without a gap.
    int s = static_cast<int>(side * kCell);
    SDL_Rect rect{at.x - s / 2, at.y - s / 2, s, s};
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r_, &rect);
  }
  void Outline(Vec3 p, Vec2 size, Color c) const {
    SDL_Point at = Pixel(p);
    int w = static_cast<int>(size.x * kCell), h = static_cast<int>(size.y * kCell);
    SDL_Rect rect{at.x - w / 2, at.y - h / 2, w, h};
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRect(r_, &rect);
  }
  void Line(Vec3 a, Vec3 b, Color c) const {
    SDL_Point pa = Pixel(a), pb = Pixel(b);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    // Three copies, each a pixel apart in x, make an upright line three pixels wide; a level one
    // stays one pixel high.
    for (int d = -1; d <= 1; ++d) SDL_RenderDrawLine(r_, pa.x + d, pa.y, pb.x + d, pb.y);
  }

 private:
  SDL_Renderer* r_;
  float x0_, y0_;
  int h_;
};

// Sizes come from the box collider, so an object without one gets no mark here, not even as a
// checkpoint. The tests are independent, and one object can get several marks.
void DrawAreas(const Picture& pic, GameObject& go) {
  auto* box = go.GetComponent<BoxCollider2D>();
  if (!box) return;
  Vec3 p = go.transform.position();
  if (go.GetComponent<ZoneTracker>()) pic.Outline(p, box->size, {60, 200, 60});
  if (go.GetComponent<batFlying>() || go.GetComponent<jumpScare>() || go.GetComponent<SlamDoor>() ||
      go.GetComponent<cutscene>())
    pic.Outline(p, box->size, {180, 80, 255});
  if (go.CompareTag("CheckPoint")) pic.Square(p, 0.8f, {40, 200, 220});
}

void DrawPatrol(const Picture& pic, GameObject& go) {
  auto* patrol = go.GetComponent<ZombiePatrol>();
  if (!patrol || patrol->patrolPoint.empty()) return;
  Color red{220, 60, 60};
  std::vector<Vec3> stops;
  for (auto& point : patrol->patrolPoint)
    if (point) stops.push_back(point->transform.position());
  // The modulo closes the round: stops A, B, C give the lines A-B, B-C and C-A. Empty patrol
  // points were left out above, so their neighbours are joined directly; if none remain, the loop
  // never reaches the modulo by zero.
  for (size_t i = 0; i < stops.size(); ++i) {
    pic.Line(stops[i], stops[(i + 1) % stops.size()], red);
    pic.Square(stops[i], 0.3f, red);
  }
}

// What stands on a cell, drawn over the walls; the first match gives the colour.
std::optional<Color> ObjectColor(GameObject& go) {
  // The order matters for an object with several of these components: one with both SaveAlert and
  // ZombiePatrol comes out green, not red.
  if (go.GetComponent<PlayerMotor>()) return Color{90, 140, 255};
  if (go.GetComponent<SaveAlert>()) return Color{90, 230, 110};
  if (go.GetComponent<ZombiePatrol>() || go.GetComponent<ZombieAlert>()) return Color{230, 40, 40};
  if (go.GetComponent<DoorReveal>()) return Color{255, 230, 120};
  if (go.GetComponent<DoorLocked>()) return Color{255, 120, 40};
  if (go.GetComponent<PushDoor>()) return Color{150, 100, 60};
  if (go.GetComponent<Chest>()) return Color{220, 170, 40};
  if (go.GetComponent<Break>()) return Color{190, 150, 110};
  if (go.GetComponent<ObjRead>()) return Color{245, 240, 220};
  if (go.GetComponent<soulTake>()) return Color{255, 200, 60};
  return std::nullopt;
}

void Draw(SDL_Renderer* r, const StagedObjects& staged, const LvlEditor& grid) {
  Picture pic(r, grid);
  SDL_SetRenderDrawColor(r, 20, 20, 26, 255);
  SDL_RenderClear(r);
  int wall = LayerMask::NameToLayer("wall");
  // An object on the wall layer that has a colour of its own, such as a door, is left out here;
  // otherwise a full grey cell would surround its smaller square.
  for (auto& go : staged.objects)
    if (go->layer == wall && go->GetComponent<BoxCollider2D>() && !ObjectColor(*go))
      pic.Square(go->transform.position(), 1, {110, 110, 120});
  for (auto& go : staged.objects) DrawAreas(pic, *go);
  for (auto& go : staged.objects) DrawPatrol(pic, *go);
  for (auto& go : staged.objects)
    if (auto c = ObjectColor(*go)) pic.Square(go->transform.position(), 0.6f, *c);
}

}  // namespace

std::optional<std::string> DrawLevelPicture(const StagedObjects& staged, const std::string& png) {
  const LvlEditor* grid = nullptr;
  // If several objects carry a LvlEditor, the last one sets the grid.
  for (auto& go : staged.objects)
    if (auto* g = go->GetComponent<LvlEditor>()) grid = g;
  if (!grid || grid->xNumbNode <= 0 || grid->yNumbNode <= 0) return "the scene has no level grid";
  // The surface is freed on every return below. A grid of 40 by 20 nodes makes a picture of 960 by
  // 480 pixels.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, grid->xNumbNode * kCell, grid->yNumbNode * kCell, 32,
                                     SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (!surface) return std::string("cannot make the picture: ") + SDL_GetError();
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
  if (!r) return std::string("cannot draw: ") + SDL_GetError();
  Draw(r, staged, *grid);
  // SDL may hold draw calls back in a queue; presenting carries them out, so the surface has its
  // pixels before the renderer goes and the file is written.
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  if (IMG_SavePNG(surface.get(), png.c_str()) != 0)
    return "cannot write " + png + ": " + std::string(IMG_GetError());
  return std::nullopt;
}

}  // namespace noctel
