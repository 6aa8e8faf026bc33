/*
 * Builds a running level in one constructor and keeps pointers to its parts, so that a test can
 * call the motor and read back the marker, the objects and the sounds. A step call moves the
 * marker at once, while the agent carries the player there over the frames that follow. The
 * constructor ends with one frame, so the components have started before a test touches them.
 */
#pragma once
// A small level for the player's tests: an open floor walled round on the path-finding grid,
// the player with its motor and sonar, the destination marker, the level grid and a camera.
#include <string>
#include <vector>

#include "nav/NavKit.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AIPath.h"
#include "platform/render/Camera.h"
#include "player/PlayerMotor.h"
#include "senses/Sonar.h"

namespace noctel::player_test {

using testing_support::TestWorld;

// 7 × 5 cells, (0, 0) bottom left; the player starts at (3, 2).
inline const nav_test::Rows kRoom = {"#######", "#.....#", "#.....#", "#.....#", "#######"};

struct Level {
  explicit Level(const nav_test::Rows& rows = kRoom, Vec2 start = {3, 2}) {
    // 4410 samples at 44100 Hz are a tenth of a second; the names "dry" and "wet" are what
    // OneShots gives back.
    Assets::Put("test/dry", AudioClip::Create("dry", 4410, 1, 44100));
    Assets::Put("test/wet", AudioClip::Create("wet", 4410, 1, 44100));
    astar = nav_test::BuildLevel(t, rows);
    GameObject* cam = t.Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0, -10};
    camera = cam->AddComponent<Camera>();
    grid = t.Create("Level Grid")->AddComponent<LvlEditor>();
    grid->nodeSize = 1;
    marker = t.Create("Destination");
    // Marker and player share the start cell, so the agent has nowhere to walk until a step moves
    // the marker.
    marker->transform.localPosition = start;
    player = t.Create("Player");
    player->tag = "Player";
    player->layer = LayerMask::NameToLayer("player");
    player->transform.localPosition = start;
    agent = player->AddComponent<AIPath>();
    agent->maxSpeed = 4;
    player->AddComponent<AIDestinationSetter>();
    audio = player->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    sonar = player->AddComponent<Sonar>();
    sonar->useEcholocation = false;  // no wave template here: only the turn is wanted
    motor = player->AddComponent<PlayerMotor>();
    motor->destination = marker;
    motor->stepsFoot = PrefabRef{"FootPrint"};
    motor->stepsWetWave = PrefabRef{"Splash"};
    motor->stepsClip = {AssetRef<AudioClip>{"test/dry"}};
    motor->stepsWetClip = {AssetRef<AudioClip>{"test/wet"}};
    t.Step();
  }

  // Leaves out empty slots and objects already marked for destruction. The world's order is kept:
  // the splash test takes the last entry as the newest.
  std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& go : t.world.objects())
      if (go && go->name == name && !go->destroying()) out.push_back(go.get());
    return out;
  }
  // The list grows over the whole life of the level; two steps on one floor give the same name
  // twice.
  std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      out.emplace_back(r.clip);
    return out;
  }
  Vec2 MarkerAt() const { return marker->transform.position().xy(); }

  // Owns the level; the pointers below only look into it.
  TestWorld t;
  AstarPath* astar = nullptr;
  Camera* camera = nullptr;
  LvlEditor* grid = nullptr;
  GameObject* marker = nullptr;
  GameObject* player = nullptr;
  AIPath* agent = nullptr;
  AudioSource* audio = nullptr;
  Sonar* sonar = nullptr;
  PlayerMotor* motor = nullptr;
};

}  // namespace noctel::player_test
