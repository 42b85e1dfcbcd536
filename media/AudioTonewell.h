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

  bool PlayMusic(const std::string& FileName);
  void StopMusic();
  void FadeInMusic(int Milliseconds);
  void FadeOutMusic(int Milliseconds);
  void SetMusicVolume(int Volume);
  void SetMusicTempo(int Tempo);
  void SetMusicBalance(int Balance);
  bool IsMusicPlaying() const;
  bool IsMusicLooped() const;
  int GetMusicPosition() const;

  bool PlaySound(const std::string& FileName, int Volume, int Tempo, int Balance);
  void StopSounds();
  bool LoadSound(const std::string& FileName);
  void ReleaseSound(const std::string& FileName);

  int FindSoundSlot(const std::string& FileName) const;
  int FindPinnedSlot(const std::string& FileName) const;
  int GetFreeSlot();

  TMidiPlayer* MidiPlayer() { return midiPlayer_.get(); }
  TWavePlayer* WavePlayer() { return wavePlayer_.get(); }
  TMP3Player* Mp3Player() { return mp3Player_.get(); }
  TAudioOut& Audio() { return audio_; }
  bool Pinned(int slot) const { return pinned_.at(static_cast<size_t>(slot)); }
  int NextSlot() const { return nextSlot_; }

  // A file name as the slots hold it: the full path.
  static std::string ExpandFileName(const std::string& FileName);

 private:
  // The first slot holding the file (a pinned one only with PinnedOnly), or -1.
  int FindSlot(const std::string& FileName, bool PinnedOnly) const;

  TAudioOut& audio_;
  std::unique_ptr<TMidiPlayer> midiPlayer_;
  std::unique_ptr<TWavePlayer> wavePlayer_;
  std::unique_ptr<TMP3Player> mp3Player_;
  std::array<bool, kSlotCount> pinned_{};
  int nextSlot_ = 0;
};
