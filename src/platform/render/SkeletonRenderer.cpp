// Draws animated figures: each part's sprite at its pose. A figure on the canvas
// (SkeletonGraphic) is laid out in screen pixels at the canvas scale; one in the world goes
// through the main camera.
#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/services/SkeletonAnimation.h"
#include "platform/services/SkeletonGraphic.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

namespace {

Vec2 Turn(Vec2 p, float degrees) {
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

class SkeletonRenderer : public RenderContributor {
 public:
  void CollectDraw(DrawList& frame) override {
    Camera* cam = Camera::main();
    for (SkeletonAnimation* skel : FindObjectsOfType<SkeletonAnimation>()) {
      if (!skel->enabled()) continue;
      bool onCanvas = dynamic_cast<SkeletonGraphic*>(skel) != nullptr;
      Canvas* canvas = onCanvas ? skel->GetComponentInParent<Canvas>() : nullptr;
      if (onCanvas && !canvas) continue;
      if (!onCanvas && !cam) continue;
      Transform& t = skel->transform();
      Vec2 scale = onCanvas ? Vec2{1, 1} : t.lossyScale();
      float rot = t.rotation();
      // A world figure's parts are in world units. A canvas figure is fitted to its rectangle:
      // its widest sprite spans the rectangle's width.
      float unit = 1.f;
      if (onCanvas) {
        auto* rt = skel->GetComponent<RectTransform>();
        float widest = 0;
        for (const PartPose& p : skel->parts())
          if (auto s = p.sprite.empty() ? nullptr : Assets::Load<Sprite>(p.sprite))
            widest = std::max(widest, float(s->width()));
        if (!rt || widest <= 0) continue;
        Vec3 c[4];
        rt->GetWorldCorners(c);
        unit = std::fabs(c[2].x - c[0].x) / widest;
      }
      std::vector<const PartPose*> parts;
      for (const PartPose& p : skel->parts())
        if (!p.sprite.empty() && p.alpha > 0) parts.push_back(&p);
      std::stable_sort(parts.begin(), parts.end(),
                       [](const PartPose* a, const PartPose* b) { return a->order < b->order; });
      for (const PartPose* p : parts) {
        auto sprite = Assets::Load<Sprite>(p->sprite);
        if (!sprite) continue;
        Vec2 half = onCanvas ? Vec2{sprite->width() * 0.5f, sprite->height() * 0.5f}
                             : Vec2{sprite->width() * 0.5f / sprite->pixelsPerUnit(),
                                    sprite->height() * 0.5f / sprite->pixelsPerUnit()};
        Vec2 local[4] = {
            {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) {
          Vec2 inFigure =
              p->position + Turn({local[i].x * p->scale.x, local[i].y * p->scale.y}, p->rotation);
          Vec2 offset = Turn({inFigure.x * scale.x * unit, inFigure.y * scale.y * unit}, rot);
          Vec3 world = t.position() + Vec3(offset);
          corners[i] = onCanvas ? world.xy() : cam->WorldToScreenPoint(world).xy();
        }
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        frame.Quad(sprite, corners, uvs, Color{1, 1, 1, std::clamp(p->alpha, 0.f, 1.f)},
                   skel->name());
      }
    }
  }
};

[[maybe_unused]] const bool registered = [] {
  // After the render system it adds to, before the canvas so that menus stay on top.
  World::RegisterSystemFactory(105, [](World& w) {
    if (auto* rs = w.GetSystem<RenderSystem>()) {
      struct Holder : WorldSystem {
        SkeletonRenderer renderer;
      };
      auto* h = w.AddSystem(std::make_unique<Holder>());
      rs->AddContributor(&h->renderer);
    }
  });
  return true;
}();

}  // namespace

}  // namespace noctel
