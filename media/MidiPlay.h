#pragma once
// The MIDI sequencer: Standard MIDI files played as looping background music.
//
// Loading merges every track into one time-ordered event list. Playing is driven by the audio
// output's clock: a tick every millisecond of mixed audio advances the song position and sends the
// events that fall due, so a render of the audio is sample-true to the song, and a null output
// stepped by a test is the sequencer's fake clock. One loop marker is honoured, controller 111:
// at the end, playback jumps back to the first event at the tick of the last controller 111 (the
// song's start when there is none). Master volume, fade level, balance and tempo factor apply on
// top of the file's own channel volumes and pans.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/AudioCommon.h"
#include "media/SysUtils.h"

class TMidiOut;

// The MIDI output could not be opened: the platform's text.
class EMidiError : public Exception {
 public:
  explicit EMidiError(const std::string& message) : Exception(message.substr(0, 128)) {}
};

// The text is the runtime's own; the reason says what is wrong with the file.
class EInvalidMidiFile : public Exception {
 public:
  explicit EInvalidMidiFile(const std::string& reason) : Exception("Invalid MIDI File") {
    Reason = reason;
  }
};

struct TMidiEvent {
  uint64_t Tick = 0;      // absolute, in file ticks
  uint32_t ShortMsg = 0;  // status | data1 << 8 | data2 << 16; 0 for meta and system events
  uint32_t Tempo = 0;     // microseconds per quarter note, for tempo events
  int SysExIndex = -1;    // into the song's system-exclusive list
  // Meta: 0xFF, type, data. System exclusive and other system events: status byte and data.
  std::vector<uint8_t> Data;

  bool IsTempo() const { return Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0x51; }
};

// At most kCapacity events; adding beyond that is ignored.
class TMidiEventList {
 public:
  static constexpr size_t kCapacity = 100000;
  void Add(TMidiEvent event);
  size_t Count() const { return Items.size(); }
  const TMidiEvent& operator[](size_t i) const { return Items[i]; }
  void Clear() { Items.clear(); }

 private:
  std::vector<TMidiEvent> Items;
};

// One system-exclusive message ready for output, F0 ... F7.
struct TMidiSysEx {
  std::vector<uint8_t> Bytes;
};

// What a Standard MIDI file holds once its tracks are merged.
struct TMidiSong {
  int Division = 0;  // ticks per quarter note
  int TrackCount = 0;
  TMidiEventList Events;
  std::vector<TMidiSysEx> SysEx;  // entry 0 is the General MIDI reset
  uint64_t SongLength = 0;        // tick of the last event
  uint64_t LoopTick = 0;          // tick of the last controller 111
  size_t LoopIndex = 0;           // first event at or after LoopTick
};

// Parses a Standard MIDI file. Throws EInvalidMidiFile, with its reason, on a bad header or track
// header, a missing running status, a tempo event of other than 3 bytes, or any read past the end
// of a track. A file with no events, or with too many, gives an empty song (silence).
// `beforeMerge` runs once the header and the tracks' headers have been read, before the tracks'
// events are merged (and so before the merge's own errors).
void ReadMidiSong(const uint8_t* data, size_t size, TMidiSong& song,
                  const std::function<void()>& beforeMerge = {});

class TMidiPlayer {
 public:
  // How the synthesizer is set up, the first time a song is played (not before: a game that
  // plays no MIDI music never loads it). InCaller: then and there, and Play raises EMidiError
  // when it cannot be. InBackground: on a thread of its own while the game goes on, the song's
  // clock running from the start all the same (see TMidiOut::CreateSynthInBackground).
  enum class TSynthSetUp { InCaller, InBackground };

  // Plays on the synthesizer of `audio`, and starts the tick.
  explicit TMidiPlayer(TAudioOut& audio, TSynthSetUp setUp = TSynthSetUp::InCaller);
  // The same on another MIDI output.
  TMidiPlayer(TAudioOut& audio, std::unique_ptr<TMidiOut> output);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  void LoadFromFile(const std::string& fileName);
  void Play();
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetBalance(int value);  // 0..100
  void SetVolume(int value);   // 0..100
  void SetTempo(int value);    // 1..10000 percent

  bool Playing() const;
  bool Looped() const;
  uint64_t CurrentTick() const;
  std::string FileName() const;
  int QuarterLength() const;

 private:
  void Tick(uint64_t now);
  void StopLocked();
  void ComputeQuarterLength();
  void SendVolumes(uint64_t now);
  void SendPans();
  void SendEvents();
  void SendController(int channel, int controller, int value);

  TAudioOut& AudioOut;
  TSynthSetUp SetUp = TSynthSetUp::InCaller;
  std::unique_ptr<TMidiOut> Out;  // null until the first song is played on the synthesizer
  int Ticker = 0;
  mutable std::mutex Mu;  // the tick runs on the mixing thread

  std::string SourceFile;
  TMidiSong Song;

  int Tempo = 500000;  // microseconds per quarter note
  int QuarterNoteLength = 500000;

  size_t Position = 0;
  uint64_t TickPosition = 0;
  uint64_t Remainder = 0;

  int Balance = 50;
  int Volume = 100;
  int TempoPercent = 100;

  bool FadingIn = false;
  bool FadingOut = false;
  int FadeTime = 0;
  int FadeLevel = 100;
  int FadeStartLevel = 100;
  uint64_t FadeStart = 0;
  uint64_t LastVolumeUpdate = 0;

  std::array<int, 16> ChannelVolume{};
  std::array<int, 16> ChannelPan{};

  bool IsPlaying = false;
  bool HasLooped = false;

  bool ResetRequested = false;
  bool PitchBendSent = false;
  bool VolumesSent = false;
  bool PansSent = false;
  uint64_t StartTime = 0;
};
