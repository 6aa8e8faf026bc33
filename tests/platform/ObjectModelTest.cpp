// The object model: callback order, templates made mid-frame, deferred destroy, handles,
// activation, finding, shared instances and objects that survive scene loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Reflection.h"
#include "platform/SharedInstance.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

// Outlives the tests and their worlds, so the fixture empties it before each test. The order of
// its lines is what many of these tests compare.
std::vector<std::string> events;

// Writes a line for each of its callbacks as label.callback@frame, such as "A.Update@2". Awake and
// Start also give the value at that moment, which shows whether another component's write came
// before or after them.
class Recorder : public Component {
  NOCTEL_COMPONENT(Recorder)
 public:
  std::string label = "R";
  int value = 0;
  // Fields named here can be filled from scene and template data, as "label" is in the Probe
  // template, and are carried over when an object is cloned.
  static void Reflect(TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("value", &Recorder::value);
  }
  void Say(const std::string& what) {
    // The frame number is 0 until the first step, so "@0" marks what ran during setup.
    events.push_back(label + "." + what + "@" + std::to_string(Time::frameCount()));
  }
  void Awake() override { Say("Awake(" + std::to_string(value) + ")"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start(" + std::to_string(value) + ")"); }
  void Update() override { Say("Update"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
};
// Lets scene and template data name this type, as in "type": "Recorder". Components added from
// code alone, such as the loaders inside later tests, do without it.
NOCTEL_REGISTER(Recorder)

class Spawner : public Component {
  NOCTEL_COMPONENT(Spawner)
 public:
  PrefabRef prefab;
  Ref<GameObject> spawned;
  static void Reflect(TypeBuilder<Spawner>& t) {
    t.Field("prefab", &Spawner::prefab).Field("spawned", &Spawner::spawned);
  }
  void Update() override {
    // Spawns once: the handle reads as true while the object lives. Were the object destroyed, the
    // handle would read as absent and the next Update would spawn another.
    if (spawned) return;
    // The new object's Awake and OnEnable have run by the time this returns, while its Start waits
    // for the next frame. The write below therefore comes too late for Awake but in time for
    // Start.
    spawned = Instantiate(prefab, {3, 4, 0}, 90);
    spawned->GetComponent<Recorder>()->value = 7;  // written in the same frame as the spawn
  }
};
NOCTEL_REGISTER(Spawner)

class Manager : public Component {
  NOCTEL_COMPONENT(Manager)
 public:
  // Static, so it is shared by all Managers and outlives a test's world; the test that uses it
  // must reset it at the end.
  static inline Ref<Manager> instance;
  // The first live Manager is kept. A later one logs this text and has its own object destroyed.
  void Awake() override { RegisterSharedInstance(instance, this, "Manager is duplicated"); }
};
NOCTEL_REGISTER(Manager)

// A lower part of the game reaches a higher one through an interface the higher component
// implements: a plain one (second base, so its address differs from the component's) and one
// that is itself a component, for reference fields.
class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual std::string Greet() const = 0;
};

class Watched : public Component {
 public:
  virtual int Seen() const = 0;
};

class Host : public Watched, public Greeter {
  NOCTEL_COMPONENT(Host)
 public:
  std::string Greet() const override { return "hello from " + gameObject().name; }
  int Seen() const override { return 3; }
};
NOCTEL_REGISTER(Host)

class Watcher : public Component {
  NOCTEL_COMPONENT(Watcher)
 public:
  // Typed by the abstract component, so scene data can point it at an object and this class needs
  // no knowledge of Host.
  Ref<Watched> watched;
  static void Reflect(TypeBuilder<Watcher>& t) { t.Field("watched", &Watcher::watched); }
};
NOCTEL_REGISTER(Watcher)

using testing_support::TestWorld;

class ObjectModel : public ::testing::Test {
 protected:
  // Runs after the world below has been constructed, so lines from an earlier test or from that
  // setup are dropped.
  void SetUp() override { events.clear(); }
  TestWorld t;
};

TEST_F(ObjectModel, CallbacksRunInEngineOrder) {
  auto* a = t.Create("a")->AddComponent<Recorder>();
  a->label = "A";  // Awake ran inside AddComponent, before this write
  auto* b = t.Create("b")->AddComponent<Recorder>();
  b->label = "B";
  t.Step(2);
  // Awake and OnEnable run inside AddComponent, hence label R and frame 0. In frame 1 both Starts
  // come before either Update: the frame goes through one kind of call for all objects, then the
  // next kind. Frame 2 has updates alone, as Start runs once.
  EXPECT_EQ(events,
            (std::vector<std::string>{"R.Awake(0)@0", "R.OnEnable@0", "R.Awake(0)@0",
                                      "R.OnEnable@0", "A.Start(0)@1", "B.Start(0)@1", "A.Update@1",
                                      "B.Update@1", "A.Update@2", "B.Update@2"}));
}

// Kinds with no frame calls of their own are skipped: one that only inherits Update, and one
// that has only LateUpdate, must still get theirs.
class InheritsUpdate : public Recorder {
  NOCTEL_COMPONENT(InheritsUpdate)
};
class LateOnly : public Component {
  NOCTEL_COMPONENT(LateOnly)
 public:
  void LateUpdate() override { events.push_back("Late@" + std::to_string(Time::frameCount())); }
};

TEST_F(ObjectModel, InheritedAndLateFrameCallsRun) {
  t.Create("i")->AddComponent<InheritsUpdate>()->label = "I";
  t.Create("l")->AddComponent<LateOnly>();
  // Drops the lines from AddComponent, leaving what the frame itself calls.
  events.clear();
  t.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"I.Start(0)@1", "I.Update@1", "Late@1"}));
}

// A level's parts without frame calls (walls) are passed over by the frame, and parts taken down
// deep in the lists (a teardown) leave them later than those among the latest (waves): neither
// may change who updates, or is found by type, in which order.
class Still : public Component {
  NOCTEL_COMPONENT(Still)
};

TEST_F(ObjectModel, UpdatesAndFindsByTypeKeepCreationOrderAsPartsComeAndGo) {
  std::vector<GameObject*> made;
  // Gives each object a part without frame calls and a recorder labelled with its number, so the
  // order of labels is the order of creation.
  auto make = [&](int i) {
    GameObject* go = t.Create("o" + std::to_string(i));
    go->AddComponent<Still>();
    // Two kinds of recorder, mixed: the list by type, made after the takedowns, merges them.
    Recorder* r = i % 4 == 1 ? go->AddComponent<InheritsUpdate>() : go->AddComponent<Recorder>();
    r->label = std::to_string(i);
    made.push_back(go);
  };
  for (int i = 0; i < 60; ++i) make(i);
  t.Step(1);
  std::vector<int> kept;
  // Takes down 0, 3, ... 57 and also 59, 21 objects in all, which leaves 39; number 60 then makes
  // 40.
  for (int i = 0; i < 60; ++i)
    if (i % 3 == 0 || i == 59)  // the oldest, deep in the lists, and the latest
      Destroy(made[static_cast<size_t>(i)]);
    else
      kept.push_back(i);
  t.Step(1);
  make(60);  // made while the taken-down parts may still wait to leave the lists
  kept.push_back(60);
  // Keeps frame 3 alone: the Start of number 60, then one Update for each survivor in creation
  // order.
  events.clear();
  t.Step(1);
  std::vector<std::string> updates = {"60.Start(0)@3"}, found;  // starts come first
  for (int i : kept) updates.push_back(std::to_string(i) + ".Update@3");
  EXPECT_EQ(events, updates);
  // Asking for Recorder also finds InheritsUpdate, and the two kinds must come back mixed by
  // creation, not one kind after the other.
  for (Recorder* r : FindObjectsOfType<Recorder>()) found.push_back(r->label);
  std::vector<std::string> want;
  for (int i : kept) want.push_back(std::to_string(i));
  EXPECT_EQ(found, want);
  // Parts the frame passes over must still leave the lists used for finding when they are
  // destroyed.
  EXPECT_EQ(FindObjectsOfType<Still>().size(), kept.size());
}

TEST_F(ObjectModel, TemplateMadeMidFrameStartsAfterTheSpawnersWrites) {
  // The template leaves out "value", so Awake sees the default 0; the 7 seen by Start can come
  // just from the spawner.
  Prefabs::Register("Probe", Json::parse(R"({"objects": [{"id": "p", "name": "Probe",
      "components": [{"type": "Recorder", "fields": {"label": "P"}}]}]})"));
  ASSERT_TRUE(t.Load(
      R"({"objects": [{"id": "s", "components": [{"type": "Spawner", "fields": {"prefab": "Probe"}}]}]})"));
  // The spawner starts and updates in this frame, making the probe halfway through it. The probe
  // gets neither Start nor Update until the next frame, even though the updates are still being
  // run.
  t.Step(1);
  // Awake at once inside the spawner's Update, with the template's value; nothing else yet.
  EXPECT_EQ(events, (std::vector<std::string>{"P.Awake(0)@1", "P.OnEnable@1"}));
  t.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"P.Awake(0)@1", "P.OnEnable@1", "P.Start(7)@2",
                                              "P.Update@2"}));
  GameObject* p = GameObject::Find("Probe");
  ASSERT_NE(p, nullptr);
  // Place and angle come from the spawner's Instantiate call, as the template names neither.
  EXPECT_EQ(p->transform.position(), Vec3(3, 4, 0));
  EXPECT_FLOAT_EQ(p->transform.rotation(), 90);
}

TEST_F(ObjectModel, DestroyIsDeferredAndHandlesReadAsAbsent) {
  GameObject* parent = t.Create("parent");
  GameObject* child = t.Create("child");
  child->transform.SetParent(&parent->transform);
  auto* rec = child->AddComponent<Recorder>();
  // Handles can be asked after the objects are gone, when the plain pointers must no longer be
  // used.
  Ref<GameObject> hp = parent, hc = child;
  Ref<Recorder> hr = rec;
  t.Step(1);
  events.clear();
  // Only the parent is named; the child and its recorder must go with it.
  Destroy(parent);
  EXPECT_TRUE(hp && hc && hr) << "still there until the end of the frame";
  EXPECT_EQ(child->GetComponent<Recorder>(), rec);
  // The recorder is already marked for destruction when this frame begins, so it gets no Update.
  // OnDisable comes before OnDestroy, each once.
  t.Step(1);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(hr.get(), nullptr);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"R.OnDisable@2", "R.OnDestroy@2"}))
      << "no Update once destroyed, one OnDestroy";
  Destroy(hp.get());  // destroying an absent object is harmless
  t.Step(1);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
  GameObject* go = t.Create("go");
  // Held by handle because the component is gone by the time it is checked; the object's own
  // pointer stays good.
  Ref<Recorder> r = go->AddComponent<Recorder>();
  t.Step(1);
  Destroy(r.get());
  t.Step(1);
  EXPECT_FALSE(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::Find("go"), go);
}

TEST_F(ObjectModel, ActivationDrivesAwakeEnableAndUpdates) {
  GameObject* parent = t.Create("parent");
  GameObject* child = t.Create("child");
  child->transform.SetParent(&parent->transform);
  // Must come before AddComponent, which would otherwise run Awake at once. The child's own switch
  // stays on, but an inactive parent makes it inactive in the hierarchy.
  parent->SetActive(false);
  auto* rec = child->AddComponent<Recorder>();
  t.Step(1);
  EXPECT_TRUE(events.empty()) << "an inactive object is not woken";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // Searches pass over inactive objects unless told otherwise with true.
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), rec);
  // Awake and OnEnable run inside this call, so they carry frame 1, the last one stepped. Start
  // and Update follow in frame 2.
  parent->SetActive(true);
  t.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"R.Awake(0)@1", "R.OnEnable@1", "R.Start(0)@2",
                                              "R.Update@2"}));
  events.clear();
  // OnDisable runs at once, still in frame 2, and the step after it adds no Update.
  rec->SetEnabled(false);
  t.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"R.OnDisable@2"}));
}

TEST_F(ObjectModel, FindsByTagTypeChildrenAndAncestors) {
  GameObject* root = t.Create("root");
  GameObject* mid = t.Create("mid");
  GameObject* leaf = t.Create("leaf");
  mid->transform.SetParent(&root->transform);
  leaf->transform.SetParent(&mid->transform);
  leaf->tag = "Player";
  auto* r = root->AddComponent<Recorder>();
  auto* l = leaf->AddComponent<Recorder>();
  EXPECT_EQ(GameObject::FindWithTag("Player"), leaf);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), l) << "the object itself comes first";
  // The middle object has no recorder, so the search climbs to the root's.
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), r);
  // The object searched from counts too: one recorder is on the root and one on the leaf.
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(root->transform.Find("mid"), &mid->transform);
}

TEST_F(ObjectModel, FindsComponentsByAnInterfaceTheyImplement) {
  GameObject* root = t.Create("root");
  GameObject* leaf = t.Create("leaf");
  leaf->transform.SetParent(&root->transform);
  root->AddComponent<Recorder>();
  auto* host = root->AddComponent<Host>();
  GameObject* off = t.Create("off");
  off->AddComponent<Host>();
  off->SetActive(false);
  ASSERT_NE(leaf->GetComponentInParent<Greeter>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Greeter>()->Greet(), "hello from root");
  EXPECT_EQ(root->GetComponent<Greeter>(), root->GetComponent<Greeter>()) << "asked twice";
  // Greeter is Host's second base, so the cast moves the pointer to that part. A search that
  // handed back the component's address as a Greeter would fail here and make calls through it
  // wrong.
  EXPECT_EQ(root->GetComponent<Greeter>(), static_cast<Greeter*>(host));
  EXPECT_EQ(FindObjectOfType<Greeter>(), static_cast<Greeter*>(host));
  EXPECT_EQ(FindObjectsOfType<Greeter>().size(), 1u) << "not the inactive one";
  EXPECT_EQ(FindObjectsOfType<Greeter>(true).size(), 2u);
  EXPECT_EQ(leaf->GetComponent<Greeter>(), nullptr);

  // The reference names just the object "a". Its first component is a Recorder, so loading has to
  // pick the one that fits the field's type, Host.
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "a", "name": "a", "components": [{"type": "Recorder"}, {"type": "Host"}]},
    {"id": "b", "name": "b", "components": [{"type": "Watcher", "fields": {"watched": "a"}}]}]})"));
  auto* watcher = FindObjectOfType<Watcher>();
  ASSERT_TRUE(watcher && watcher->watched);
  EXPECT_EQ(watcher->watched->Seen(), 3);
  // In a dump, the reference is written as the id of the object that holds the component, not of
  // the component.
  EXPECT_EQ(t.DumpOf("b")["components"][0]["fields"]["watched"],
            GameObject::Find("a")->GetInstanceID());
}

TEST_F(ObjectModel, TransformsComposeThroughParents) {
  GameObject* parent = t.Create("parent");
  parent->transform.localPosition = {10, 0, 0};
  parent->transform.localRotation = 90;
  GameObject* child = t.Create("child");
  child->transform.SetParent(&parent->transform, false);
  child->transform.localPosition = {1, 0, 0};
  Vec3 p = child->transform.position();
  // The parent's quarter turn takes the child's local (1, 0) to (0, 1), and adding the parent's
  // (10, 0) gives (10, 1).
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_FLOAT_EQ(child->transform.rotation(), 90);
  child->transform.SetParent(nullptr);  // keeps its place in the world
  EXPECT_NEAR(child->transform.position().y, 1, 1e-5);
  // To stay put without a parent, the child takes the parent's 90 degrees into its own local
  // rotation.
  EXPECT_FLOAT_EQ(child->transform.localRotation, 90);
}

TEST_F(ObjectModel, SharedInstanceKeepsTheFirstLiveOne) {
  GameObject* first = t.Create("first");
  first->AddComponent<Manager>();
  GameObject* second = t.Create("second");
  second->AddComponent<Manager>();
  t.Step(1);
  // The second Manager did not take over, and one step was enough for its object to go.
  EXPECT_EQ(Manager::instance.get(), first->GetComponent<Manager>());
  EXPECT_EQ(GameObject::Find("second"), nullptr) << "the duplicate destroyed its own object";
  EXPECT_EQ(t.LogLines(), std::vector<std::string>{"Manager is duplicated"});
  (void)second;
  Destroy(first);
  t.Step(1);
  EXPECT_FALSE(Manager::instance) << "a destroyed instance counts as absent";
  // With the first one gone, the place is free and a new Manager takes it without a warning.
  GameObject* third = t.Create("third");
  third->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance.get(), third->GetComponent<Manager>());
  // The handle is static and would otherwise still refer to this world's object when the test
  // ends.
  Manager::instance.reset();
}

TEST_F(ObjectModel, SurvivorsOutliveSceneLoads) {
  t.world.RegisterSceneBuilder("One", [](World& w) { w.CreateObject("local"); });
  t.world.RegisterSceneBuilder("Two", [](World& w) { w.CreateObject("other"); });
  t.world.LoadScene("One");
  GameObject* keep = t.Create("keeper");
  GameObject* child = t.Create("keeperChild");
  child->transform.SetParent(&keep->transform);
  // Called on the parent alone; the child survives because it hangs below it.
  DontDestroyOnLoad(keep);
  Ref<GameObject> local = GameObject::Find("local");
  // Kept outside the loader, which the load destroys.
  static Recorder* late;
  // A static keeps its value if the test is run again in one process, so it is cleared here. It is
  // static because a class inside a function can't use the function's ordinary locals.
  late = nullptr;
  struct LoadTwo : Component {
    void Update() override {
      SceneManager::LoadScene("Two");
      // The load has been asked for but the old scene is still there, so Find works. The recorder
      // is awake, while its Start is still due when the scene changes.
      late = GameObject::Find("keeperChild")->AddComponent<Recorder>();  // in the frame of the load
    }
  };
  GameObject::Find("local")->AddComponent<LoadTwo>();
  t.Step(1);  // Start of the loader
  t.Step(1);  // its Update asks for the load, which happens at the end of this frame
  ASSERT_NE(late, nullptr);
  t.Step(1);
  EXPECT_TRUE(late->started()) << "a survivor's pending start is kept across the load";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
  EXPECT_FALSE(local);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("keeperChild"), nullptr);
  EXPECT_NE(GameObject::Find("other"), nullptr);
  // Survivors are moved to a scene of their own, apart from the active one that a load replaces.
  EXPECT_EQ(keep->scene(), t.world.survivingScene());
}

TEST_F(ObjectModel, SceneLoadTakesEffectAtTheEndOfTheFrame) {
  // A scene's build index is its place in this list: A is 0 and B is 1.
  ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}};
  t.world.RegisterSceneBuilder("A", [](World& w) { w.CreateObject("inA"); });
  t.world.RegisterSceneBuilder("B", [](World& w) { w.CreateObject("inB"); });
  t.world.LoadScene(0);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  struct Loader : Component {
    void Update() override {
      SceneManager::LoadScene(1);
      seen = SceneManager::GetActiveScene().name;
    }
    std::string seen;
  };
  GameObject::Find("inA")->AddComponent<Loader>();
  // One step is enough: the loader's Start and Update run, and the load follows before the step
  // returns.
  t.Step(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(GameObject::Find("inA"), nullptr);
  t.world.deferLoads = true;  // a script's tap between frames: the load waits for the frame's end
  SceneManager::LoadScene(0);
  // The flag counts when LoadScene is called. Clearing it now doesn't bring the waiting load
  // forward, so B stays active until the next step ends.
  t.world.deferLoads = false;
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  t.Step(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
  SceneManager::LoadScene("Nowhere");  // not in the list: nothing changes
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
  // The failure is not thrown; it is left as text for the caller to read.
  EXPECT_FALSE(t.world.lastLoadError().empty());
}

TEST_F(ObjectModel, CloneCopiesFieldsAndPointsInsideReferencesAtTheCopy) {
  GameObject* original = t.Create("orig");
  auto* s = original->AddComponent<Spawner>();
  // Copied as it stands, this handle would leave the clone pointing at the original. References to
  // something inside the copied tree must be turned to the matching part of the copy.
  s->spawned = original;  // a reference to itself
  GameObject* other = t.Create("other");
  GameObject* child = t.Create("kid");
  child->transform.SetParent(&original->transform);
  child->AddComponent<Recorder>()->value = 5;
  GameObject* copy = Instantiate(original, {1, 2, 0}, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Spawner>()->spawned.get(), copy);
  // Asserted first, because the next line reads child 0. The child's value of 5 shows that the
  // copy reaches below the top object.
  ASSERT_EQ(copy->transform.childCount(), 1);
  EXPECT_EQ(copy->transform.GetChild(0)->gameObject().GetComponent<Recorder>()->value, 5);
  (void)other;
}

}  // namespace
}  // namespace noctel
