#pragma once
// Fixtures of the audio tests: a small writer of Standard MIDI files, a writer of RIFF WAVE
// files, a MIDI output that records what it is sent and when, a scratch folder, and the reason a
// reader gives for what it refuses.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/TempFolder.h"
#include "platform/AudioOut.h"
#include "platform/MidiOut.h"

namespace audio_fixtures {

// The reason given with the failure E by `read`, which reads something a reader refuses; empty
// when it reads without that failure.
template <class E, class TRead>
std::string RefusalReason(TRead read) {
  try {
    read();
  } catch (const E& e) {
    return e.Reason;
  }
  return {};
}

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
class TMidiWriter {
 public:
  explicit TMidiWriter(int division) : Division(division) {}

  int AddTrack() {
    Tracks.emplace_back();
    return int(Tracks.size()) - 1;
  }
  // An event given as its raw bytes (status included, or a data byte for running status).
  void Raw(int track, uint32_t tick, std::initializer_list<uint8_t> bytes) {
    TTrack& t = Tracks.at(size_t(track));
    PutVlq(t.Bytes, tick - t.Last);
    t.Last = tick;
    t.Bytes.insert(t.Bytes.end(), bytes);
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
    Put16(b, Tracks.size() > 1 ? 1 : 0);
    Put16(b, uint32_t(Tracks.size()));
    Put16(b, uint32_t(Division));
    for (const TTrack& t : Tracks) {
      PutTag(b, "MTrk");
      Put32(b, uint32_t(t.Bytes.size()));
      b.insert(b.end(), t.Bytes.begin(), t.Bytes.end());
    }
    return b;
  }

 private:
  struct TTrack {
    std::vector<uint8_t> Bytes;
    uint32_t Last = 0;
  };
  int Division;
  std::vector<TTrack> Tracks;
};

// A RIFF WAVE file: the format fields, optional chunks before "fmt ", the data.
struct TWaveLayout {
  uint16_t Tag = 1;
  uint16_t Channels = 1;
  uint32_t Rate = 22050;
  uint16_t Bits = 16;
  int32_t BlockAlign = -1;  // -1: channels x bits / 8
  int32_t FmtSize = 16;
  std::vector<uint8_t> FmtExtra;             // after the 16 bytes
  std::vector<std::vector<uint8_t>> Before;  // whole chunks placed before "fmt "
};

inline std::vector<uint8_t> WaveBytes(const TWaveLayout& s, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  PutLe32(b, 0);
  PutTag(b, "WAVE");
  for (const auto& c : s.Before) b.insert(b.end(), c.begin(), c.end());
  uint16_t align = s.BlockAlign >= 0 ? uint16_t(s.BlockAlign) : uint16_t(s.Channels * s.Bits / 8);
  PutTag(b, "fmt ");
  PutLe32(b, uint32_t(s.FmtSize));
  std::vector<uint8_t> f;
  PutLe16(f, s.Tag);
  PutLe16(f, s.Channels);
  PutLe32(f, s.Rate);
  PutLe32(f, s.Rate * align);
  PutLe16(f, align);
  PutLe16(f, s.Bits);
  f.insert(f.end(), s.FmtExtra.begin(), s.FmtExtra.end());
  f.resize(size_t(s.FmtSize));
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

using test_support::TTempFolder;

// An MP3 of a sine tone made with the system's encoder in the folder; empty when that failed.
inline std::string MakeMp3(const TTempFolder& dir, const std::string& name, double hz,
                           double seconds) {
  std::string path = dir.File(name);
  std::string cmd = "ffmpeg -v error -y -f lavfi -i \"sine=frequency=" + std::to_string(hz) +
                    ":sample_rate=44100:duration=" + std::to_string(seconds) +
                    "\" -af volume=0.5 -c:a libmp3lame -b:a 128k \"" + path + "\"";
  if (std::system(cmd.c_str()) != 0) return "";
  return path;
}

// Records every message with the audio clock's millisecond at which it was sent.
class TRecordingMidiOut : public TMidiOut {
 public:
  struct TMessage {
    uint64_t Ms;
    std::vector<uint8_t> Bytes;
  };
  explicit TRecordingMidiOut(const TAudioOut& clock, std::vector<TMessage>& log)
      : Clock(clock), Log(log) {}
  void ShortMsg(uint32_t m) override {
    Log.push_back({Clock.NowMs(), {uint8_t(m), uint8_t(m >> 8), uint8_t(m >> 16)}});
  }
  void LongMsg(const uint8_t* data, size_t size) override {
    Log.push_back({Clock.NowMs(), std::vector<uint8_t>(data, data + size)});
  }
  void Reset() override { Log.push_back({Clock.NowMs(), {0xFF}}); }

 private:
  const TAudioOut& Clock;
  std::vector<TMessage>& Log;
};

}  // namespace audio_fixtures
