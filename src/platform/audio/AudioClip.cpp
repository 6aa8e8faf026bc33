/*
 * Reads just enough of a WAV or Ogg Vorbis file to learn its sample count, channels and rate,
 * without decoding sound. Read loads the whole file into memory, picks a reader by extension and
 * copies the resulting shape into a clip. The readers check lengths before they touch bytes, and
 * on failure return false with a reason in error. LoadFromFile wraps Read and prints that reason,
 * while Create fills a clip with no file at all.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace noctel {

namespace {

// Assembles the bytes as little-endian whatever the machine's own order. Each byte is widened
// before its shift, since a top byte of 0x80 or more shifted by 24 would overflow a signed int.
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t U64(const unsigned char* p) {
  return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

// Filled in by one reader; its values reach a clip only when that reader returns true, so a
// half-filled shape is dropped.
struct Shape {
  long samples = 0;
  int channels = 0;
  int frequency = 0;
};

// RIFF/WAVE: the "fmt " chunk gives the frame size and rate, the "data" chunk the sample bytes.
bool ReadWav(const std::vector<unsigned char>& d, Shape& s, std::string& error) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  size_t pos = 12;
  int blockAlign = 0;
  bool haveFormat = false, haveData = false;
  uint64_t dataBytes = 0;
  // Each chunk is a four-byte tag, a four-byte size and a body. Unknown chunks are skipped, and
  // format and data may come in either order because the division waits until after the loop.
  while (pos + 8 <= d.size()) {
    const unsigned char* h = d.data() + pos;
    uint64_t size = U32(h + 4);
    size_t body = pos + 8;
    uint64_t available = d.size() - body;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) {
        error = "its format chunk is cut short";
        return false;
      }
      s.channels = U16(d.data() + body + 2);
      s.frequency = static_cast<int>(U32(d.data() + body + 4));
      blockAlign = U16(d.data() + body + 12);
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      dataBytes =
          size < available ? size : available;  // a streamed file may say more than it holds
      haveData = true;
    }
    if (haveFormat && haveData) break;
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a 5-byte body
    // moves pos by 6. Clamping to what is available keeps a false size from carrying pos far
    // beyond the end.
    pos = body + static_cast<size_t>(size < available ? size : available) + (size & 1);
  }
  if (!haveFormat)
    error = "it has no format chunk";
  else if (!haveData)
    error = "it has no data chunk";
  else if (s.channels <= 0 || s.frequency <= 0 || blockAlign <= 0)
    error = "its format has no channels, rate or frame size";
  else {
    // A frame holds one sample for every channel, so this counts samples per channel: 176400 bytes
    // at 4 bytes a frame give 44100, one second at 44100 Hz.
    s.samples = static_cast<long>(dataBytes / static_cast<uint64_t>(blockAlign));
    return true;
  }
  return false;
}

// Ogg Vorbis: the first packet names the rate and channels; the granule position of the
// stream's last page is its length in samples.
bool ReadOgg(const std::vector<unsigned char>& d, Shape& s, std::string& error) {
  // The 27-byte page header must be present before the segment count at offset 26 is read.
  if (d.size() < 28 || std::memcmp(d.data(), "OggS", 4) != 0) {
    error = "not an Ogg file";
    return false;
  }
  uint32_t serial = U32(d.data() + 14);
  size_t segments = d[26];
  // The segment table, one byte per segment, sits between the header and the first packet: with 1
  // segment the packet starts at byte 28.
  size_t packet = 27 + segments;
  if (packet + 16 > d.size() || d[packet] != 1 ||
      std::memcmp(d.data() + packet + 1, "vorbis", 6) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  s.channels = d[packet + 11];
  s.frequency = static_cast<int>(U32(d.data() + packet + 12));
  if (s.channels <= 0 || s.frequency <= 0) {
    error = "its Vorbis header has no channels or rate";
    return false;
  }
  // Walks backwards from the last offset that can hold a whole page header, so the first match is
  // the stream's last usable page.
  for (size_t i = d.size() - 27 + 1; i-- > 0;) {
    const unsigned char* p = d.data() + i;
    // The serial number rules out pages of other streams in the same file; with the zero version
    // byte it also makes a chance "OggS" inside packet data unlikely to match.
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || U32(p + 14) != serial) continue;
    uint64_t granule = U64(p + 6);
    if (granule == ~0ull) continue;  // a page on which no packet ends
    s.samples = static_cast<long>(granule);
    return true;
  }
  error = "its stream has no page with a sample position";
  return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Read(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  Shape shape;
  auto ext = path.extension().string();
  // Anything but exactly ".ogg" goes to the WAV reader, which rejects other formats by their
  // signature.
  bool ok = ext == ".ogg" ? ReadOgg(bytes, shape, error) : ReadWav(bytes, shape, error);
  if (!ok) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = path.stem().string();
  clip->path_ = path;
  clip->samples_ = shape.samples;
  clip->channels_ = shape.channels;
  clip->frequency_ = shape.frequency;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& path) {
  std::string error;
  auto clip = Read(path, error);
  if (!clip) std::cerr << "noctel: cannot use the sound " << path.string() << ": " << error << "\n";
  return clip;
}

// A negative sample count becomes 0; a rate of 0 or less is kept, and lengthSeconds then reports
// 0.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, long samples, int channels,
                                             int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = samples < 0 ? 0 : samples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

}  // namespace noctel
