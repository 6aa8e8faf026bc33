// Sound clips: lengths read from the shipped WAV files, from Ogg Vorbis page positions, and
// refusal of files that are not sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Assets.h"
#include "platform/audio/AudioClip.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

// Writes v lowest byte first, as both WAV and Ogg store their numbers: Le(8000, 4) gives 40 1f 00
// 00. From the ninth byte on it writes zeros without shifting, since shifting a 64-bit value by 64
// or more is undefined; that makes Le(0, 12) usable as plain filler.
std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(i < 8 ? (v >> (8 * i)) & 0xff : 0));
  return s;
}

// The declared size goes into the header untouched while the padding follows the real body, so a
// test can make a header that lies. The pad byte is not part of the size: "abc" declares 3 and
// takes 4 bytes.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declared) {
  return id + Le(declared, 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

// The 16-byte body of a PCM format chunk (tag 1). align is the bytes of one frame over all
// channels: 2 channels of 16 bits give 4, and at 8000 Hz a byte rate of 32000.
std::string Fmt(int channels, int rate, int bits) {
  int align = channels * bits / 8;
  return Chunk("fmt ",
               Le(1, 2) + Le(static_cast<uint64_t>(channels), 2) +
                   Le(static_cast<uint64_t>(rate), 4) + Le(static_cast<uint64_t>(rate * align), 4) +
                   Le(static_cast<uint64_t>(align), 2) + Le(static_cast<uint64_t>(bits), 2));
}

// The RIFF size leaves out its own first 8 bytes but counts the "WAVE" tag, hence the 4.
std::string Riff(const std::string& chunks) {
  return "RIFF" + Le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// Makes a page with a single one-segment packet. The packet must stay under 255 bytes: its length
// is one byte, and 255 there would mean that the packet goes on. Sequence number and checksum stay
// zero, so a reader that verified them would refuse these pages.
std::string OggPage(uint64_t granule, uint32_t serial, const std::string& packet) {
  return "OggS" + std::string(1, '\0') + std::string(1, '\0') + Le(granule, 8) + Le(serial, 4) +
         Le(0, 4) + Le(0, 4) + std::string(1, '\1') +
         std::string(1, static_cast<char>(packet.size())) + packet;
}

// The 30-byte identification packet that opens a Vorbis stream. The 12 zero bytes are the three
// bitrates, which may be left unset; 0xb8 packs block sizes of 256 and 2048 samples as powers of
// two, and the last byte is the framing bit.
std::string VorbisId(int channels, uint32_t rate) {
  return std::string(1, '\1') + "vorbis" + Le(0, 4) + std::string(1, static_cast<char>(channels)) +
         Le(rate, 4) + Le(0, 12) + std::string(1, '\xb8') + std::string(1, '\1');
}

TEST(AudioClip, ShippedSoundsHaveTheirListedLengths) {
  struct Case {
    const char* name;
    float seconds;
    int frequency;
  };
  for (const Case& c : {Case{"click", 0.12f, 44100}, Case{"heartbeat_slow", 2.0f, 22050},
                        Case{"heartbeat_panic", 1.6f, 22050}, Case{"tension", 10.0f, 22050}}) {
    SCOPED_TRACE(c.name);
    auto clip = AssetRef<AudioClip>{c.name}.get();
    // A missing clip ends the whole test here, so the clips after it in the list go unchecked in
    // that run.
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), c.seconds, 0.005f);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->name(), c.name);
  }
}

TEST(AudioClip, WavLengthComesFromTheDataChunkWhateverStandsBeforeIt) {
  TempFolder dir;
  // An odd-sized chunk (padded) before the format, stereo 16-bit: 8000 frames at 8 kHz = 1 s.
  std::string data(8000 * 4, '\0');
  WriteFile(dir.path() / "a.wav",
            Riff(Chunk("LIST", "abc") + Fmt(2, 8000, 16) + Chunk("data", data)));
  // A streamed file whose data chunk claims more than the file holds: what is there counts.
  WriteFile(dir.path() / "b.wav",
            Riff(Fmt(1, 1000, 8) + Chunk("data", std::string(250, '\0'), 0xFFFFFFFFu)));
  std::string error;
  auto a = AudioClip::Read(dir.path() / "a.wav", error);
  ASSERT_NE(a, nullptr) << error;
  // 32000 bytes of data at 4 bytes a frame: samples() counts frames, not the values of the single
  // channels.
  EXPECT_EQ(a->samples(), 8000);
  EXPECT_EQ(a->channels(), 2);
  EXPECT_FLOAT_EQ(a->length(), 1.0f);
  auto b = AudioClip::Read(dir.path() / "b.wav", error);
  ASSERT_NE(b, nullptr) << error;
  // 250 one-byte frames at 1000 Hz. Trusting the declared size instead would give more than four
  // million seconds.
  EXPECT_FLOAT_EQ(b->length(), 0.25f);
}

TEST(AudioClip, OggLengthIsTheLastPagePositionOfItsOwnStream) {
  TempFolder dir;
  std::string file = OggPage(0, 7, VorbisId(2, 48000)) + OggPage(48000, 7, "x") +
                     OggPage(96000, 7, "y") + OggPage(~0ull, 7, "z")  // a page where no packet ends
                     + OggPage(999999, 8, "other");                   // another stream's page
  WriteFile(dir.path() / "m.ogg", file);
  std::string error;
  auto clip = AudioClip::Read(dir.path() / "m.ogg", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_EQ(clip->channels(), 2);
  // 96000 / 48000 = 2 s. The page with all position bits set and the page of serial 8 both come
  // later in the file, so taking simply the last page would give a wrong length.
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

TEST(AudioClip, FilesThatAreNotSoundsAreRefusedWithAReason) {
  TempFolder dir;
  struct Case {
    const char* file;
    std::string bytes;
  };
  // Each file breaks off at a different stage of reading. With zero channels the frame size is
  // zero too, so that case must be caught before any division by it; the cut format chunk declares
  // 16 bytes and holds 3; the Opus file is a well-formed page around a packet that is not Vorbis.
  const Case cases[] = {
      {"empty.wav", ""},
      {"text.wav", "this is not a sound at all"},
      {"nofmt.wav", Riff(Chunk("data", std::string(100, '\0')))},
      {"nodata.wav", Riff(Fmt(1, 22050, 16))},
      {"nochannels.wav", Riff(Fmt(0, 22050, 16) + Chunk("data", std::string(100, '\0')))},
      {"cutfmt.wav", Riff("fmt " + Le(16, 4) + "abc")},
      {"opus.ogg", OggPage(0, 1, std::string("OpusHead") + std::string(11, '\1'))},
      {"short.ogg", "OggS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(dir.path() / c.file, c.bytes);
    // Fresh for each file, so that a reason left by the one before cannot pass for this one's.
    std::string error;
    EXPECT_EQ(AudioClip::Read(dir.path() / c.file, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_EQ(AudioClip::Read(dir.path() / "missing.wav", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(AudioClip, AClipMadeInCodeIsFoundByNameAheadOfTheFiles) {
  // The key in Assets and the clip's own name differ on purpose here: the lookup below goes by the
  // key. 22050 frames at 44100 Hz make the half second.
  Assets::Put("test/clip-made-in-code", AudioClip::Create("made", 22050, 1, 44100));
  auto clip = AssetRef<AudioClip>{"test/clip-made-in-code"}.get();
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_TRUE(clip->path().empty());
}

}  // namespace
}  // namespace noctel
