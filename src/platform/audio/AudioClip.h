#pragma once
// A sound asset under assets/sounds (WAV or Ogg Vorbis). The clip knows its shape and length,
// which is what game logic reads; the real mixer loads the sound data itself from the file.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace noctel {

class AudioClip {
 public:
  static constexpr std::string_view kFolder = "sounds";
  static constexpr std::array<std::string_view, 2> kExtensions{".wav", ".ogg"};

  // Nothing when the file is not a sound we can play (the reason goes to standard error).
  static std::shared_ptr<AudioClip> LoadFromFile(const std::filesystem::path& path);
  // The same, with the reason handed back.
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& path, std::string& error);
  // A clip made in code, with no file: it keeps time like any clip and sounds as silence.
  static std::shared_ptr<AudioClip> Create(std::string name, long samples, int channels,
                                           int frequency);

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const {
    return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0;
  }
  long samples() const { return samples_; }  // per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  const std::filesystem::path& path() const { return path_; }  // empty for a clip made in code

 private:
  std::string name_;
  std::filesystem::path path_;
  long samples_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace noctel
