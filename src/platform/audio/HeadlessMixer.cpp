/*
 * Stands in for a sound device by keeping a list of records instead of playing anything. Play
 * opens an entry in live_ under a new voice number, the setters change that entry, and Stop or End
 * removes it. Each of these steps goes through Add, which stamps the frame and copies the entry's
 * present state into the record. So the entry must be up to date, and still there, when Add runs.
 */
#include <fmt/format.h>

#include <unordered_set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace noctel {

const char* MixerOpName(MixerOp op) {
  switch (op) {
    case MixerOp::Play:
      return "play";
    case MixerOp::OneShot:
      return "one-shot";
    case MixerOp::Stop:
      return "stop";
    case MixerOp::End:
      return "end";
    case MixerOp::Volume:
      return "volume";
    case MixerOp::Pan:
      return "pan";
    case MixerOp::Pause:
      return "pause";
    case MixerOp::Resume:
      return "resume";
    case MixerOp::ListenerPause:
      return "listener pause";
    case MixerOp::ListenerResume:
      return "listener resume";
  }
  return "?";
}

std::string ToString(const MixerRecord& r) {
  if (r.op == MixerOp::Pause || r.op == MixerOp::Resume || r.op == MixerOp::ListenerPause ||
      r.op == MixerOp::ListenerResume)
    return fmt::format("frame {}: {}", r.frame, MixerOpName(r.op));
  return fmt::format("frame {}: {} {}{} on {} (voice {}) volume {:g} pan {:g}", r.frame,
                     MixerOpName(r.op), r.clip, r.loop ? " looping" : "", r.source, r.voice,
                     r.volume, r.pan);
}

namespace {
// Clip and object names, each kept once and never let go, so records can point at them.
std::string_view Kept(const std::string& name) {
  static std::unordered_set<std::string> names;
  return *names.insert(name).first;
}
}  // namespace

// The returned reference holds only until the next Add, which may move or drop records.
MixerRecord& HeadlessMixer::Add(MixerOp op, int voice) {
  MixerRecord r;
  r.frame = frame_ ? frame_() : 0;
  r.op = op;
  r.voice = voice;
  // A voice played at volume 1, set to 0.5 and then stopped leaves records with volumes 1, 0.5 and
  // 0.5.
  auto it = live_.find(voice);
  if (it != live_.end()) {
    r.clip = it->second.clip;
    r.source = it->second.source;
    r.loop = it->second.loop;
    r.volume = it->second.volume;
    r.pan = it->second.pan;
  }
  // A long run keeps its recent history only, so memory stays bounded.
  if (records_.size() >= kMaxRecords)
    records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
  records_.push_back(std::move(r));
  return records_.back();
}

int HeadlessMixer::Play(const PlayRequest& q) {
  int voice = ++next_;
  live_[voice] =
      Live{Kept(q.clip ? q.clip->name() : std::string()), Kept(q.source), q.loop, q.volume, q.pan};
  Add(q.oneShot ? MixerOp::OneShot : MixerOp::Play, voice);
  return voice;
}

void HeadlessMixer::Stop(int voice) {
  // A voice already stopped or ended has no entry, so a second call leaves no record.
  if (!live_.count(voice)) return;
  Add(MixerOp::Stop, voice);
  live_.erase(voice);
}

void HeadlessMixer::End(int voice) {
  if (!live_.count(voice)) return;
  // Recorded before the erase, or the line would lose its clip and source names.
  Add(MixerOp::End, voice);
  live_.erase(voice);
}

void HeadlessMixer::SetVolume(int voice, float volume) {
  auto it = live_.find(voice);
  if (it == live_.end() || it->second.volume == volume) return;  // only changes are worth a line
  it->second.volume = volume;
  Add(MixerOp::Volume, voice);
}

void HeadlessMixer::SetPan(int voice, float pan) {
  auto it = live_.find(voice);
  if (it == live_.end() || it->second.pan == pan) return;
  it->second.pan = pan;
  Add(MixerOp::Pan, voice);
}

// A pause concerns no single voice, so it passes 0 and ToString prints just the frame and the
// name.
void HeadlessMixer::Pause(bool paused) { Add(paused ? MixerOp::Pause : MixerOp::Resume, 0); }

void HeadlessMixer::PauseListener(bool paused) {
  Add(paused ? MixerOp::ListenerPause : MixerOp::ListenerResume, 0);
}

// Returns copies, oldest first, of what the trimming in Add has left.
std::vector<MixerRecord> HeadlessMixer::RecordsOf(MixerOp op) const {
  std::vector<MixerRecord> out;
  for (auto& r : records_)
    if (r.op == op) out.push_back(r);
  return out;
}

}  // namespace noctel
