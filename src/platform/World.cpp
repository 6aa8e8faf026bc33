/*
 * Runs the object model: it owns objects, routines and scenes, drives systems and components
 * through a fixed frame order, and answers the static Time and SceneManager calls through
 * g_current. Objects enter through Adopt, which lists and wakes them. Destroy only queues;
 * FlushDestroys later runs the callbacks, frees the memory and leaves null entries in the lists,
 * and Compact closes those gaps. Objects and components store their own index into the lists, so
 * loops must expect nulls and whatever moves an entry must renumber it.
 */
#include "platform/World.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneFile.h"
#include "platform/Services.h"

namespace noctel {

void ResetInstanceIds();

namespace {
World* g_current = nullptr;
Scene g_noScene;  // the active scene while no world runs

// Built on first use, so factories can be registered during static start, whatever the order of
// the source files.
std::vector<std::pair<int, World::SystemFactory>>& Factories() {
  static std::vector<std::pair<int, World::SystemFactory>> f;
  return f;
}

// A frame time summed to a wait's length counts as reaching it despite rounding.
constexpr double kWaitEpsilon = 1e-9;

// A condition may do a wait's work (a fade, a slide): a routine stopped from there ends after it.
// False while the wait goes on or once the routine has ended.
bool AskCondition(RoutineSlot& slot) {
  // The predicate lives in the routine's promise, so Finish has to wait until it has returned.
  // Until then a stop is read from stopRequested.
  slot.running = true;
  const bool holds = slot.handle.promise().predicate();
  slot.running = false;
  if (slot.stopRequested) {
    slot.stopRequested = false;
    slot.Finish();
    return false;
  }
  return holds;
}

// Visits a parent before its children. DestroyNow relies on this order when it walks its list
// backwards to free the deepest objects first.
template <class F>
void ForSubtree(GameObject* go, F&& f) {
  f(go);
  auto children = go->transform.children();
  for (Transform* c : children) ForSubtree(&c->gameObject(), f);
}
}  // namespace

World::World() {
  // Worlds nest: the destructor puts the outer one back. Ids start again just for an outermost
  // world, so a nested one does not hand out ids the outer world's objects already have.
  previous_ = g_current;
  if (!previous_) ResetInstanceIds();
  g_current = this;
  activeOwned_ = std::make_unique<Scene>();
  activeOwned_->name = "Untitled";
  activeOwned_->isLoaded = true;
  active_ = activeOwned_.get();
  surviving_ = std::make_unique<Scene>();
  surviving_->name = "DontDestroyOnLoad";
  surviving_->isLoaded = true;
  surviving_->survivesLoads = true;
  // Sorts a copy, lowest order first; equal orders keep their order of registration.
  auto f = Factories();
  std::stable_sort(f.begin(), f.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, make] : f) make(*this);
}

World::~World() {
  FlushDestroys();  // destroys already asked for, before their objects go with the rest
  // Objects first, so that components can still reach the subsystems while they go.
  // A root destroyed outside a frame is already waiting: listing it twice would free it twice.
  for (auto& o : objects_)
    if (o && !o->transform.parent() && !o->destroying_) pendingDestroy_.push_back(o.get());
  // Set after the roots are collected, because the loop above reads the same flag. From here on, a
  // callback that calls Destroy on a root does not queue it a second time.
  for (auto& o : objects_)
    if (o && !o->transform.parent()) o->destroying_ = true;
  FlushDestroys();
  objects_.clear();
  components_.clear();
  framed_.clear();
  routines_.clear();
  // The systems are then removed from the back one at a time, because clear() on a vector promises
  // no order of destruction.
  systemIndex_.clear();
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_;
}

World* World::current() { return g_current; }

void World::RegisterSystemFactory(int order, SystemFactory f) {
  Factories().emplace_back(order, std::move(f));
}

// ---- the frame ----

void World::Step(double dt) {
  if (dt < 0) dt = 0;
  // While this is set, LoadScene only queues its request. A load in the middle of a pass would
  // free components that the pass is still working on.
  inFrame_ = true;
  frameCount_++;
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale;
  time_ += deltaTime_;
  unscaledTime_ += dt;
  Clock::Advance(dt);

  for (auto& s : systems_) s->OnInput();
  for (auto& s : systems_) s->OnPhysics(deltaTime_);
  // Starts come before Update, so a component woken by input or physics gets its Start and its
  // first Update in the same frame. One woken during Update has its Start in the next frame.
  RunStarts();
  CallFrameCallback(&Component::Update, Component::kUpdates);
  RunRoutines();
  CallFrameCallback(&Component::LateUpdate, Component::kLateUpdates);
  for (auto& s : systems_) s->OnRender();
  FlushDestroys();
  if (pendingLoad_) {
    // Taken out before the load, so a LoadScene from an Awake of the new scene leaves a fresh
    // request, served at the end of the next frame.
    PendingLoad load = *pendingLoad_;
    pendingLoad_.reset();
    PerformLoad(load.buildIndex, load.name);
  }
  for (auto& s : systems_) s->OnEndOfFrame();
  // Comes after all passes, since it moves entries that those loops reach by index.
  Compact();
  inFrame_ = false;
}

// An index loop, because a Start may create objects: their components are appended to the list
// being walked and start in the same pass. Components that are inactive or disabled are carried
// over to the next frame.
void World::RunStarts() {
  std::vector<Ref<Component>> waiting;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    // An object already on its way out (a duplicate manager) never starts.
    if (!c || c->started_ || c->destroying_ || c->gameObject().destroying()) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(c);
      continue;
    }
    // Set before the call, so a Start that switches its own object off and on again does not queue
    // itself once more.
    c->started_ = true;
    c->Start();
  }
  pendingStart_ = std::move(waiting);
}

// Calls one frame callback on every started, enabled component of an active object, in
// creation order. Components made during the pass wait for the next frame.
void World::CallFrameCallback(void (Component::*callback)(), uint8_t which) {
  const size_t n = framed_.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index each time, since a callback may add components and so move the vector's
    // storage. Null marks a component that is gone but not yet compacted away.
    Component* c = framed_[i];
    if (c && (c->frameCalls_ & which) && c->started_ && c->enabled_ && !c->destroying_ &&
        c->go_->activeInHierarchy_ && !c->go_->destroying_)
      (c->*callback)();
  }
}

void World::RunRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the shared pointer: the routine may start others, which can move the vector's
    // storage while this slot is in use.
    std::shared_ptr<RoutineSlot> slot = routines_[i];
    if (slot->done || !slot->handle) continue;
    auto& p = slot->handle.promise();
    // A wait set in this frame is not served in it, so even a wait of zero seconds lasts until the
    // next frame.
    bool later = frameCount_ > p.frame;
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
        ready = true;
        break;
      case WaitKind::NextFrame:
        ready = later;
        break;
      case WaitKind::Seconds:
        if (later) p.elapsed += deltaTime_;
        // Ten steps of 0.1 sum to 0.9999999999999999 as doubles; with the epsilon a wait of 1
        // second ends on the tenth step, not the eleventh.
        ready = later && p.elapsed + kWaitEpsilon >= p.seconds;
        break;
      // Counts unscaled time, so this wait goes on while timeScale is 0.
      case WaitKind::RealSeconds:
        if (later) p.elapsed += unscaledDeltaTime_;
        ready = later && p.elapsed + kWaitEpsilon >= p.seconds;
        break;
      case WaitKind::Until:
        // False covers both a wait that goes on and a routine that has just ended, so p must not
        // be touched after it.
        if (later && p.predicate && !AskCondition(*slot)) continue;  // may have ended it
        ready = later;
        break;
      case WaitKind::While:
        ready = later && (!p.predicate || !p.predicate());
        break;
      // Has no test of the frame: the waiting routine can go on in the very pass in which the
      // awaited one ended, if that one stands earlier in the list.
      case WaitKind::Routine:
        ready = !p.awaited || p.awaited->done;
        break;
    }
    if (!ready) continue;
    // Cleared before Resume, not after it, so that the wait the routine sets in its next step is
    // kept.
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    p.awaited.reset();
    slot->Resume();
  }
}

// ---- routines ----

std::shared_ptr<RoutineSlot> World::StartRoutine(Component* owner, Routine routine) {
  auto slot = std::make_shared<RoutineSlot>();
  slot->handle = routine.release();
  // An empty routine yields a slot that is already done, is not listed and does not count for its
  // owner.
  if (!slot->handle) {
    slot->done = true;
    return slot;
  }
  slot->owner = owner;
  owner->routineCount_++;
  // Listed before its first step, so that a StopRoutines call from within that step finds it.
  routines_.push_back(slot);
  slot->Resume();  // the first step runs at once
  return slot;
}

void World::StopRoutines(Component* owner) {
  for (auto& s : routines_)
    if (s->owner == owner && !s->done) s->Finish();
}

// Counts instead of taking the list's size, because finished routines stay listed until Compact.
size_t World::runningRoutines() const {
  size_t n = 0;
  for (auto& s : routines_)
    if (!s->done) ++n;
  return n;
}

// ---- objects ----

GameObject* World::CreateObject(std::string name) {
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  std::vector<std::unique_ptr<GameObject>> one;
  one.push_back(std::move(go));
  Adopt(std::move(one), active_);
  return raw;
}

// Works in three passes: list everything, settle scene and activity, then wake. An Awake can
// therefore find every object of the batch, even those after its own. A parent in the batch must
// stand before its children, because the second pass copies the parent's scene and activity as
// they are at that moment.
void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects, Scene* scene) {
  if (!scene) scene = active_;
  std::vector<GameObject*> adopted;
  adopted.reserve(objects.size());
  for (auto& o : objects) {
    GameObject* go = o.get();
    go->world_ = this;
    go->scene_ = scene;
    go->worldIndex_ = objects_.size();
    objects_.push_back(std::move(o));
    for (auto& c : go->components_) {
      c->go_ = go;
      c->worldIndex_ = components_.size();
      components_.push_back(c.get());
      ComponentAdded(c.get());
    }
    adopted.push_back(go);
  }
  // Children take their parent's scene; activity follows the hierarchy.
  for (GameObject* go : adopted) {
    if (Transform* p = go->transform.parent()) go->scene_ = p->gameObject().scene_;
    Transform* t = go->transform.parent();
    go->activeInHierarchy_ = go->activeSelf_ && (!t || t->gameObject().activeInHierarchy_);
  }
  // The state is read at each object's turn, since the Awake of an earlier one may have switched
  // this one off or asked for its destruction.
  for (GameObject* go : adopted)
    if (go->activeInHierarchy_ && !go->destroying_) Wake(go);
}

// Runs at each activation, not just the first: awoken_ limits Awake to one call, while OnEnable
// follows every time for enabled components. A component not yet started is queued again each
// time, and RunStarts drops the surplus entries.
void World::Wake(GameObject* go) {
  // Index loop: an Awake may add components to its own object.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroying_) continue;
    if (!c->awoken_) {
      // Set first, so an Awake that switches its object off and on does not run twice. Components
      // after one that leaves the object off keep the flag false and get their Awake at the next
      // activation.
      c->awoken_ = true;
      c->Awake();
      if (!go->activeInHierarchy_) return;  // its Awake switched the object off
    }
    if (c->enabled_) c->OnEnable();
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void World::OnComponentAttached(Component* c) {
  c->worldIndex_ = components_.size();
  components_.push_back(c);
  ComponentAdded(c);
  GameObject* go = c->go_;
  // On an inactive object the component is listed and nothing more; Wake gives it its Awake once
  // the object is switched on.
  if (!go->activeInHierarchy_) return;
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_ && go->activeInHierarchy_) c->OnEnable();
  pendingStart_.push_back(c);
}

void World::OnActivated(GameObject* go) { Wake(go); }

void World::ComponentAdded(Component* c) {
  c->frameCalls_ = c->FrameCalls();
  // Components without frame callbacks stay out of framed_, which keeps the passes short. Their
  // frameIndex_ means nothing, so frameCalls_ must be tested before it is used.
  if (c->frameCalls_) {
    c->frameIndex_ = framed_.size();
    framed_.push_back(c);
  }
  byType_.Added(c);
}

// The place is emptied, not erased, so the indexes stored by other components stay right. holes_
// keeps the lowest empty place, where Compact begins. The caller has to null the entry in
// components_ itself.
void World::ComponentRemoved(Component* c) {
  if (c->frameCalls_) {
    framed_[c->frameIndex_] = nullptr;
    holes_.framed = std::min(holes_.framed, c->frameIndex_);
  }
  holes_.components = std::min(holes_.components, c->worldIndex_);
  byType_.Removed(c);
}

void World::OnDeactivated(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->awoken_ && c->enabled_ && !c->destroying_) c->OnDisable();
    // Stops routines of disabled components too. Disabling a single component, by contrast, goes
    // through OnComponentEnabled, which leaves its routines alone.
    c->StopAllCoroutines();
  }
}

void World::OnComponentEnabled(Component* c, bool on) {
  // On an inactive object nothing is called now: Wake reads enabled_ when the object is switched
  // on and calls OnEnable then.
  if (!c->go_->activeInHierarchy_ || !c->awoken_ || c->destroying_) return;
  if (on) {
    c->OnEnable();
    if (!c->started_) pendingStart_.push_back(c);
  } else {
    c->OnDisable();
  }
}

void World::Destroy(GameObject* go) {
  if (!go || go->destroying_ || go->world_ != this) return;
  // Marking the whole subtree makes the frame passes skip it at once. It also makes a later
  // Destroy of a child return early, since the child goes with this object anyway.
  ForSubtree(go, [](GameObject* o) { o->destroying_ = true; });
  pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  c->go_->ComponentsChanged();  // a component on its way out is no longer found
  pendingComponentDestroy_.push_back(c);
}

// OnDisable and OnDestroy may ask for more destroys; these land in the emptied queues and the loop
// goes round again. In each round components go before objects, because destroying an object frees
// its components and would leave queued pointers to them dangling.
void World::FlushDestroys() {
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : comps) DestroyComponentNow(c);
    auto gos = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* go : gos) DestroyNow(go);
  }
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->go_;
  if (c->awoken_ && c->enabled_ && go->activeInHierarchy_) c->OnDisable();
  c->StopAllCoroutines();
  if (c->awoken_) c->OnDestroy();
  // The list entries are cleared while the component still exists, because its stored indexes are
  // needed to find them. The erase below frees it.
  components_[c->worldIndex_] = nullptr;
  ComponentRemoved(c);
  needsCompact_ = true;
  go->ComponentsChanged();
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);  // frees the component
      break;
    }
}

void World::DestroyNow(GameObject* root) {
  if (root->world_ != this || objects_[root->worldIndex_].get() != root) return;  // already gone
  std::vector<GameObject*> subtree;
  ForSubtree(root, [&](GameObject* o) { subtree.push_back(o); });
  // Every callback of the subtree runs while all of it still exists.
  for (GameObject* go : subtree) {
    go->destroying_ = true;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_ && c->enabled_ && go->activeInHierarchy_ && !c->destroying_) c->OnDisable();
      c->destroying_ = true;
      go->ComponentsChanged();
      c->StopAllCoroutines();
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Unlinked after the callbacks, so an OnDestroy can still reach the parent outside the subtree,
  // and before the freeing, so that parent keeps no pointer to a dead child.
  if (Transform* p = root->transform.parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root->transform), sib.end());
    root->transform.parent_ = nullptr;
  }
  // Deepest first, so no object outlives a parent it points to.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->components_) {
      components_[c->worldIndex_] = nullptr;
      ComponentRemoved(c.get());
    }
    go->transform.children_.clear();
    go->transform.parent_ = nullptr;
    holes_.objects = std::min(holes_.objects, go->worldIndex_);
    objects_[go->worldIndex_].reset();  // frees go
  }
  needsCompact_ = true;
}

namespace {
// Drops the empty places from `from` on and renumbers what follows: what died is mostly the
// latest (waves, echoes, footprints), so a frame costs what died, not the whole level.
template <class T, class Place>
void CloseUpFrom(std::vector<T>& list, size_t& from, Place place) {
  // SIZE_MAX stands for no gap, which also makes it the right start for the std::min calls that
  // record the next one.
  if (from >= list.size()) {
    from = SIZE_MAX;
    return;
  }
  // With [a, null, b, null, c] and from = 1, the list becomes [a, b, c]; b is renumbered to 1 and
  // c to 2, while a is not visited.
  auto first = list.begin() + static_cast<std::ptrdiff_t>(from);
  list.erase(std::remove_if(first, list.end(), [](const T& x) { return !x; }), list.end());
  for (size_t i = from; i < list.size(); ++i) place(list[i]) = i;
  from = SIZE_MAX;
}
}  // namespace

void World::Compact() {
  // Routines are swept on each call, as their end does not set needsCompact_.
  std::erase_if(routines_, [](const std::shared_ptr<RoutineSlot>& s) { return s->done; });
  if (!needsCompact_) return;
  needsCompact_ = false;
  CloseUpFrom(components_, holes_.components,
              [](Component* c) -> size_t& { return c->worldIndex_; });
  byType_.Flush();
  CloseUpFrom(framed_, holes_.framed, [](Component* c) -> size_t& { return c->frameIndex_; });
  CloseUpFrom(objects_, holes_.objects,
              [](std::unique_ptr<GameObject>& o) -> size_t& { return o->worldIndex_; });
}

// Moves the whole tree from its root. A load destroys a root of the active scene with everything
// below it, so a child moved alone would still go.
void World::MoveToSurvivingScene(GameObject* go) {
  GameObject* root = &go->transform.root().gameObject();
  ForSubtree(root, [&](GameObject* o) { o->scene_ = surviving_.get(); });
}

// Objects marked for destruction are still found until FlushDestroys has freed them.
GameObject* World::FindByInstanceID(int64_t id) const {
  for (auto& o : objects_)
    if (o && o->GetInstanceID() == id) return o.get();
  return nullptr;
}

void World::ApplicationPause(bool paused) {
  for (auto& s : systems_) s->OnApplicationPause(paused);
  // The bound is fixed before the loop, so components added by these callbacks are not told of the
  // change.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && !c->destroying_ && c->go_->activeInHierarchy_)
      c->OnApplicationPause(paused);
  }
}

// ---- scenes ----

std::vector<Scene*> World::loadedScenes() { return {active_, surviving_.get()}; }

void World::RegisterSceneBuilder(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
  int index = ProjectSettings::Get().SceneIndex(name);
  // A name with a builder needs no entry in the scene list. Its index may then be negative, which
  // is harmless because PerformLoad looks for a builder before it reads the list.
  if (index < 0 && !builders_.count(name)) {
    lastLoadError_ = "Scene '" + name + "' couldn't be loaded: it is not in the scene list";
    std::cerr << "noctel: " << lastLoadError_ << "\n";
    return;
  }
  // Replaces a request still waiting: of several made in one frame, the last is served.
  pendingLoad_ = PendingLoad{index, name};
  if (!inFrame_ && !deferLoads) {
    // A copy: `name` may belong to an object the load destroys (a button's loader).
    PendingLoad load = *pendingLoad_;
    pendingLoad_.reset();
    PerformLoad(load.buildIndex, load.name);
  }
}

void World::LoadScene(int buildIndex) {
  auto& scenes = ProjectSettings::Get().scenes;
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.size()) {
    lastLoadError_ = "Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded";
    std::cerr << "noctel: " << lastLoadError_ << "\n";
    return;
  }
  // Goes on by name, so a builder registered under that name takes precedence over the listed
  // file.
  LoadScene(scenes[static_cast<size_t>(buildIndex)].name);
}

void World::PerformLoad(int buildIndex, const std::string& name) {
  // Staged before anything is unloaded, so a failure can still return. Stays empty when a builder
  // makes the scene.
  std::optional<StagedObjects> staged;
  auto builder = builders_.find(name);
  if (builder == builders_.end()) {
    const auto& entry = ProjectSettings::Get().scenes.at(static_cast<size_t>(buildIndex));
    std::string error;
    staged = SceneFile::BuildFromFile(entry.file, error);
    if (!staged) {  // a bad file leaves the current scene as it is
      lastLoadError_ = error;
      std::istringstream lines(error);  // one problem a line, each with the prefix
      for (std::string line; std::getline(lines, line);) std::cerr << "noctel: " << line << "\n";
      return;
    }
  }
  lastLoadError_.clear();
  ++sceneLoadCount_;
  // Destroys already asked for (a duplicate manager of the scene before) go first, while every
  // object they name still exists.
  FlushDestroys();
  // Unload what the scene owns; survivors stay.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && o->scene_ == active_ && !o->transform.parent()) roots.push_back(o.get());
  // All roots are marked before the first one goes, so a callback that calls Destroy on another
  // root does not queue an object this loop is about to free.
  for (GameObject* r : roots) ForSubtree(r, [](GameObject* o) { o->destroying_ = true; });
  for (GameObject* r : roots) DestroyNow(r);
  // Carries out what the callbacks of the unloaded objects asked for, such as the destruction of a
  // survivor.
  FlushDestroys();
  Compact();

  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->buildIndex = buildIndex;
  scene->isLoaded = true;
  // Frees the old Scene here, after the unloading of the objects whose scene_ points to it.
  activeOwned_ = std::move(scene);
  active_ = activeOwned_.get();
  if (builder != builders_.end())
    builder->second(*this);
  else
    Adopt(std::move(staged->objects), active_);
  // Objects staged from a file have had their Awake by now if active, but their Start waits for
  // the next RunStarts.
  for (auto& s : systems_) s->OnSceneLoaded(*active_);
}

// ---- facades ----

float Time::deltaTime() { return g_current ? static_cast<float>(g_current->deltaTime()) : 0.f; }
float Time::unscaledDeltaTime() {
  return g_current ? static_cast<float>(g_current->unscaledDeltaTime()) : 0.f;
}
float Time::time() { return g_current ? static_cast<float>(g_current->time()) : 0.f; }
float Time::unscaledTime() {
  return g_current ? static_cast<float>(g_current->unscaledTime()) : 0.f;
}
int Time::frameCount() { return g_current ? static_cast<int>(g_current->frameCount()) : 0; }
// Without a world the scale reads 1, while the times and the frame count read 0.
float Time::timeScale() { return g_current ? static_cast<float>(g_current->timeScale) : 1.f; }
void Time::SetTimeScale(float s) {
  // A negative scale becomes 0: through this call game time can stand still but not run backwards.
  if (g_current) g_current->timeScale = std::max(0.f, s);
}

void SceneManager::LoadScene(const std::string& name) {
  if (g_current) g_current->LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
  if (g_current) g_current->LoadScene(buildIndex);
}
// The fallback is one shared object, so changes made through the reference last until the services
// are reset.
Scene& SceneManager::GetActiveScene() { return g_current ? g_current->activeScene() : g_noScene; }
int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(ProjectSettings::Get().scenes.size());
}

namespace {
// No scene once each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register([] { g_noScene = Scene{}; });
}  // namespace

}  // namespace noctel
