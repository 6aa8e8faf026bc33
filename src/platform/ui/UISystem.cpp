#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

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

// How far a finger may wander between down and up and still tap: a part of the screen's short
// side (43 pixels on a 540 x 960 screen), far below a swipe's length.
constexpr float kTapSlop = 0.08f;

bool IsRoot(const Canvas& c) {
  Transform* p = c.transform().parent();
  return !p || !p->gameObject().GetComponent<RectTransform>();
}

// A canvas inside another that is drawn on its own.
bool SortsOnItsOwn(const GameObject& go) {
  const Canvas* c = go.GetComponent<Canvas>();
  return c && c->enabled() && c->overrideSorting && !IsRoot(*c);
}

// The canvases that lay out the screen (with sorted set: also those drawn on their own), lower
// sortingOrder first.
std::vector<Canvas*> RootCanvases(bool sorted = true) {
  std::vector<Canvas*> out;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->enabled() && (IsRoot(*c) || (sorted && SortsOnItsOwn(c->gameObject()))))
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Collect(GameObject& go, std::vector<Graphic*>& out) {
  if (!go.activeInHierarchy() || go.destroying()) return;
  for (Graphic* g : go.GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (Transform* c : go.transform.children())
    if (!SortsOnItsOwn(c->gameObject())) Collect(c->gameObject(), out);
}

// A panel drawn over the middle of the screen that leaves some of the screen uncovered.
bool IsDialog(const Transform* panel) {
  const auto* rt = panel ? panel->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt) return false;
  const UIRect r = rt->worldRect();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const bool wholeScreen = r.width >= w && r.height >= h;
  return !wholeScreen && rt->ContainsScreenPoint({w * 0.5f, h * 0.5f});
}

Color TintOf(const Graphic& g) {
  Button* b = g.GetComponent<Button>();
  return b && b->enabled() ? b->currentTint() : Color::white();
}

}  // namespace

void UISystem::Layout() {
  laidOutW_ = Screen::width();
  laidOutH_ = Screen::height();
  for (Canvas* c : RootCanvases(false))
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

namespace {

Vec2 CentreOf(const Button& b) {
  RectTransform* rt = b.GetComponent<RectTransform>();
  return rt ? rt->worldRect().center() : Vec2{};
}

bool OnScreen(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) &&
         p.y <= static_cast<float>(Screen::height());
}

}  // namespace

std::vector<Button*> UISystem::FocusableButtons() const {
  std::vector<Button*> out;
  for (Graphic* g : GraphicsInOrder()) {
    Button* b = g->GetComponent<Button>();
    if (!b || !b->IsInteractable() || std::find(out.begin(), out.end(), b) != out.end()) continue;
    const Vec2 c = CentreOf(*b);
    if (OnScreen(c) && ButtonAt(c) == b) out.push_back(b);
  }
  // Reading order; rows within a few pixels count as one.
  std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
    const Vec2 ca = CentreOf(*a), cb = CentreOf(*b);
    if (std::abs(ca.y - cb.y) > 4) return ca.y > cb.y;
    return ca.x < cb.x;
  });
  return out;
}

Button* UISystem::focused() const { return FocusShown() ? focused_.get() : nullptr; }

void UISystem::SetFocus(Button* button) {
  if (focused_.get() == button) return;
  focused_ = button;
  // A listener may add or remove listeners: call a copy.
  auto listeners = focusListeners_;
  for (auto& [id, l] : listeners) l(button);
  if (FocusHook()) FocusHook()(button);
}

UISystem::FocusListener& UISystem::FocusHook() {
  static FocusListener hook;
  return hook;
}

int UISystem::AddFocusListener(FocusListener listener) {
  focusListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void UISystem::RemoveFocusListener(int id) {
  std::erase_if(focusListeners_, [id](const auto& l) { return l.first == id; });
}

void UISystem::ClaimArrows() {
  World* w = World::current();
  arrowsClaimedAt_ = w ? w->frameCount() : 0;
  arrowsClaimed_ = true;
}

Button* UISystem::Nearest(Button* from, Vec2 d, const std::vector<Button*>& among) const {
  const Vec2 f = CentreOf(*from);
  Button* best = nullptr;
  float bestCost = 0;
  for (Button* b : among) {
    if (b == from) continue;
    const Vec2 v = CentreOf(*b) - f;
    const float along = v.x * d.x + v.y * d.y;
    if (along <= 1) continue;
    const float across = std::abs(v.x * d.y - v.y * d.x);
    // Straight ahead beats nearer but off to the side.
    const float cost = along + 2 * across;
    if (!best || cost < bestCost) best = b, bestCost = cost;
  }
  return best;
}

Button* UISystem::FirstFocus(const std::vector<Button*>& all) const {
  if (all.empty()) return nullptr;
  // The newest panel's own buttons come first: its first one, or for a question of two its
  // way back, so that a second Return does not erase or quit by accident.
  if (Button* back = BackButtonNow()) {
    Transform* panel = back->transform().parent();
    std::vector<Button*> own;
    for (Button* b : all)
      for (Transform* t = &b->transform(); t && panel; t = t->parent())
        if (t == panel) {
          own.push_back(b);
          break;
        }
    if (own.size() == 2) return back;
    if (own.size() > 2) return own.front();
    // A panel over the middle of the screen whose only button is its way back (a letter, a
    // notice): that is the button the player is looking at. A title bar's lone Back is not, nor
    // a layer of the whole screen holding a lone button (the pause button's).
    if (own.size() == 1 && IsDialog(panel)) return back;
  }
  // Otherwise the screen's first button that is not a way back (the title bar's Back is not
  // where a player starts).
  for (Button* b : all)
    if (!b->GetComponent<BackButton>()) return b;
  return all.front();
}

bool UISystem::ArrowsClaimed() const {
  World* w = World::current();
  const uint64_t frame = w ? w->frameCount() : 0;
  return arrowsClaimed_ && arrowsClaimedAt_ + 1 >= frame;
}

bool UISystem::Reachable(Button* b) const {
  return b && b->IsInteractable() && OnScreen(CentreOf(*b)) && ButtonAt(CentreOf(*b)) == b;
}

bool UISystem::FocusShown() const { return keyboardFocus_ && (!ArrowsClaimed() || tabbedInPlay_); }

void UISystem::NavigateByKeys() {
  const bool claimed = ArrowsClaimed();
  // In play the arrows steer: the focus waits for a Tab before it shows or presses anything.
  if (!claimed) tabbedInPlay_ = false;
  static constexpr std::pair<KeyCode, Vec2> kArrows[] = {{KeyCode::LeftArrow, {-1, 0}},
                                                         {KeyCode::RightArrow, {1, 0}},
                                                         {KeyCode::UpArrow, {0, 1}},
                                                         {KeyCode::DownArrow, {0, -1}}};
  Vec2 dir{};
  if (!claimed)
    for (auto& [key, d] : kArrows)
      if (Input::GetKeyDown(key)) dir = d;
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  const bool enter = Input::GetKeyDown(KeyCode::Return);
  if (tab && claimed) tabbedInPlay_ = true;
  if (!tab && !enter && dir.x == 0 && dir.y == 0) {
    // A panel that opened over the focus, or closed under it, hands it on to the first button
    // of what the screen shows now.
    if (!FocusShown() || Reachable(focused_.get())) return;
    Layout();
    SetFocus(FirstFocus(FocusableButtons()));
    return;
  }
  Layout();
  if (enter) {
    if (FocusShown() && Reachable(focused_.get())) focused_->Press();
    return;
  }
  keyboardFocus_ = true;
  auto all = FocusableButtons();
  Button* now = focused_.get();
  if (all.empty()) return SetFocus(nullptr);
  if (std::find(all.begin(), all.end(), now) == all.end()) return SetFocus(FirstFocus(all));
  if (tab) {
    auto it = std::find(all.begin(), all.end(), now);
    return SetFocus(++it == all.end() ? all.front() : *it);
  }
  if (Button* next = Nearest(now, dir, all)) SetFocus(next);
}

void UISystem::DrawFocus(DrawList& frame) {
  Button* b = focused_.get();
  if (!FocusShown() || !Reachable(b)) return;
  RectTransform* rt = b->GetComponent<RectTransform>();
  if (!rt) return;
  Vec3 c[4];
  rt->GetWorldCorners(c);
  const Color ring{1.f, 0.83f, 0.3f, 1.f};
  for (int i = 0; i < 4; ++i) frame.Line(c[i].xy(), c[(i + 1) % 4].xy(), 6, ring, "focus");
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
  NavigateByKeys();
  // A finger or the mouse takes over from the keys: the ring goes until a key is pressed.
  if (!Input::touches().empty()) keyboardFocus_ = false;
  for (const Touch& t : Input::touches()) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.fingerId == t.fingerId; });
    if (t.phase == TouchPhase::Began) {
      if (it != held_.end()) held_.erase(it);
      if (Button* b = ButtonAt(t.position)) {
        held_.push_back({t.fingerId, b, t.position});
        b->SetHeld(true);
      }
      continue;
    }
    if (it == held_.end()) continue;
    Button* b = it->button.get();
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // A swipe that starts and ends on a wide button (the defeat panel's restart) is no tap.
      const float slop = kTapSlop * static_cast<float>(std::min(Screen::width(), Screen::height()));
      bool press = t.phase == TouchPhase::Ended && b && ButtonAt(t.position) == b &&
                   Vec2::Distance(t.position, it->downAt) <= slop;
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
  DrawFocus(frame);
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
