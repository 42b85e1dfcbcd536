#pragma once
// The audio facade: one piece of background music at a time, played by the MIDI sequencer, the
// wave player or the MP3 player according to the file's content, and 16 sound-effect slots on
// the wave player. The rest of the program reaches it through the flat functions of Tonewell.h.
#include <array>
#include <memory>
#include <string>

#include "media/MP3Player.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"

class TAudioTonewell {
 public:
  static constexpr int kSlotCount = 16;

  // The facade on `audio`, with its MP3 player when one can be made.
  explicit TAudioTonewell(TAudioOut& audio);
  ~TAudioTonewell();
  TAudioTonewell(const TAudioTonewell&) = delete;
  TAudioTonewell& operator=(const TAudioTonewell&) = delete;

  bool InitMidi();
  bool InitWave();
  void FreeWave();

  bool PlayMusic(const std::string& fileName);
  void StopMusic();
  void FadeInMusic(int milliseconds);
  void FadeOutMusic(int milliseconds);
  void SetMusicVolume(int volume);
  void SetMusicTempo(int tempo);
  void SetMusicBalance(int balance);
  bool IsMusicPlaying() const;
  bool IsMusicLooped() const;
  int GetMusicPosition() const;

  bool PlaySound(const std::string& fileName, int volume, int tempo, int balance);
  void StopSounds();
  bool LoadSound(const std::string& fileName);
  void ReleaseSound(const std::string& fileName);

  int FindSoundSlot(const std::string& fileName) const;
  int FindPinnedSlot(const std::string& fileName) const;
  int GetFreeSlot();

  TMidiPlayer* MidiPlayer() { return Midi.get(); }
  TWavePlayer* WavePlayer() { return Waves.get(); }
  TMP3Player* Mp3Player() { return Mp3.get(); }
  TAudioOut& Audio() { return AudioOut; }
  bool Pinned(int slot) const { return PinnedSlots.at(static_cast<size_t>(slot)); }
  int NextSlot() const { return SlotCursor; }

  // A file name as the slots hold it: the full path.
  static std::string ExpandFileName(const std::string& fileName);

 private:
  // The first slot holding the file (a pinned one only with PinnedOnly), or -1.
  int FindSlot(const std::string& fileName, bool pinnedOnly) const;

  TAudioOut& AudioOut;
  std::unique_ptr<TMidiPlayer> Midi;
  std::unique_ptr<TWavePlayer> Waves;
  std::unique_ptr<TMP3Player> Mp3;
  std::array<bool, kSlotCount> PinnedSlots{};
  int SlotCursor = 0;
};
