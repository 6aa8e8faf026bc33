// Scene and prefab files: fields, references, prefab instances, wall rows, button bindings,
// the dump, and bad files refused whole with file, path and reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Reflection.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/SkeletonData.h"
#include "support/TestWorld.h"

namespace noctel {

// Feeds JSON documents to the scene and prefab readers and checks the objects they make or the
// error they give. Gate, with its nested Stop, is a component with one field of each kind the
// tests need, so a document can set it and a test can read it back. The fixtures register small
// prefabs before each test; Instances adds nested ones with overrides and slots. Tests of good
// files load into the world and inspect it, while tables of bad ones pair a document with a part
// of the expected message and, where loading is tried, check that the object count stays the same.
enum class Mood { calm, scared, panic };

}  // namespace noctel
// The names stand in the order of the enumerators, so "panic" is read as Mood::panic. Three names
// also give the range 0 to 2 that the error for a numeric mood of 3 quotes.
NOCTEL_ENUM_NAMES(noctel::Mood, "calm", "scared", "panic")

namespace noctel {
namespace {

using testing_support::TestWorld;

// An element of Gate's stops. Its marker is a reference inside a struct inside a list, so the
// tests using it show that references are found and resolved at that depth, and that errors name
// the path down to it, such as stops[0].marker.
struct Stop {
  Vec3 point;
  float wait = 0;
  Ref<GameObject> marker;
  static void Reflect(FieldSet<Stop>& f) {
    f.Field("point", &Stop::point).Field("wait", &Stop::wait).Field("marker", &Stop::marker);
  }
};

class Gate : public Component {
  NOCTEL_COMPONENT(Gate)
 public:
  float speed = 1;
  // Open adds 1 and OpenBy adds its argument, so one number tells which bound operations ran.
  int opened = 0;
  bool locked = true;
  std::string label;
  Mood mood = Mood::calm;
  Color tint;
  Ref<GameObject> target;
  Ref<Gate> partner;
  std::vector<Stop> stops;
  ActionList onOpen;
  void Open() { ++opened; }
  void OpenBy(int n) { opened += n; }
  // The strings are the keys a document uses: Field names appear under "fields", Op names in the
  // "op" of a binding. A key that is not listed here is refused as unknown, so a new member that
  // files should set needs its own entry.
  static void Reflect(TypeBuilder<Gate>& t) {
    t.Field("speed", &Gate::speed)
        .Field("locked", &Gate::locked)
        .Field("label", &Gate::label)
        .Field("mood", &Gate::mood)
        .Field("tint", &Gate::tint)
        .Field("target", &Gate::target)
        .Field("partner", &Gate::partner)
        .Field("stops", &Gate::stops)
        .Field("onOpen", &Gate::onOpen)
        .Op("Open", &Gate::Open)
        .Op("OpenBy", &Gate::OpenBy);
  }
};
// Documents name components by text, so the type has to be registered under "Gate" before a file
// can ask for it. A name that is not registered, such as "Nope" below, is an error.
NOCTEL_REGISTER(Gate)

class SceneFiles : public ::testing::Test {
 protected:
  // Registers Brick for the wall grids and instances. It has a child, Cap, so tests can see that
  // an instance brings its whole tree, and a speed of 2 that differs from Gate's default of 1, so
  // a lost prefab value would show.
  void SetUp() override {
    Prefabs::Register("Brick", Json::parse(R"({"objects": [
        {"id": "b", "name": "Brick", "layer": "wall", "components": [{"type": "Gate", "fields": {"speed": 2}}]},
        {"id": "cap", "name": "Cap", "parent": "b"}]})"));
  }
  // GoogleTest makes a new fixture object for each test, so each starts with its own world. As a
  // member it is built before SetUp runs.
  TestWorld t;
};

TEST_F(SceneFiles, LoadsFieldsReferencesAndBindings) {
  std::string error;
  // GateA refers to "b" before "b" is written, and one of its stops refers back to GateA itself,
  // so references can only be resolved once the objects of the document are known.
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "a", "name": "GateA", "tag": "Player", "layer": "wall", "position": [1, 2], "rotation": -90,
       "components": [{"type": "Gate", "fields": {
          "speed": 3.5, "locked": false, "label": "north", "mood": "panic", "tint": "#FF000080",
          "target": "b", "partner": {"object": "b", "type": "Gate"},
          "stops": [{"point": [1, 1, 0], "wait": 0.5, "marker": "a"}],
          "onOpen": [{"object": "b", "component": "Gate", "op": "OpenBy", "arg": 3},
                     {"object": "b", "component": "Gate", "op": "Open"}]}}]},
      {"id": "b", "name": "GateB", "parent": "a", "position": [1, 0], "components": [{"type": "Gate"}]}
    ]})",
                     &error))
      << error;
  GameObject* a = GameObject::Find("GateA");
  GameObject* b = GameObject::Find("GateB");
  ASSERT_TRUE(a && b);
  auto* g = a->GetComponent<Gate>();
  EXPECT_FLOAT_EQ(g->speed, 3.5f);
  EXPECT_FALSE(g->locked);
  EXPECT_EQ(g->mood, Mood::panic);
  // The last two digits of "#FF000080" are the alpha: hex 80 is 128, out of 255.
  EXPECT_NEAR(g->tint.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(g->target.get(), b);
  // A component reference names an object and a type, and must arrive at the Gate on that object,
  // not at the object.
  EXPECT_EQ(g->partner.get(), b->GetComponent<Gate>());
  ASSERT_EQ(g->stops.size(), 1u);
  EXPECT_EQ(g->stops[0].marker.get(), a);
  EXPECT_EQ(a->layer, LayerMask::NameToLayer("wall"));
  EXPECT_EQ(b->transform.parent(), &a->transform);
  Vec3 bp = b->transform.position();  // a child's position is local to its parent
  // The parent sits at (1, 2) and is turned by -90 degrees, which takes the local offset (1, 0) to
  // (0, -1). The world position is therefore (1, 1).
  EXPECT_NEAR(bp.x, 1, 1e-5);
  EXPECT_NEAR(bp.y, 1, 1e-5);
  // The list holds OpenBy with 3 and then Open without an argument, so the counter goes from 0 to
  // 3 to 4.
  g->onOpen.Invoke();
  EXPECT_EQ(b->GetComponent<Gate>()->opened, 4);

  Json dumped = t.DumpOf("GateA");
  EXPECT_EQ(dumped["tag"], "Player");
  // The angle comes out as it was written, -90, and not as the equal turn of 270.
  EXPECT_EQ(dumped["rotation"], -90.0);
  auto fields = dumped["components"][0]["fields"];
  EXPECT_EQ(fields["mood"], "panic");
  EXPECT_EQ(fields["target"], b->GetInstanceID()) << "references dump as the object's id";
  EXPECT_EQ(t.DumpOf("GateB")["parent"], a->GetInstanceID());
}

TEST_F(SceneFiles, PrefabInstancesAndWallRows) {
  std::string error;
  // The instance lists a Gate that Brick already has, so its fields are merged into that one. In
  // the grid, '.' and the space are not in the legend and stand for empty cells; other characters
  // missing there are an error.
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "walls", "name": "Walls"},
      {"id": "special", "prefab": "Brick", "name": "Special", "position": [9, 9],
       "components": [{"type": "Gate", "fields": {"label": "override"}}]}],
    "grids": [{"origin": [0, 10], "cell": 2, "parent": "walls", "legend": {"#": "Brick"},
               "rows": ["##", ". #"]}]})",
                     &error))
      << error;
  auto* special = GameObject::Find("Special")->GetComponent<Gate>();
  EXPECT_FLOAT_EQ(special->speed, 2) << "the prefab's value stays";
  EXPECT_EQ(special->label, "override") << "the instance's value goes on top";
  // The one child is Brick's Cap, which comes along although the instance does not mention it.
  EXPECT_EQ(GameObject::Find("Special")->transform.childCount(), 1);
  GameObject* walls = GameObject::Find("Walls");
  // The rows "##" and ". #" hold three '#', so three bricks hang under Walls.
  ASSERT_EQ(walls->transform.childCount(), 3);
  // Grid bricks are named by column and row, both counted from 0. Rows go downwards from the
  // origin (0, 10) with a cell of 2, so column 2 in row 1 lies at (0 + 2 * 2, 10 - 1 * 2) = (4,
  // 8).
  GameObject* corner = GameObject::Find("Brick (2,1)");
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->transform.position(), Vec3(4, 8, 0));
  EXPECT_EQ(corner->layer, LayerMask::NameToLayer("wall"));
}

// Prefabs are read once and then made from what was read: every copy must come out whole,
// with its references on its own parts, whether the prefab is plain or holds another prefab.
TEST_F(SceneFiles, EveryCopyOfAPrefabIsWholeAndPointsAtItsOwnParts) {
  // Each value differs from its default, so a copy that drops one is noticed. The door's first
  // Gate points at the hinge by target, partner and marker, before the hinge is written; the
  // second Gate is disabled and the hinge inactive, so both of those states have to be copied too.
  Prefabs::Register("Door", Json::parse(R"({"objects": [
      {"id": "door", "name": "Door", "tag": "Player", "layer": "wall", "rotation": 30, "scale": [2, 2],
       "components": [{"type": "Gate", "fields": {"speed": 4, "target": "hinge", "partner": {"object": "hinge", "type": "Gate"},
                                                  "stops": [{"point": [1, 0, 0], "marker": "hinge"}]}},
                      {"type": "Gate", "enabled": false, "fields": {"label": "spare"}}]},
      {"id": "hinge", "name": "Hinge", "parent": "door", "active": false, "position": [0.5, 0],
       "components": [{"type": "Gate", "fields": {"label": "h"}}]}]})"));
  Prefabs::Register("Porch", Json::parse(R"({"objects": [
      {"id": "porch", "name": "Porch"},
      {"id": "d", "prefab": "Door", "parent": "porch"}]})"));
  // Door is copied directly and Porch holds it as a nested instance. The same checks run on both,
  // so a difference between the two ways of copying shows up under the traced prefab name.
  for (const char* prefab : {"Door", "Porch"}) {
    SCOPED_TRACE(prefab);
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) {
      GameObject* made = Instantiate(PrefabRef{prefab}, Vec3(static_cast<float>(i) * 10, 0, 0), 0);
      ASSERT_NE(made, nullptr);
      // For Porch the returned object is the outer one, and the door is its first child.
      GameObject* door =
          std::string(prefab) == "Door" ? made : &made->transform.GetChild(0)->gameObject();
      copies.push_back(door);
    }
    // The checks come after a frame has run, so they see the copies as a running world keeps them,
    // not just as they were made.
    t.Step();
    for (GameObject* door : copies) {
      ASSERT_EQ(door->name, "Door");
      EXPECT_EQ(door->tag, "Player");
      EXPECT_EQ(door->layer, LayerMask::NameToLayer("wall"));
      EXPECT_EQ(door->transform.localScale, Vec2(2, 2));
      ASSERT_EQ(door->transform.childCount(), 1);
      GameObject* hinge = &door->transform.GetChild(0)->gameObject();
      EXPECT_EQ(hinge->name, "Hinge");
      EXPECT_FALSE(hinge->activeSelf());
      EXPECT_EQ(hinge->transform.localPosition, Vec3(0.5f, 0, 0));
      auto gates = door->GetComponents<Gate>();
      ASSERT_EQ(gates.size(), 2u);
      EXPECT_FLOAT_EQ(gates[0]->speed, 4);
      // Compared by pointer with this door's own hinge. The three copies look alike, so a
      // reference left on another copy would pass any check by name.
      EXPECT_EQ(gates[0]->target.get(), hinge);
      EXPECT_EQ(gates[0]->partner.get(), hinge->GetComponent<Gate>());
      ASSERT_EQ(gates[0]->stops.size(), 1u);
      EXPECT_EQ(gates[0]->stops[0].marker.get(), hinge);
      // GetComponents gives the Gates in the order of the file, so the second is the disabled
      // spare.
      EXPECT_FALSE(gates[1]->enabled());
      EXPECT_EQ(gates[1]->label, "spare");
      EXPECT_EQ(hinge->GetComponent<Gate>()->label, "h");
    }
    EXPECT_NE(copies[0]->transform.GetChild(0), copies[1]->transform.GetChild(0));
  }
}

// A small interface: a panel with a button, placed twice inside a HUD that overrides one of
// them; scenes then reach into the HUD by paths of ids, one document at a time.
class Instances : public SceneFiles {
 protected:
  // The base SetUp still has to run, since it registers Brick. The prefabs here build on each
  // other: Hud holds two Panels and Tower holds an Alarm.
  void SetUp() override {
    SceneFiles::SetUp();
    // The button's target is "panel", an id of the prefab itself, so each placed Panel must turn
    // it into its own root.
    Prefabs::Register("Panel", Json::parse(R"({"objects": [
        {"id": "panel", "name": "Panel"},
        {"id": "button", "name": "Button", "parent": "panel",
         "components": [{"type": "Gate", "fields": {"label": "plain", "target": "panel"}}]}]})"));
    // Only the button of "win" gets speed 5. The one in "lose" keeps the default of 1, which shows
    // whether an override leaks into the other copy.
    Prefabs::Register("Hud", Json::parse(R"({"objects": [
        {"id": "hud", "name": "Hud"},
        {"id": "win", "prefab": "Panel", "name": "Win", "parent": "hud",
         "override": {"button": {"components": [{"type": "Gate", "fields": {"speed": 5}}]}}},
        {"id": "lose", "prefab": "Panel", "name": "Lose", "parent": "hud"}]})"));
    // "$watched" stands for an object the prefab does not contain. It is used both as an object
    // and inside a component reference, so one slot has to fill two kinds of field.
    Prefabs::Register("Alarm", Json::parse(R"({"slots": ["watched"], "objects": [
        {"id": "alarm", "name": "Alarm",
         "components": [{"type": "Gate", "fields": {"target": "$watched",
                                                    "partner": {"object": "$watched", "type": "Gate"}}}]}]})"));
    // Tower declares a slot of its own and hands it on: whatever fills "guard" becomes "watched"
    // of the Alarm inside it.
    Prefabs::Register("Tower", Json::parse(R"({"slots": ["guard"], "objects": [
        {"id": "tower", "name": "Tower"},
        {"id": "a", "prefab": "Alarm", "name": "Tower Alarm", "parent": "tower", "slots": {"watched": "$guard"}}]})"));
  }
  // Walks a path of object names, not ids. The first name is looked up with GameObject::Find and
  // each later one among the direct children of the object found so far: "Hud/Win/Save" finds Hud,
  // then its child Win, then Save. It returns null for an empty path or as soon as a name is
  // missing. If several children share a name, the last one is taken.
  GameObject* At(const char* path) {
    GameObject* at = nullptr;
    std::string_view rest = path;
    while (!rest.empty()) {
      size_t cut = rest.find('/');
      std::string name(rest.substr(0, cut));
      // Without a further slash the rest becomes empty, which ends the loop after this name.
      rest = cut == std::string_view::npos ? "" : rest.substr(cut + 1);
      GameObject* next = nullptr;
      if (!at)
        next = GameObject::Find(name);
      else
        for (int i = 0; i < at->transform.childCount(); ++i)
          if (at->transform.GetChild(i)->gameObject().name == name)
            next = &at->transform.GetChild(i)->gameObject();
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }
};

TEST_F(Instances, OverridesReachAnyObjectOfANestedInstance) {
  std::string error;
  // Keys under "override" are paths from the instance, such as "win/button", while "parent" values
  // are ids of the scene and begin with the instance's id, such as "ui/win". The first button is
  // renamed to Save and the second is moved beside it, so the two can be told apart by name
  // afterwards.
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "ui", "prefab": "Hud",
       "override": {"win/button": {"name": "Save", "position": [0, 2],
                                   "components": [{"type": "Gate", "fields": {"label": "deep"}},
                                                  {"type": "SpriteRenderer"}]},
                    "lose": {"active": false}, "lose/button": {"parent": "ui/win"}}},
      {"id": "extra", "name": "Extra", "parent": "ui/win/button"}]})",
                     &error))
      << error;
  GameObject* save = At("Hud/Win/Save");
  ASSERT_NE(save, nullptr);
  auto* gate = save->GetComponent<Gate>();
  EXPECT_EQ(gate->label, "deep") << "the scene's value";
  // Three layers meet in this Gate: the panel gives the target, the HUD the speed and the scene
  // the label. Each must leave what the others set.
  EXPECT_FLOAT_EQ(gate->speed, 5) << "the HUD's own override stays under the scene's";
  EXPECT_EQ(gate->target.get(), At("Hud/Win")) << "the panel's reference stays on its own copy";
  EXPECT_EQ(save->transform.localPosition, Vec3(0, 2, 0));
  EXPECT_NE(save->GetComponent<SpriteRenderer>(), nullptr) << "a component added by override";
  EXPECT_EQ(save->GetComponents<Gate>().size(), 1u) << "an override of a type merges";
  EXPECT_NE(At("Hud/Win/Save/Extra"), nullptr) << "an object added under an inner object";

  GameObject* lose = At("Hud/Lose");
  ASSERT_NE(lose, nullptr);
  EXPECT_FALSE(lose->activeSelf());
  EXPECT_EQ(lose->transform.childCount(), 0) << "its button was moved under the other panel";
  // Win's own button is called Save by now, so this finds the one that came from Lose.
  ASSERT_NE(At("Hud/Win/Button"), nullptr);
  auto* plain = At("Hud/Win/Button")->GetComponent<Gate>();
  EXPECT_EQ(plain->label, "plain") << "the other copy keeps the prefab's values";
  EXPECT_FLOAT_EQ(plain->speed, 1);
}

TEST_F(Instances, SceneReferencesPointIntoInstancesByPath) {
  std::string error;
  // The switch stands before the instance it points into, and the instance's override points back
  // at the switch. Neither order of reading would do alone: the objects must exist before the
  // paths are resolved.
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "switch", "name": "Switch",
       "components": [{"type": "Gate", "fields": {
          "target": "ui/lose/button", "partner": {"object": "ui/win/button", "type": "Gate"},
          "stops": [{"marker": "ui/win"}],
          "onOpen": [{"object": "ui/win/button", "component": "Gate", "op": "OpenBy", "arg": 2}]}}]},
      {"id": "ui", "prefab": "Hud",
       "override": {"lose/button": {"components": [{"type": "Gate", "fields": {"target": "switch"}}]}}}]})",
                     &error))
      << error;
  auto* gate = GameObject::Find("Switch")->GetComponent<Gate>();
  GameObject* winButton = At("Hud/Win/Button");
  GameObject* loseButton = At("Hud/Lose/Button");
  ASSERT_TRUE(winButton && loseButton);
  EXPECT_EQ(gate->target.get(), loseButton) << "a reference written before the instance";
  EXPECT_EQ(gate->partner.get(), winButton->GetComponent<Gate>());
  EXPECT_EQ(gate->stops[0].marker.get(), At("Hud/Win"));
  // The binding goes through the path to Win's button and passes 2, so its counter goes from 0 to
  // 2.
  gate->onOpen.Invoke();
  EXPECT_EQ(winButton->GetComponent<Gate>()->opened, 2);
  EXPECT_EQ(loseButton->GetComponent<Gate>()->target.get(), GameObject::Find("Switch"))
      << "an override's ids are the scene's";
}

TEST_F(Instances, SlotsAreFilledByTheDocumentThatPlacesThePrefab) {
  std::string error;
  // Each of the slots is filled from something written further down, either by a plain id or by a
  // path into the HUD. Tower's "guard" goes on to the Alarm inside it, so "door" passes through
  // two documents.
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "near", "prefab": "Alarm", "name": "Near Alarm", "slots": {"watched": "door"}},
      {"id": "far", "prefab": "Alarm", "name": "Far Alarm", "slots": {"watched": "ui/win/button"}},
      {"id": "keep", "prefab": "Tower", "slots": {"guard": "door"}},
      {"id": "ui", "prefab": "Hud"},
      {"id": "door", "name": "Door", "components": [{"type": "Gate"}]}]})",
                     &error))
      << error;
  GameObject* door = GameObject::Find("Door");
  auto* near = GameObject::Find("Near Alarm")->GetComponent<Gate>();
  EXPECT_EQ(near->target.get(), door) << "filled by an object written later";
  EXPECT_EQ(near->partner.get(), door->GetComponent<Gate>());
  EXPECT_EQ(GameObject::Find("Far Alarm")->GetComponent<Gate>()->target.get(), At("Hud/Win/Button"))
      << "filled by a path into another instance";
  EXPECT_EQ(At("Tower/Tower Alarm")->GetComponent<Gate>()->target.get(), door)
      << "a nested prefab's slot passed on by its holder's slot";
  // Instantiate takes no slot values, so "watched" would stay empty. The call gives null instead
  // of an Alarm without its target.
  EXPECT_EQ(Instantiate(PrefabRef{"Alarm"}, Vec3()), nullptr)
      << "code cannot fill slots, so it cannot place such a prefab";
}

TEST_F(Instances, PathsThatNameNothingAndEmptySlotsAreRefusedWhole) {
  // The wrong speed is in the prefab, not in the scene that places it, so the expected message
  // names the prefab and the path inside it.
  Prefabs::Register("BadAlarm", Json::parse(R"({"slots": ["watched"], "objects": [
      {"id": "alarm", "components": [{"type": "Gate", "fields": {"speed": "fast", "target": "$watched"}}]}]})"));
  struct Case {
    const char* what;
    const char* json;
    const char* expect;
  };
  // Each document is valid JSON, because the loop below parses it without catching anything; the
  // faults lie in what it says. Where the file name is part of the expected text, the message must
  // start the path right after it.
  const Case cases[] = {
      {"an override of nothing",
       R"({"objects": [{"prefab": "Hud", "override": {"win/knob": {}}}]})",
       "levels/bad.json: objects[0].override.win/knob: no object \"win/knob\" in prefab \"Hud\""},
      {"an override through a plain object",
       R"({"objects": [{"prefab": "Hud", "override": {"hud/win": {}}}]})",
       "objects[0].override.hud/win: no object"},
      {"an override moving an object under its own child",
       R"({"objects": [{"id": "ui", "prefab": "Hud", "override": {"win": {"parent": "ui/win/button"}}}]})",
       "parent loop through \"ui/win/button\""},
      {"an unknown key in an override",
       R"({"objects": [{"prefab": "Hud", "override": {"win": {"prefab": "Panel"}}}]})",
       "objects[0].override.win.prefab: unknown key"},
      {"a reference into an instance that names nothing",
       R"({"objects": [{"id": "ui", "prefab": "Hud"}, {"components": [{"type": "Gate", "fields": {"target": "ui/win/knob"}}]}]})",
       "levels/bad.json: objects[1].components[0].fields.target: no object with id "
       "\"ui/win/knob\""},
      {"a parent path that names nothing",
       R"({"objects": [{"id": "ui", "prefab": "Hud"}, {"parent": "ui/nowhere"}]})",
       "objects[1].parent: no object with id \"ui/nowhere\""},
      {"a slot left empty", R"({"objects": [{"prefab": "Alarm"}]})",
       "levels/bad.json: objects[0].slots: slot \"watched\" of prefab \"Alarm\" is left empty"},
      {"a slot filled with nothing",
       R"({"objects": [{"prefab": "Alarm", "slots": {"watched": "ghost"}}]})",
       "objects[0].slots.watched: no object with id \"ghost\""},
      {"a slot the prefab lacks",
       R"({"objects": [{"id": "d"}, {"prefab": "Alarm", "slots": {"watched": "d", "seen": "d"}}]})",
       "objects[1].slots.seen: prefab \"Alarm\" has no slot \"seen\""},
      {"a slot of a document that declares none",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"target": "$watched"}}]}]})",
       "fields.target: no object with id \"$watched\""},
      {"slots on a plain object", R"({"objects": [{"slots": {}}]})",
       "objects[0].slots: only a prefab instance has \"slots\""},
      {"an id that looks like a path", R"({"objects": [{"id": "a/b"}]})",
       "objects[0].id: an id neither starts with '$' nor holds '/'"},
      {"a bad field of a prefab with slots, found when it is placed",
       R"({"objects": [{"id": "d"}, {"prefab": "BadAlarm", "slots": {"watched": "d"}}]})",
       "prefab BadAlarm: objects[0].components[0].fields.speed: expected a number"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case. An equal count after the refusal shows that objects which were
    // fine, such as the one with id "d", were not left behind.
    size_t before = t.world.objects().size();
    std::string error;
    EXPECT_FALSE(SceneFile::LoadIntoWorld(Json::parse(c.json), "levels/bad.json", error)) << c.what;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(t.world.objects().size(), before) << c.what << ": nothing of a bad file is loaded";
  }
}

TEST_F(SceneFiles, BadFilesAreRefusedWholeWithPathAndReason) {
  struct Case {
    const char* what;
    const char* json;
    const char* expect;  // part of the message: path and reason
  };
  // Each case has one fault and expects the path to it, with indexes where lists are involved. The
  // first is cut off in the middle, so it is not JSON at all and takes the other branch of the
  // loop below.
  const Case cases[] = {
      {"broken JSON", R"({"objects": [)", "$: broken JSON"},
      {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "objects[0].components[0].type: unknown component type \"Nope\""},
      {"unknown field",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"sped": 1}}]}]})",
       "objects[0].components[0].fields.sped: unknown field of Gate"},
      {"wrong type",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"speed": "fast"}}]}]})",
       "objects[0].components[0].fields.speed: expected a number, got a text"},
      {"bad enum",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"mood": "angry"}}]}]})",
       "fields.mood: unknown value \"angry\""},
      {"dangling reference",
       R"({"objects": [{"id": "x", "components": [{"type": "Gate", "fields": {"target": "ghost"}}]}]})",
       "objects[0].components[0].fields.target: no object with id \"ghost\""},
      {"dangling nested reference",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"stops": [{"marker": "ghost"}]}}]}]})",
       "fields.stops[0].marker: no object with id \"ghost\""},
      {"component reference to an object without it",
       R"({"objects": [{"id": "x"}, {"components": [{"type": "Gate", "fields": {"partner": "x"}}]}]})",
       "fields.partner: object \"x\" has no component"},
      {"binding to a missing operation",
       R"({"objects": [{"id": "x", "components": [{"type": "Gate", "fields": {"onOpen": [{"object": "x", "component": "Gate", "op": "Fly"}]}}]}]})",
       "fields.onOpen[0].op: Gate has no operation \"Fly\""},
      {"binding with a wrong argument",
       R"({"objects": [{"id": "x", "components": [{"type": "Gate", "fields": {"onOpen": [{"object": "x", "component": "Gate", "op": "OpenBy", "arg": "two"}]}}]}]})",
       "fields.onOpen[0].arg: Gate.OpenBy takes a whole number"},
      {"unknown tag", R"({"objects": [{"tag": "Hero"}]})", "objects[0].tag: unknown tag \"Hero\""},
      {"unknown layer", R"({"objects": [{"layer": "lava"}]})", "objects[0].layer: unknown layer"},
      {"missing parent", R"({"objects": [{"parent": "nobody"}]})",
       "objects[0].parent: no object with id \"nobody\""},
      {"duplicate id", R"({"objects": [{"id": 1}, {"id": 1}]})", "objects[1].id: duplicate id"},
      {"missing prefab", R"({"objects": [{"prefab": "Castle"}]})",
       "objects[0].prefab: no prefab \"Castle\""},
      {"unsafe prefab name", R"({"objects": [{"prefab": "../secrets"}]})", "bad prefab name"},
      {"grid character off the legend",
       R"({"grids": [{"legend": {"#": "Brick"}, "rows": ["#x"]}]})",
       "grids[0].rows[0]: character 'x' at column 1 is not in the legend"},
      {"unknown key", R"({"objects": [{"colour": 1}]})", "objects[0].colour: unknown key"},
  };
  for (const auto& c : cases) {
    size_t before = t.world.objects().size();
    std::string error;
    Json doc;
    bool parsed = true;
    // Json::parse throws on broken text, and then there is no document to load. Such a case goes
    // to BuildFromText instead, which parses the text itself and has to report the failure as an
    // error at "$", the root.
    try {
      doc = Json::parse(c.json);
    } catch (...) {
      parsed = false;
    }
    // Both branches end in one bool: LoadIntoWorld returns it directly, and BuildFromText gives an
    // empty optional when it refuses.
    bool ok = parsed ? SceneFile::LoadIntoWorld(doc, "levels/bad.json", error)
                     : SceneFile::BuildFromText(c.json, "levels/bad.json", error).has_value();
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find("levels/bad.json: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(t.world.objects().size(), before) << c.what << ": nothing of a bad file is loaded";
  }
}

// Values the reader used to take, or die on: each is refused with the file, the path and why.
TEST_F(SceneFiles, ValuesOutOfReachAreRefusedNotTaken) {
  struct Case {
    const char* what;
    // A std::string and not a pointer, because one case has a NUL byte in its middle, where a C
    // string would end, and another is built at run time.
    std::string json;
    const char* expect;
  };
  // A hundred thousand brackets inside each other. The reader must stop at its limit of 64 levels,
  // long before code that recurses per level could run out of stack.
  std::string deep =
      R"({"objects": [{"layer": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
  // The numbers fail at different limits: 1e400 is beyond a double, 1e39 fits a double but not a
  // float, and 3e30 fits a float but lies outside the world. In the grid with a cell of 9e6,
  // column 1 at 9e6 is still taken and column 2 at 1.8e7 is refused. The NUL byte has offset 15
  // because the valid document before it is 15 characters long.
  const Case cases[] = {
      {"a number beyond a double", R"({"objects": [{"rotation": 1e400}]})", "$: "},
      {"a number beyond a double in a field",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"speed": -1e400}}]}]})", "$: "},
      {"a coordinate beyond a float", R"({"objects": [{"position": [1e39, 0]}]})",
       "objects[0].position[0]: number out of range"},
      {"a coordinate beyond the world", R"({"objects": [{"position": [0, 3e30]}]})",
       "objects[0].position: number out of range"},
      {"a field beyond a float",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"speed": 1e39}}]}]})",
       "fields.speed: number out of range"},
      {"a scale beyond the world", R"({"objects": [{"scale": [1e20, 1]}]})",
       "objects[0].scale: number out of range"},
      {"a wall grid reaching past the world",
       R"({"grids": [{"cell": 1e38, "legend": {"#": "Brick"}, "rows": ["####"]}]})",
       "grids[0].cell: number out of range"},
      {"a wall grid whose far columns leave the world",
       R"({"grids": [{"cell": 9e6, "legend": {"#": "Brick"}, "rows": ["####"]}]})",
       "grids[0].rows[0]: column 2 lies beyond the world's edge"},
      {"nesting too deep to quote", deep, "$: nested deeper than 64 levels"},
      {"text after a NUL byte",
       std::string(R"({"objects": []})") + '\0' + R"({"objects": [{"colour": 1}]})",
       "$: a NUL byte at offset 15"},
      {"an enumerator past the names",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"mood": 3}}]}]})",
       "fields.mood: value 3 out of range (0 to 2)"},
      {"a negative enumerator",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"mood": -1}}]}]})",
       "fields.mood: value -1 out of range"},
      {"a whole number past int64",
       R"({"objects": [{"components": [{"type": "Gate", "fields": {"opened": 18446744073709551615}}]}]})",
       "fields.opened: "},
      {"a misspelt material property",
       R"({"objects": [{"components": [{"type": "SpriteRenderer", "fields": {"material": {"_Alpah": 0.5}}}]}]})",
       "fields.material._Alpah: unknown material property"},
      {"a material value beyond a float",
       R"({"objects": [{"components": [{"type": "SpriteRenderer", "fields": {"material": {"_Alpha": 1e39}}}]}]})",
       "fields.material._Alpha: number out of range"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The text goes in unparsed, since several of these faults, such as the depth and the NUL
    // byte, are found while the text is read.
    EXPECT_FALSE(SceneFile::BuildFromText(c.json, "levels/bad.json", error).has_value()) << c.what;
    EXPECT_NE(error.find("levels/bad.json: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
  }
  // A huge bad value is quoted by its start only.
  std::string error;
  // The layer name is 1 << 20 characters, about a million. The message must still begin with the
  // path and the start of the name but stay under 300 characters in all.
  std::string huge = R"({"objects": [{"layer": ")" + std::string(1 << 20, 'x') + R"("}]})";
  EXPECT_FALSE(SceneFile::BuildFromText(huge, "levels/bad.json", error).has_value());
  EXPECT_NE(error.find("objects[0].layer: unknown layer \"xxx"), std::string::npos)
      << error.substr(0, 200);
  EXPECT_LT(error.size(), 300u);
}

// The project settings and the animation reader share the content rules.
TEST_F(SceneFiles, ProjectAndAnimationFilesRefuseWhatScenesRefuse) {
  auto dir = t.profile.path();
  struct Case {
    const char* what;
    const char* text;
    const char* expect;
  };
  // Each text is a small project file with one fault: a number out of range, a misspelt key, or a
  // scene file that leaves the assets folder by ".." or by an absolute path.
  const Case project[] = {
      {"a number beyond a double", R"({"layers": ["Default"], "tags": [], "x": 1e400})",
       "project.json: $: "},
      {"a misspelt table",
       R"({"layers": ["Default", "wave"], "ignoreCollision": [["wave", "wave"]]})",
       "project.json: ignoreCollision: unknown key"},
      {"a misspelt scene key", R"({"scenes": [{"name": "A", "file": "scenes/A.json", "fiel": 1}]})",
       "scenes[0].fiel: unknown key"},
      {"a scene outside the assets", R"({"scenes": [{"name": "A", "file": "../../outside.json"}]})",
       "scenes[0].file: expected a file inside the assets folder"},
      {"an absolute scene file", R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})",
       "scenes[0].file: expected a file inside the assets folder"},
  };
  // A full copy, because Get() hands out the settings that the rest of the program shares and the
  // loads below work on those.
  const ProjectSettings kept = ProjectSettings::Get();
  for (const auto& c : project) {
    testing_support::WriteFile(dir / "project.json", c.text);
    // Load returns the reason when it refuses a file and nothing when it accepts it, so a value
    // here is the expected outcome.
    auto why = ProjectSettings::Load(dir / "project.json");
    ASSERT_TRUE(why.has_value()) << c.what;
    EXPECT_NE(why->find(c.expect), std::string::npos) << c.what << ": " << *why;
  }
  // Later tests read layers, tags and scenes from the same settings, so they are put back as they
  // were.
  ProjectSettings::Get() = kept;

  // The first case fails while the text is read, so its path is just "$". The other two are good
  // JSON and fail in SkeletonData::Parse, whose paths begin with "$.parts".
  const Case animation[] = {
      {"a number beyond a double", R"({"parts": [{"name": "a", "rotation": 1e400}]})",
       "anim.json: $: "},
      {"a pose beyond a float", R"({"parts": [{"name": "a", "position": [1e39, 0]}]})",
       "$.parts[0].position: number out of range"},
      {"an alpha beyond the world", R"({"parts": [{"name": "a", "alpha": 1e30}]})",
       "$.parts[0].alpha: number out of range"},
  };
  for (const auto& c : animation) {
    std::string error;
    std::shared_ptr<SkeletonData> data;
    // Parsing has two stages that share one error text. If the first fails, the second is skipped
    // and data stays null, so the check below covers a refusal by either.
    if (auto doc = ParseJsonText(c.text, "anim.json", error))
      data = SkeletonData::Parse(*doc, "anim.json", error);
    EXPECT_EQ(data, nullptr) << c.what;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(SceneFiles, ABadSceneFileLeavesTheCurrentSceneInPlace) {
  testing_support::WriteFile(t.profile.path() / "bad.json",
                             R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  // LoadScene takes a name and not a path, so the file has to be listed in the settings first.
  ProjectSettings::Get().scenes = {{"Bad", (t.profile.path() / "bad.json").string()}};
  t.Create("still here");
  t.world.LoadScene("Bad");
  // The old object must outlive the failed load, so the new file has to be read and checked before
  // the current scene is cleared. The reason is kept in lastLoadError, as asked for next.
  EXPECT_NE(GameObject::Find("still here"), nullptr);
  EXPECT_NE(t.world.lastLoadError().find("unknown component type \"Nope\""), std::string::npos);
}

TEST_F(SceneFiles, ShippedScenesAndPrefabsLoad) {
  // The scenes are only built, not put into the world, so one scene cannot disturb the check of
  // the next.
  for (auto& entry : ProjectSettings::Get().scenes) {
    std::string error;
    EXPECT_TRUE(SceneFile::BuildFromFile(entry.file, error).has_value()) << error;
  }
  std::error_code ec;
  // With the error code, a prefabs folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (auto& f : std::filesystem::directory_iterator(Application::assetsDir() / "prefabs", ec)) {
    if (f.path().extension() != ".json") continue;
    std::string error;
    // A prefab is asked for by its file name without the extension. Null means that it could not
    // be read, and the error then says why.
    EXPECT_NE(Prefabs::Get(f.path().stem().string(), &error), nullptr) << error;
  }
}

}  // namespace
}  // namespace noctel
