#pragma once
// Fixtures of the audio tests: a small writer of Standard MIDI files, a writer of RIFF WAVE
// files, a MIDI output that records what it is sent and when, and a scratch folder.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/AudioOut.h"
#include "platform/MidiOut.h"

namespace audio_fixtures {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
inline void PutLe16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& b, uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}
inline void PutVlq(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = uint8_t(v & 0x7F);
  while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}

// Tracks of events at absolute ticks; events must be added in tick order within a track.
class MidiWriter {
 public:
  explicit MidiWriter(int division) : division_(division) {}

  int AddTrack() {
    tracks_.emplace_back();
    return int(tracks_.size()) - 1;
  }
  // An event given as its raw bytes (status included, or a data byte for running status).
  void Raw(int track, uint32_t tick, std::initializer_list<uint8_t> bytes) {
    Track& t = tracks_.at(size_t(track));
    PutVlq(t.bytes, tick - t.last);
    t.last = tick;
    t.bytes.insert(t.bytes.end(), bytes);
  }
  void NoteOn(int tr, uint32_t tick, int ch, int key, int vel) {
    Raw(tr, tick, {uint8_t(0x90 | ch), uint8_t(key), uint8_t(vel)});
  }
  void NoteOff(int tr, uint32_t tick, int ch, int key) {
    Raw(tr, tick, {uint8_t(0x80 | ch), uint8_t(key), 0});
  }
  void Cc(int tr, uint32_t tick, int ch, int cc, int value) {
    Raw(tr, tick, {uint8_t(0xB0 | ch), uint8_t(cc), uint8_t(value)});
  }
  void Program(int tr, uint32_t tick, int ch, int program) {
    Raw(tr, tick, {uint8_t(0xC0 | ch), uint8_t(program)});
  }
  void Tempo(int tr, uint32_t tick, uint32_t usPerQuarter) {
    Raw(tr, tick,
        {0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8),
         uint8_t(usPerQuarter)});
  }
  void End(int tr, uint32_t tick) { Raw(tr, tick, {0xFF, 0x2F, 0x00}); }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    PutTag(b, "MThd");
    Put32(b, 6);
    Put16(b, tracks_.size() > 1 ? 1 : 0);
    Put16(b, uint32_t(tracks_.size()));
    Put16(b, uint32_t(division_));
    for (const Track& t : tracks_) {
      PutTag(b, "MTrk");
      Put32(b, uint32_t(t.bytes.size()));
      b.insert(b.end(), t.bytes.begin(), t.bytes.end());
    }
    return b;
  }

 private:
  struct Track {
    std::vector<uint8_t> bytes;
    uint32_t last = 0;
  };
  int division_;
  std::vector<Track> tracks_;
};

// A RIFF WAVE file: the format fields, optional chunks before "fmt ", the data.
struct WaveSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int32_t blockAlign = -1;  // -1: channels x bits / 8
  int32_t fmtSize = 16;
  std::vector<uint8_t> fmtExtra;             // after the 16 bytes
  std::vector<std::vector<uint8_t>> before;  // whole chunks placed before "fmt "
};

inline std::vector<uint8_t> WaveBytes(const WaveSpec& s, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  PutLe32(b, 0);
  PutTag(b, "WAVE");
  for (const auto& c : s.before) b.insert(b.end(), c.begin(), c.end());
  uint16_t align = s.blockAlign >= 0 ? uint16_t(s.blockAlign) : uint16_t(s.channels * s.bits / 8);
  PutTag(b, "fmt ");
  PutLe32(b, uint32_t(s.fmtSize));
  std::vector<uint8_t> f;
  PutLe16(f, s.tag);
  PutLe16(f, s.channels);
  PutLe32(f, s.rate);
  PutLe32(f, s.rate * align);
  PutLe16(f, align);
  PutLe16(f, s.bits);
  f.insert(f.end(), s.fmtExtra.begin(), s.fmtExtra.end());
  f.resize(size_t(s.fmtSize));
  b.insert(b.end(), f.begin(), f.end());
  PutTag(b, "data");
  PutLe32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
  return b;
}

// 16-bit samples of a sine tone, mono or the same on both channels.
inline std::vector<uint8_t> Sine16(uint32_t rate, int channels, double hz, double seconds,
                                   double amp = 0.5) {
  std::vector<uint8_t> b;
  size_t frames = size_t(rate * seconds);
  for (size_t i = 0; i < frames; ++i) {
    auto v = int16_t(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
    for (int c = 0; c < channels; ++c) PutLe16(b, uint16_t(v));
  }
  return b;
}

// A folder of its own under the test's temporary folder.
class TempDir {
 public:
  // Unique per process and per fixture: ctest runs the tests of one program side by side.
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("kestrel-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(Next()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = File(name);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }

 private:
  static int Next() {
    static int n = 0;
    return ++n;
  }
  std::filesystem::path path_;
};

// An MP3 of a sine tone made with the system's encoder in the folder; empty when that failed.
inline std::string MakeMp3(const TempDir& dir, const std::string& name, double hz, double seconds) {
  std::string path = dir.File(name);
  std::string cmd = "ffmpeg -v error -y -f lavfi -i \"sine=frequency=" + std::to_string(hz) +
                    ":sample_rate=44100:duration=" + std::to_string(seconds) +
                    "\" -af volume=0.5 -c:a libmp3lame -b:a 128k \"" + path + "\"";
  if (std::system(cmd.c_str()) != 0) return "";
  return path;
}

// Records every message with the audio clock's millisecond at which it was sent.
class RecordingMidiOut : public TMidiOut {
 public:
  struct Message {
    uint64_t ms;
    std::vector<uint8_t> bytes;
  };
  explicit RecordingMidiOut(const TAudioOut& clock, std::vector<Message>& log)
      : clock_(clock), log_(log) {}
  void ShortMsg(uint32_t m) override {
    log_.push_back({clock_.NowMs(), {uint8_t(m), uint8_t(m >> 8), uint8_t(m >> 16)}});
  }
  void LongMsg(const uint8_t* data, size_t size) override {
    log_.push_back({clock_.NowMs(), std::vector<uint8_t>(data, data + size)});
  }
  void Reset() override { log_.push_back({clock_.NowMs(), {0xFF}}); }

 private:
  const TAudioOut& clock_;
  std::vector<Message>& log_;
};

}  // namespace audio_fixtures
