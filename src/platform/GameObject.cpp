/*
 * Implements the transform tree, component state and object activation, and passes changes on to
 * the World that owns the running scene. Transforms store only local values and work out world
 * values by walking up their parents. SetActive and SetParent both end in
 * RefreshActiveInHierarchy, which carries the new state down the tree and tells the world about
 * each object that changed. Searches and object creation use the current world and give null or an
 * empty list without one.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/Reflection.h"

namespace noctel {

// ---- Transform ----

namespace {
// Turns p about the z axis, counterclockwise for positive degrees with y up: (1, 0) at 90 becomes
// (0, 1). z is left alone.
Vec3 Rotate(Vec3 p, float degrees) {
  if (degrees == 0) return p;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}
}  // namespace

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  // Angles simply add up; the scale of the parents, even a negative one, plays no part.
  return parent_ ? parent_->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
  localRotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec2 Transform::lossyScale() const {
  if (!parent_) return localScale;
  Vec2 p = parent_->lossyScale();
  return {p.x * localScale.x, p.y * localScale.y};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // The order is scale, rotate, move, then the parent's turn. With scale 2, rotation 90 and
  // position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
  Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z};
  Vec3 p = Rotate(scaled, localRotation) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in the opposite order, outermost parent first.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition, -localRotation);
  // A zero scale has flattened that axis and cannot be undone, so the result there is 0 instead of
  // a division by zero.
  return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
          p.z};
}

Vec3 Transform::right() const { return Rotate({1, 0, 0}, rotation()); }
Vec3 Transform::up() const { return Rotate({0, 1, 0}, rotation()); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a loop
  // World values must be read before parent_ changes, because they are computed through the old
  // parent.
  Vec3 wp = position();
  float wr = rotation();
  Vec2 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1, 1};
    // World scale is divided by the new parent's: 6 under a parent of 3 gives a local 2. Under a
    // zero-scaled parent the world value is stored as it is.
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
  }
  // A child follows its parent's scene.
  if (parent_ && parent_->go_->scene_ && go_->world_) {
    // Walks the whole subtree with an explicit stack, since each descendant holds its own scene
    // pointer.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->go_->scene_ = parent_->go_->scene_;
      for (auto* c : t->children_) stack.push_back(c);
    }
  }
  // The new parent may be inactive, or the old one may have been, so the effective state is worked
  // out again.
  go_->RefreshActiveInHierarchy();
}

Transform* Transform::Find(std::string_view childName) const {
  for (auto* c : children_)
    if (c->go_->name == childName) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

// ---- Component ----

Component::~Component() = default;

std::string_view Component::TypeName() const {
  const TypeInfo* info = Info();
  return info ? std::string_view(info->name) : std::string_view(typeid(*this).name());
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before the component is attached to an object in a world, only the flag changes.
  if (go_ && go_->world_) go_->world_->OnComponentEnabled(this, on);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && go_ && go_->activeInHierarchy_ && !destroying_;
}

// These accessors need an attached component; go_ is null until AttachComponent sets it.
Transform& Component::transform() const { return go_->transform; }
const std::string& Component::name() const { return go_->name; }
const std::string& Component::tag() const { return go_->tag; }
bool Component::CompareTag(std::string_view t) const { return go_->tag == t; }

Coroutine Component::StartCoroutine(Routine routine) {
  World* w = go_ ? go_->world_ : nullptr;
  if (!w || !go_->activeInHierarchy_ || destroying_)
    return {};  // an inactive object runs no routine
  return Coroutine(w->StartRoutine(this, std::move(routine)));
}

void Component::StopCoroutine(const Coroutine& c) {
  // A component can stop only routines that it owns; a handle from another component is ignored.
  if (c.slot() && c.slot()->owner == this) c.slot()->Finish();
}

void Component::StopAllCoroutines() {
  if (routineCount_ > 0 && go_ && go_->world_) go_->world_->StopRoutines(this);
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)), transform(*this) {}

GameObject::~GameObject() {
  // Components go first, in reverse order of creation, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string n) {
  World* w = World::current();
  return w ? w->CreateObject(std::move(n)) : nullptr;
}

// Takes ownership of c. The back pointer and the list are set before the world is told, so the
// world sees a fully attached component.
void GameObject::AttachComponent(Component* c) {
  c->go_ = this;
  components_.emplace_back(c);
  // Remembered answers include "not found", which the new component may have made wrong.
  lookup_.clear();
  if (world_) world_->OnComponentAttached(c);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  Component* c = type.create();
  AttachComponent(c);
  return c;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActiveInHierarchy();
}

// Needs the parent's state to be up to date, which is why the walk goes from the top down. The
// flag is stored before the world is called, so callbacks already see the new state.
void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform.parent_;
  bool now = activeSelf_ && (!p || p->go_->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (world_) {
      if (now)
        world_->OnActivated(this);
      else
        world_->OnDeactivated(this);
    }
  }
  // Children are visited even if this object did not change; each one compares its own state and
  // reports only a real change.
  for (Transform* c : transform.children_) c->go_->RefreshActiveInHierarchy();
}

namespace {
// Gives the first match in the world's object order. Empty slots, objects being destroyed and
// inactive objects are skipped.
template <class Pred>
GameObject* FirstObject(Pred pred) {
  World* w = World::current();
  if (!w) return nullptr;
  for (auto& o : w->objects())
    if (o && !o->destroying() && o->activeInHierarchy() && pred(*o)) return o.get();
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view n) {
  return FirstObject([&](GameObject& o) { return o.name == n; });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  return FirstObject([&](GameObject& o) { return o.tag == t; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  std::vector<GameObject*> out;
  World* w = World::current();
  if (!w) return out;
  for (auto& o : w->objects())
    if (o && !o->destroying() && o->activeInHierarchy() && o->tag == t) out.push_back(o.get());
  return out;
}

void Destroy(GameObject* go) {
  // Null and objects outside a world are ignored; otherwise the world carries out the destruction.
  if (go && go->world()) go->world()->Destroy(go);
}

void Destroy(Component* c) {
  if (c && c->gameObject().world()) c->gameObject().world()->Destroy(c);
}

void DontDestroyOnLoad(GameObject* go) {
  if (go && go->world()) go->world()->MoveToSurvivingScene(go);
}

}  // namespace noctel
