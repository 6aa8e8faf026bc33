#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

namespace {

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : FindObjectsOfType<Canvas>()) {
    Transform* p = c->transform().parent();
    if (c->enabled() && (!p || !p->gameObject().GetComponent<RectTransform>())) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Collect(GameObject& go, std::vector<Graphic*>& out) {
  if (!go.activeInHierarchy() || go.destroying()) return;
  for (Graphic* g : go.GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (Transform* c : go.transform.children()) Collect(c->gameObject(), out);
}

Color TintOf(const Graphic& g) {
  Button* b = g.GetComponent<Button>();
  return b && b->enabled() ? b->currentTint() : Color::white();
}

}  // namespace

void UISystem::Layout() {
  laidOutW_ = Screen::width();
  laidOutH_ = Screen::height();
  for (Canvas* c : RootCanvases())
    if (auto* rt = c->GetComponent<RectTransform>()) rt->Apply();
}

std::vector<Graphic*> UISystem::GraphicsInOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* c : RootCanvases()) Collect(c->gameObject(), out);
  return out;
}

Graphic* UISystem::Raycast(Vec2 screen) const {
  auto all = GraphicsInOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->Contains(screen)) return *it;
  return nullptr;
}

Button* UISystem::ButtonAt(Vec2 screen) const {
  Graphic* g = Raycast(screen);
  Button* b = g ? g->GetComponentInParent<Button>() : nullptr;
  return b && b->IsInteractable() ? b : nullptr;
}

Button* UISystem::BackButtonNow() const {
  auto order = GraphicsInOrder();
  Button* best = nullptr;
  std::pair<uint64_t, std::ptrdiff_t> bestRank{0, -1};
  for (BackButton* back : FindObjectsOfType<BackButton>()) {
    if (!back->isActiveAndEnabled()) continue;
    Button* b = back->GetComponent<Button>();
    RectTransform* rt = back->GetComponent<RectTransform>();
    if (!b || !rt) continue;
    const Vec2 centre = rt->worldRect().center();
    const bool onScreen = centre.x >= 0 && centre.y >= 0 &&
                          centre.x <= static_cast<float>(Screen::width()) &&
                          centre.y <= static_cast<float>(Screen::height());
    if (!onScreen || ButtonAt(centre) != b) continue;
    auto at = std::find_if(order.begin(), order.end(),
                           [&](Graphic* g) { return g->GetComponentInParent<Button>() == b; });
    const std::pair<uint64_t, std::ptrdiff_t> rank{back->shownAt(), at - order.begin()};
    if (!best || rank > bestRank) best = b, bestRank = rank;
  }
  return best;
}

void UISystem::OnInput() {
  // The frame's drawing lays everything out; before that, only touches need it (for what they
  // hit) and a new screen size (for what scripts read of the interface).
  const bool back = Input::GetKeyDown(KeyCode::Escape);
  if (back || !Input::touches().empty() || Screen::width() != laidOutW_ ||
      Screen::height() != laidOutH_)
    Layout();
  if (back)
    if (Button* b = BackButtonNow()) b->Press();
  for (const Touch& t : Input::touches()) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.fingerId == t.fingerId; });
    if (t.phase == TouchPhase::Began) {
      if (it != held_.end()) held_.erase(it);
      if (Button* b = ButtonAt(t.position)) {
        held_.push_back({t.fingerId, b});
        b->SetHeld(true);
      }
      continue;
    }
    if (it == held_.end()) continue;
    Button* b = it->button.get();
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      bool press = t.phase == TouchPhase::Ended && b && ButtonAt(t.position) == b;
      if (b) b->SetHeld(false);
      held_.erase(it);
      if (press) b->Press();
    } else if (b) {
      b->SetHeld(ButtonAt(t.position) == b);
    }
  }
}

void UISystem::CollectDraw(DrawList& frame) {
  Layout();
  for (Graphic* g : GraphicsInOrder()) g->Populate(frame, TintOf(*g));
}

void UISystem::CollectDebug(DrawList& frame) {
  for (Graphic* g : GraphicsInOrder()) {
    RectTransform* rt = g->rectTransform();
    if (!rt || !g->raycastTarget) continue;
    Vec3 c[4];
    rt->GetWorldCorners(c);
    Color col =
        g->GetComponent<Button>() ? Color{0.3f, 1, 0.3f, 0.9f} : Color{0.3f, 0.9f, 0.9f, 0.5f};
    for (int i = 0; i < 4; ++i) frame.Line(c[i].xy(), c[(i + 1) % 4].xy(), 1, col, "debug");
  }
}

namespace {
[[maybe_unused]] const bool registered = [] {
  // After the render system, whose frames it adds to.
  World::RegisterSystemFactory(110, [](World& w) {
    auto* ui = w.AddSystem(std::make_unique<UISystem>());
    if (auto* rs = w.GetSystem<RenderSystem>()) rs->AddContributor(ui);
  });
  return true;
}();
}  // namespace

}  // namespace noctel
