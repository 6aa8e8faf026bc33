#pragma once
// A sound player on a scene object: one clip of its own (Play, Stop, looping) and any number of
// one-shots that overlap it. Its clocks run on frame time, headless or not, so game logic that
// waits for a clip behaves the same with and without a sound card.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"

namespace noctel {

class AudioMixer;
class AudioSystem;

class AudioSource : public Component {
  NOCTEL_COMPONENT(AudioSource)
 public:
  AssetRef<AudioClip> clip;  // what Play plays; a change takes effect at the next Play
  bool loop = false;         // read at Play
  bool playOnAwake = true;   // play `clip` whenever the source becomes active and enabled
  bool spatial = true;       // placed by its position relative to the listener on the main camera
  bool music = false;        // on the music volume rather than the effects volume
  // An interface sound (a spoken text, a button tick): it plays on through a level's pause, on
  // the unscaled clock; read at Play. Losing the window's focus silences it all the same.
  bool ignoreListenerPause = false;
  float minDistance = 1;   // world units: full volume up to here
  float maxDistance = 12;  // world units: silent from here on

  static void Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume_)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatial", &AudioSource::spatial)
        .Field("music", &AudioSource::music)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
  }

  float volume() const { return volume_; }
  // Limited to 0..1 (not a number reads as 0); a playing sound follows within the frame.
  void SetVolume(float v);

  // Starts `clip` from its beginning, cutting only this source's own previous clip.
  void Play();
  // Stops the source's clip and its one-shots.
  void Stop();
  // Plays a clip once over whatever is playing, at volume × volumeScale (limited to 0..1).
  void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1);
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

  // The source's own clip is playing: looping, or for its length of frame time after Play.
  bool isPlaying() const { return main_.has_value(); }
  // Seconds into the source's own clip (wrapped when looping); 0 when it is not playing.
  float time() const;
  int playingOneShots() const { return static_cast<int>(oneShots_.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    int id = 0;  // the mixer's voice; 0 when it could not start (the clock runs all the same)
    std::shared_ptr<const AudioClip> clip;
    double elapsed = 0;
    uint64_t startFrame = 0;
    bool loop = false;
    float volumeScale = 1;
    float sentGain = -1, sentPan = 0;
    bool placed = false;  // a placing mixer was given its position
    bool ignoresPause = false;
    Vec2 sentPosition;
  };
  Voice StartVoice(std::shared_ptr<const AudioClip> c, bool looping, bool oneShot,
                   float volumeScale);
  void Advance(double dt, uint64_t frame, AudioMixer& mixer, bool listenerPaused);
  void Mix(const std::optional<Vec2>& listener, AudioMixer& mixer);
  void StopAll();
  bool CanPlay() const;                  // an inactive or disabled source stays silent
  float BaseGain(const Voice& v) const;  // volumes without the distance law
  // The gain to send; `pan` for a panning mixer, `placed` when a placing mixer puts it in space.
  float GainAndPan(const Voice& v, const std::optional<Vec2>& listener, bool placing, float& pan,
                   bool& placed) const;
  AudioSystem* system() const;

  float volume_ = 1;
  std::optional<Voice> main_;
  std::vector<Voice> oneShots_;
  AudioSystem* registeredWith_ = nullptr;
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  size_t slot_ = kNoSlot;  // its place in registeredWith_'s list
  bool sounding_ = false;  // among registeredWith_'s sources with a voice
  void Sounded();          // tells the system a voice started
};

}  // namespace noctel
