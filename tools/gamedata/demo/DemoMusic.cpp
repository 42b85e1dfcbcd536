// Songs written as Standard MIDI files (format 1, 96 ticks a quarter note). A song is a few
// tracks of notes given by name and length; the looping songs put controller 111 where the loop
// begins, so that the sequencer jumps back there at the end instead of to the intro.
#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoAudio.h"

namespace demo {
namespace {

constexpr int kDivision = 96;  // ticks a quarter note
constexpr int kEighth = kDivision / 2;
constexpr int kBar = kDivision * 4;

struct TMidiEvent {
  int Tick;
  int Order;  // at one tick: meta and controllers first, then note-offs, then note-ons
  std::vector<uint8_t> Bytes;
};

class TTrack {
 public:
  void Meta(int tick, uint8_t type, std::vector<uint8_t> data) {
    std::vector<uint8_t> b{0xFF, type, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    Events.push_back({tick, 0, b});
  }
  void Tempo(int tick, uint32_t microsPerQuarter) {
    Meta(tick, 0x51,
         {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
          static_cast<uint8_t>(microsPerQuarter)});
  }
  void Controller(int tick, int ch, int number, int value) {
    Events.push_back({tick,
                      0,
                      {static_cast<uint8_t>(0xB0 | ch), static_cast<uint8_t>(number),
                       static_cast<uint8_t>(value)}});
  }
  void Program(int tick, int ch, int program) {
    Events.push_back({tick, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program)}});
  }
  void Note(int tick, int length, int ch, int key, int velocity) {
    Events.push_back({tick,
                      2,
                      {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                       static_cast<uint8_t>(velocity)}});
    Events.push_back(
        {tick + length - 4, 1, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(key), 0}});
  }

  // The track chunk: events in time order, delta times, end of track.
  std::string Chunk() const {
    std::vector<TMidiEvent> sorted = Events;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TMidiEvent& a, const TMidiEvent& b) {
      return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::string body;
    int last = 0;
    for (const TMidiEvent& e : sorted) {
      PutVarLen(body, static_cast<uint32_t>(e.Tick - last));
      last = e.Tick;
      body.append(e.Bytes.begin(), e.Bytes.end());
    }
    body += std::string("\x00\xFF\x2F\x00", 4);
    std::string chunk = "MTrk";
    PutBE(chunk, static_cast<uint32_t>(body.size()), 4);
    return chunk + body;
  }

 private:
  static void PutVarLen(std::string& s, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = v & 0x7F;
      v >>= 7;
    } while (v);
    while (n-- > 0) s.push_back(static_cast<char>(groups[n] | (n ? 0x80 : 0)));
  }

 public:
  static void PutBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }

 private:
  std::vector<TMidiEvent> Events;
};

std::string MidiFile(const std::vector<TTrack>& tracks) {
  std::string f = "MThd";
  TTrack::PutBE(f, 6, 4);
  TTrack::PutBE(f, 1, 2);  // format 1
  TTrack::PutBE(f, static_cast<uint32_t>(tracks.size()), 2);
  TTrack::PutBE(f, kDivision, 2);
  for (const TTrack& t : tracks) f += t.Chunk();
  return f;
}

// A note name such as "C5", "F#4" or "Bb2" as a MIDI key; "-" is a rest (-1).
int Key(const std::string& name) {
  if (name == "-") return -1;
  static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                         {'G', 7}, {'A', 9}, {'B', 11}};
  int key = steps.at(name[0]);
  size_t i = 1;
  if (name[i] == '#')
    key += 1, ++i;
  else if (name[i] == 'b')
    key -= 1, ++i;
  return key + 12 * (std::stoi(name.substr(i)) + 1);
}

struct TNote {
  const char* Name;
  int Eighths;
};

// Writes a line of notes from `tick`; returns the tick after the last.
int Line(TTrack& t, int tick, int ch, int velocity, const std::vector<TNote>& notes) {
  for (const TNote& n : notes) {
    int key = Key(n.Name);
    if (key >= 0) t.Note(tick, n.Eighths * kEighth, ch, key, velocity);
    tick += n.Eighths * kEighth;
  }
  return tick;
}

// Three-note chords, each held `eighths` long.
int Chords(TTrack& t, int tick, int ch, int velocity, int eighths,
           const std::vector<std::vector<const char*>>& chords) {
  for (const auto& chord : chords) {
    for (const char* n : chord) t.Note(tick, eighths * kEighth, ch, Key(n), velocity);
    tick += eighths * kEighth;
  }
  return tick;
}

std::string Village() {
  TTrack meta, melody, harmony, bass;
  meta.Tempo(0, 600000);              // 100 beats a minute
  meta.Meta(0, 0x58, {4, 2, 24, 8});  // 4/4
  melody.Program(0, 0, 73);           // flute
  harmony.Program(0, 1, 48);          // strings
  bass.Program(0, 2, 32);             // acoustic bass
  melody.Controller(0, 0, 7, 100);
  harmony.Controller(0, 1, 7, 70);
  bass.Controller(0, 2, 7, 90);
  // Intro: one bar of the tonic chord, then the loop begins.
  Chords(harmony, 0, 1, 70, 8, {{"C4", "E4", "G4"}});
  bass.Note(0, kBar, 2, Key("C3"), 90);
  meta.Controller(kBar, 0, 111, 0);
  int start = kBar;
  Line(melody, start, 0, 100,
       {{"E5", 2}, {"G5", 2}, {"C6", 3}, {"B5", 1}, {"A5", 2}, {"E5", 2}, {"A5", 2}, {"G5", 2},
        {"F5", 3}, {"A5", 1}, {"C6", 2}, {"A5", 2}, {"G5", 4}, {"D5", 2}, {"G5", 2}, {"E5", 2},
        {"G5", 2}, {"C6", 2}, {"E6", 2}, {"D6", 2}, {"C6", 2}, {"A5", 2}, {"E5", 2}, {"F5", 2},
        {"A5", 2}, {"G5", 2}, {"F5", 2}, {"E5", 2}, {"D5", 2}, {"C5", 4}});
  const std::vector<std::vector<const char*>> progression{
      {"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"}};
  int tick = start;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& chord : progression) tick = Chords(harmony, tick, 1, 64, 4, {chord, chord});
  const char* roots[4][2] = {{"C3", "G2"}, {"A2", "E2"}, {"F2", "C3"}, {"G2", "D3"}};
  tick = start;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& r : roots)
      tick = Line(bass, tick, 2, 90, {{r[0], 2}, {r[1], 2}, {r[0], 2}, {r[1], 2}});
  return MidiFile({meta, melody, harmony, bass});
}

std::string Battle() {
  TTrack meta, lead, bass, drums;
  meta.Tempo(0, 375000);  // 160 beats a minute
  meta.Meta(0, 0x58, {4, 2, 24, 8});
  lead.Program(0, 0, 81);  // sawtooth lead
  bass.Program(0, 1, 38);  // synth bass
  lead.Controller(0, 0, 7, 90);
  bass.Controller(0, 1, 7, 100);
  // One bar of drums alone, then the loop.
  for (int bar = 0; bar < 9; ++bar)
    for (int e = 0; e < 8; ++e) {
      int tick = bar * kBar + e * kEighth;
      drums.Note(tick, kEighth, 9, 42, 70);
      if (e == 0 || e == 4 || (bar > 0 && e == 5)) drums.Note(tick, kEighth, 9, 36, 110);
      if (e == 2 || e == 6) drums.Note(tick, kEighth, 9, 38, 100);
    }
  meta.Controller(kBar, 0, 111, 0);
  int start = kBar;
  Line(lead, start, 0, 105,
       {{"A4", 2}, {"C5", 2}, {"E5", 2}, {"A5", 2}, {"G5", 3}, {"F5", 1}, {"E5", 2},
        {"C5", 2}, {"D5", 2}, {"E5", 2}, {"F5", 2}, {"G5", 2}, {"E5", 6}, {"-", 2},
        {"A5", 2}, {"G5", 2}, {"E5", 2}, {"C5", 2}, {"F5", 2}, {"E5", 2}, {"D5", 2},
        {"C5", 2}, {"B4", 2}, {"C5", 2}, {"D5", 2}, {"B4", 2}, {"A4", 8}});
  const char* roots[8] = {"A2", "F2", "D2", "E2", "A2", "F2", "G2", "E2"};
  int tick = start;
  for (const char* r : roots)
    for (int e = 0; e < 8; ++e) tick = Line(bass, tick, 1, 100, {{r, 1}});
  return MidiFile({meta, lead, bass, drums});
}

std::string Victory() {
  TTrack meta, brass, harmony;
  meta.Tempo(0, 500000);
  brass.Program(0, 0, 56);    // trumpet
  harmony.Program(0, 1, 61);  // brass section
  // Triplet pickups, then the held chord.
  int t = 0;
  for (int i = 0; i < 3; ++i, t += kDivision / 3) brass.Note(t, kDivision / 3, 0, Key("C5"), 110);
  brass.Note(t, kDivision, 0, Key("C5"), 115);
  t += kDivision;
  Line(brass, t, 0, 110, {{"Ab4", 2}, {"Bb4", 2}, {"C5", 1}, {"Bb4", 1}, {"C5", 6}, {"-", 4}});
  Chords(harmony, kDivision * 2, 1, 80, 4, {{"Ab3", "C4", "Eb4"}, {"Bb3", "D4", "F4"}});
  Chords(harmony, kDivision * 4, 1, 85, 8, {{"C4", "E4", "G4"}});
  return MidiFile({meta, brass, harmony});
}

std::string Inn() {
  TTrack meta, bells;
  meta.Tempo(0, 700000);
  bells.Program(0, 0, 10);  // music box
  Line(bells, 0, 0, 90,
       {{"G5", 2},
        {"E5", 2},
        {"C5", 2},
        {"E5", 2},
        {"G5", 2},
        {"C6", 4},
        {"-", 2},
        {"B5", 2},
        {"G5", 2},
        {"D5", 2},
        {"F5", 2},
        {"E5", 2},
        {"C5", 6}});
  return MidiFile({meta, bells});
}

}  // namespace

std::vector<TAudioFile> MakeSongs() {
  return {{"Village", Village()}, {"Battle", Battle()}, {"Victory", Victory()}, {"Inn", Inn()}};
}

}  // namespace demo
