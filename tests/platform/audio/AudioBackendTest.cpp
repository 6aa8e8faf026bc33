// The real mixer, heard through OpenAL's loopback device: what reaches each ear for a sound
// placed around the player, pause and resume, and a long run of clicks and echoes. And the sound
// device itself: a machine without one plays silently.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TempFolder;
using testing_support::TestWorld;

// Plays known sounds in a test world and measures the samples the mixer hands back. A test opens a
// Listening world, which gives the audio system a loopback mixer, then places sources and calls
// Listen, which steps the world and renders the same length of sound. The helpers reduce that
// stereo signal to level, delay between the ears and spectrum, and the tests compare these with
// ranges. The last test uses a device mixer instead and looks at the log and the playing state.
constexpr int kRate = 48000;

// A mono 16-bit WAV of white noise (a fixed sequence): every band carries energy, so each ear's
// filter shows in what it hears.
std::shared_ptr<AudioClip> NoiseClip(const std::filesystem::path& dir, double seconds) {
  auto path = dir / "noise.wav";
  auto n = static_cast<uint32_t>(seconds * kRate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
  // header and the samples. Half a second is 24000 samples, so 48000 data bytes and a size of
  // 48036.
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  // Format chunk of 16 bytes: PCM, one channel, sample rate, bytes per second, 2 bytes per frame,
  // 16 bits. The numbers are written as they lie in memory, so the file is valid only from a
  // little-endian machine.
  u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(n * 2);
  uint32_t x = 12345;
  for (uint32_t i = 0; i < n; ++i) {
    // Unsigned overflow wraps, so the sequence is the same in every run. The upper 16 bits,
    // centred and halved, give samples from -16384 to 16383, half of full scale.
    x = x * 1664525u + 1013904223u;
    u16(static_cast<uint16_t>(static_cast<int16_t>((static_cast<int32_t>(x >> 16) - 32768) / 2)));
  }
  // Closing flushes the buffered samples; the loader could otherwise read a file that is cut
  // short.
  out.close();
  return AudioClip::LoadFromFile(path);
}

struct Ears {
  std::vector<double> left, right;
};
Ears Split(const std::vector<float>& stereo) {
  Ears e;
  // Samples alternate left and right; an odd one at the end has no partner and is dropped.
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    e.left.push_back(stereo[i]);
    e.right.push_back(stereo[i + 1]);
  }
  return e;
}
double Rms(const std::vector<double>& s) {
  double sum = std::inner_product(s.begin(), s.end(), s.begin(), 0.0);
  // The lower bound of 1 makes an empty signal come out as 0 and not as a division by zero.
  return std::sqrt(sum / std::max<size_t>(s.size(), 1));
}
// The lag (in samples) at which the right ear best matches the left: positive when the right
// ear hears it later.
int RightLag(const Ears& e, int maxLag) {
  int best = 0;
  double bestSum = -1e300;
  int n = static_cast<int>(e.left.size());
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double sum = 0;
    // The margin of maxLag at both ends keeps i + lag inside the signal and gives each lag the
    // same number of terms. A signal of no more than twice maxLag has no terms at all, and the
    // result is then -maxLag.
    for (int i = maxLag; i < n - maxLag; ++i)
      sum += e.left[static_cast<size_t>(i)] * e.right[static_cast<size_t>(i + lag)];
    if (sum > bestSum) bestSum = sum, best = lag;
  }
  return best;
}
// Mean power in dB of bands a third of an octave wide from 500 Hz to 16 kHz, over 2048-sample
// windows.
std::vector<double> BandsDb(const std::vector<double>& s) {
  constexpr size_t kWindow = 2048;
  std::vector<double> bands;
  for (double f = 500; f <= 16000; f *= std::pow(2.0, 1.0 / 3)) {
    double power = 0;
    int count = 0;
    // Only whole windows count; a signal shorter than 2048 samples yields the floor value in each
    // band.
    for (size_t start = 0; start + kWindow <= s.size(); start += kWindow) {
      // Steps through the band at the window's own resolution, 48000 / 2048 = 23.4 Hz. The band at
      // 500 Hz runs from 446 to 560 Hz and so takes five frequencies.
      for (double g = f / 1.12; g <= f * 1.12; g += kRate / static_cast<double>(kWindow)) {
        std::complex<double> acc;
        for (size_t i = 0; i < kWindow; ++i)
          acc += s[start + i] * std::polar(1.0, -2 * M_PI * g * static_cast<double>(i) / kRate);
        power += std::norm(acc);
        ++count;
      }
    }
    // Dividing by the count makes narrow and wide bands comparable, and the tiny addend keeps the
    // logarithm finite for silence, at -300 dB.
    bands.push_back(10 * std::log10(power / std::max(count, 1) + 1e-30));
  }
  return bands;
}

// A world that listens through the loopback device, its camera at the origin.
struct Listening : TestWorld {
  LoopbackMixer* mixer = nullptr;
  AudioSystem* sys = nullptr;
  TempFolder clips;
  // Call this before listening: mixer is null until it succeeds. It returns false if no loopback
  // mixer could be opened, which the tests assert on.
  bool Open(bool hrtf = true) {
    sys = world.GetSystem<AudioSystem>();
    auto m = OpenLoopbackMixer(kRate, hrtf);
    if (!m) return false;
    // The plain pointer is taken before the move, since m no longer holds the mixer afterwards.
    mixer = m.get();
    sys->UseMixer(std::move(m));
    Create("cam")->tag = "MainCamera";
    return true;
  }
  // The next `seconds` of what the player hears, stepping the world in time with it.
  Ears Listen(double seconds, double dt = 0.02) {
    Ears all;
    // The small tolerance keeps rounding in the summed time from adding a step: 0.2 s at 0.02 s is
    // ten steps. Each renders 960 frames, so the sound keeps pace with the world's clock. A dt
    // that is not a whole number of samples would drift from it.
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      Step(1, dt);
      Ears e = Split(mixer->Render(static_cast<int>(std::lround(dt * kRate))));
      all.left.insert(all.left.end(), e.left.begin(), e.left.end());
      all.right.insert(all.right.end(), e.right.begin(), e.right.end());
    }
    return all;
  }
};

TEST(Binaural, AnEchoBesideThePlayerIsLouderAndEarlierInTheNearEar) {
  // The near ear depends on the facing as well as the place. A player facing down, {0, -1}, has
  // the right hand towards negative x, so a sound at {3, 0} is on the left.
  struct Case {
    const char* what;
    Vec2 at, facing;
    bool rightNear;
  } cases[] = {
      {"to the right", {3, 0}, {0, 1}, true},
      {"to the left", {-3, 0}, {0, 1}, false},
      {"to the screen's right with the player facing down", {3, 0}, {0, -1}, false},
      {"to the screen's left with the player facing right", {0, 3}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Listening t;
    ASSERT_TRUE(t.Open());
    EXPECT_TRUE(t.mixer->hrtfActive()) << "stereo output takes HRTF by default";
    t.sys->SetListenerFacing(c.facing);
    auto* s = t.Create("echo")->AddComponent<AudioSource>();
    s->transform().localPosition = {c.at.x, c.at.y, 0};
    s->PlayOneShot(NoiseClip(t.clips.path(), 0.5));
    // Shorter than the 0.5 s clip, so the noise does not end within the measurement.
    Ears e = t.Listen(0.4);
    double near = Rms(c.rightNear ? e.right : e.left), far = Rms(c.rightNear ? e.left : e.right);
    double ild = 20 * std::log10(near / far);
    // A head's shadow at 90° is some 8 to 20 dB over the whole band, its delay about 0.6 ms.
    EXPECT_GT(ild, 5);
    EXPECT_LT(ild, 30);
    // RightLag is negative when the right ear leads, so the sign is turned for a near right ear: a
    // lag of -30 samples becomes 0.625 ms. The search reaches 60 samples, 1.25 ms, so that a delay
    // above the limit of 1 ms can show.
    double itdMs = RightLag(e, 60) * 1000.0 / kRate * (c.rightNear ? -1 : 1);
    EXPECT_GT(itdMs, 0.3) << "the near ear hears it first";
    EXPECT_LT(itdMs, 1.0);
  }
}

TEST(Binaural, InFrontAndBehindSoundDifferent) {
  std::vector<double> spectrum[2];
  for (int behind = 0; behind < 2; ++behind) {
    Listening t;
    ASSERT_TRUE(t.Open());
    auto* s = t.Create("zombie")->AddComponent<AudioSource>();
    s->transform().localPosition = {0, behind ? -3.f : 3.f, 0};
    s->PlayOneShot(NoiseClip(t.clips.path(), 0.5));
    Ears e = t.Listen(0.4);
    EXPECT_NEAR(20 * std::log10(Rms(e.left) / Rms(e.right)), 0, 1.5)
        << "straight ahead or behind: both ears alike";
    // One ear is enough here, as the check above has found both at nearly the same level.
    spectrum[behind] = BandsDb(e.left);
  }
  double widest = 0;
  // The largest gap in a single band is taken because a filter can raise some bands and lower
  // others, which an overall level could hide.
  for (size_t i = 0; i < spectrum[0].size(); ++i)
    widest = std::max(widest, std::fabs(spectrum[0][i] - spectrum[1][i]));
  EXPECT_GT(widest, 3) << "the ear's shape colours a sound from behind";
}

TEST(Binaural, WithoutHrtfTheSidesStillDifferInLevel) {
  Listening t;
  // The setting is stored and applied before the mixer is opened. Open still asks for HRTF, so the
  // stored value has to win over that request.
  PlayerPrefs::SetInt(AudioSystem::kHrtfKey, 0);
  t.world.GetSystem<AudioSystem>()->ApplySettings();
  ASSERT_TRUE(t.Open());
  EXPECT_FALSE(t.mixer->hrtfActive()) << "the stored setting turns it off";
  auto* s = t.Create("echo")->AddComponent<AudioSource>();
  s->transform().localPosition = {3, 0, 0};
  s->PlayOneShot(NoiseClip(t.clips.path(), 0.5));
  Ears e = t.Listen(0.4);
  EXPECT_GT(Rms(e.right), 2 * Rms(e.left));
}

TEST(Binaural, DistanceFollowsTheSourcesOwnRange) {
  struct Case {
    float distance;
    double gain;  // 1 up to minDistance 2, 0 from maxDistance 6
  } cases[] = {{1, 1}, {4, 0.5}, {7, 0}};
  double reference = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Listening t;
    // Without HRTF, so that the level is compared without the head filter in it.
    ASSERT_TRUE(t.Open(false));
    auto* s = t.Create("step")->AddComponent<AudioSource>();
    s->minDistance = 2;
    s->maxDistance = 6;
    s->transform().localPosition = {0, c.distance, 0};
    s->PlayOneShot(NoiseClip(t.clips.path(), 0.5));
    Ears e = t.Listen(0.2);
    double level = Rms(e.left) + Rms(e.right);
    // The case with gain 1 must stay first, as it sets the level the others are measured against.
    // At distance 4 the expected share is (6 - 4) / (6 - 2) = 0.5.
    if (c.gain == 1) reference = level;
    EXPECT_NEAR(level, reference * c.gain, reference * 0.05);
  }
}

TEST(Binaural, PauseSilencesEverySoundAndResumeGoesOn) {
  Listening t;
  ASSERT_TRUE(t.Open());
  auto noise = NoiseClip(t.clips.path(), 1.0);
  auto* music = t.Create("music")->AddComponent<AudioSource>();
  music->spatial = false;
  music->music = true;
  music->clip = AssetRef<AudioClip>{"heartbeat_slow"};
  music->loop = true;
  music->Play();
  auto* zombie = t.Create("zombie")->AddComponent<AudioSource>();
  zombie->transform().localPosition = {2, 1, 0};
  zombie->PlayOneShot(noise);
  EXPECT_GT(Rms(t.Listen(0.2).right), 0.01);
  t.world.ApplicationPause(true);
  Ears paused = t.Listen(0.3);
  EXPECT_EQ(Rms(paused.left) + Rms(paused.right), 0) << "not one sound goes on";
  t.world.ApplicationPause(false);
  // The noise had 0.8 s left and resumes where it stopped: it sounds for that long, no longer.
  EXPECT_GT(Rms(t.Listen(0.7).right), 0.01);
  music->Stop();
  // Together with the 0.2 s before the pause and the 0.7 s after it, this takes the 1 s noise past
  // its end, so the next stretch must be silent.
  t.Listen(0.2);
  Ears after = t.Listen(0.2);
  EXPECT_EQ(Rms(after.left) + Rms(after.right), 0) << "the one-shot is over and the music stopped";
}

TEST(Binaural, ALevelsPauseSilencesTheGameWhileTheInterfaceIsHeardUntilTheWindowGoes) {
  Listening t;
  ASSERT_TRUE(t.Open());
  // Long enough to outlast all the listening below, 1.3 s in total, so a silence cannot come from
  // the clip having ended.
  auto noise = NoiseClip(t.clips.path(), 3.0);
  auto silent = [](const Ears& e) { return Rms(e.left) + Rms(e.right) == 0; };
  auto* zombie = t.Create("zombie")->AddComponent<AudioSource>();
  zombie->transform().localPosition = {2, 1, 0};
  zombie->PlayOneShot(noise);
  auto* audio = t.world.GetSystem<AudioSystem>();
  audio->PauseListener(true);
  EXPECT_TRUE(silent(t.Listen(0.2))) << "the level's sound holds";
  auto* voice = t.Create("voice")->AddComponent<AudioSource>();
  voice->spatial = false;
  voice->ignoreListenerPause = true;
  voice->PlayOneShot(noise);
  Ears spoken = t.Listen(0.2);
  EXPECT_GT(Rms(spoken.left), 0.01) << "the interface is heard in the paused level";
  // The zombie stands to the right at {2, 1}; if it were heard too, the right ear would be louder
  // and the ratio would fall below 1.
  EXPECT_NEAR(Rms(spoken.left) / Rms(spoken.right), 1.0, 0.05) << "and only it, in the middle";
  t.world.ApplicationPause(true);
  EXPECT_TRUE(silent(t.Listen(0.2))) << "the window's pause silences everything";
  t.world.ApplicationPause(false);
  EXPECT_GT(Rms(t.Listen(0.2).left), 0.01) << "the window back, the interface goes on";
  voice->Stop();
  // The moment just after the stop is rendered but not judged.
  t.Listen(0.1);
  EXPECT_TRUE(silent(t.Listen(0.2))) << "and the level stays paused";
  audio->PauseListener(false);
  EXPECT_GT(Rms(t.Listen(0.2).right), 0.01) << "the zombie goes on";
}

TEST(Binaural, TenThousandClicksAndEchoesNeitherCutEachOtherNorLeak) {
  Listening t;
  ASSERT_TRUE(t.Open());
  auto* player = t.Create("Player")->AddComponent<AudioSource>();
  std::vector<AudioSource*> walls;
  for (int i = 0; i < 3; ++i) {
    walls.push_back(t.Create("wall")->AddComponent<AudioSource>());
    walls.back()->transform().localPosition = {static_cast<float>(i) - 1, 2, 0};
  }
  AssetRef<AudioClip> click{"click"}, echo{"echo"};
  // 35 ms frames keep every clip's end clear of a frame boundary (0.12 s, 0.60 s).
  constexpr double dt = 0.035;
  // Each round adds one click and three echoes, so 2500 rounds make the 10000 plays. The peak of
  // live sounds is kept as the bound for the source count at the end.
  int plays = 0, most = 0;
  while (plays < 10000) {
    player->PlayOneShot(click);
    for (auto* w : walls) w->PlayOneShot(echo, 0.5f);
    plays += 4;
    int live = player->playingOneShots();
    for (auto* w : walls) live += w->playingOneShots();
    most = std::max(most, live);
    // Compared before the frame is rendered, while the sources and the mixer should both count the
    // sounds just started.
    ASSERT_EQ(t.mixer->playingSources(), live)
        << "after " << plays << " plays every live sound is heard";
    t.Listen(dt, dt);
  }
  EXPECT_LE(t.mixer->sourceCount(), most) << "sources are reused";
  // Longer than the 0.60 s echo, so the last sounds have run out before the counts must be zero.
  t.Listen(1.0);
  EXPECT_EQ(t.mixer->playingSources(), 0);
  EXPECT_EQ(t.mixer->liveVoices(), 0);
}

TEST(AudioBackend, WithoutASoundDeviceTheGamePlaysSilentlyWithOneLogLine) {
  TestWorld t;
  auto* sys = t.world.GetSystem<AudioSystem>();
  sys->UseMixer(OpenDeviceMixer(true, "no such sound device"));
  auto* s = t.Create("Player")->AddComponent<AudioSource>();
  s->clip = {"click"};
  s->Play();
  EXPECT_TRUE(s->isPlaying()) << "the first frame does not wait for the device";
  // Waits for the log line in real time, at most 200 rounds of 5 ms sleep. Sounds go on being
  // played meanwhile, so a message logged per play would show up as extra lines.
  for (int i = 0; i < 200 && t.LogLines().empty(); ++i) {
    t.Step(1, 0.02);
    s->PlayOneShot(AssetRef<AudioClip>{"echo"});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Another 0.6 s of game time gives a second log line the chance to appear, and carries the clock
  // well past the click's end.
  t.Step(30, 0.02);
  ASSERT_EQ(t.LogLines().size(), 1u);
  EXPECT_NE(t.LogLines()[0].find("plays silently"), std::string::npos) << t.LogLines()[0];
  EXPECT_FALSE(s->isPlaying()) << "game time goes on: the 0.12 s click is over";
}

}  // namespace
}  // namespace noctel
