#include "media/AudioTonewell.h"
#include "platform/AudioOut.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "media/FileUtils.h"

TAudioTonewell::TAudioTonewell(TAudioOut& audio) : AudioOut(audio) {
  try {
    Mp3 = std::make_unique<TMP3Player>(AudioOut);
  } catch (...) {
    Mp3.reset();  // no MP3 music on this system
  }
}

TAudioTonewell::~TAudioTonewell() {
  Mp3.reset();
  Waves.reset();
  Midi.reset();
}

std::string TAudioTonewell::ExpandFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(fileName, ec);
  if (ec) return fileName;
  return p.lexically_normal().string();
}

bool TAudioTonewell::InitMidi() {
  // The sequencer is ours and costs nothing; the synthesizer behind it is set up with the first
  // song, in the background, so that neither the start nor the frames wait for it.
  if (!Midi) Midi = std::make_unique<TMidiPlayer>(AudioOut, TMidiPlayer::TSynthSetUp::InBackground);
  return Midi != nullptr;
}

bool TAudioTonewell::InitWave() {
  if (!Waves) {
    auto player = std::make_unique<TWavePlayer>(AudioOut);
    player->SetSlotCount(kSlotCount);
    Waves = std::move(player);
  }
  return true;
}

void TAudioTonewell::FreeWave() {
  Waves.reset();
}

void TAudioTonewell::StopMusic() {
  if (Mp3) Mp3->Stop();
  if (Waves) Waves->Music().Stop();
  if (Midi) Midi->Stop();
}

bool TAudioTonewell::PlayMusic(const std::string& fileName) {
  StopMusic();
  std::string path = ExpandFileName(fileName);
  // An empty name is no file; a file that cannot be opened raises, naming it and saying why.
  if (path.empty()) return false;
  char magic[4] = {};
  bool empty = false;
  {
    std::ifstream in = OpenInputFile(path);
    in.read(magic, 4);
    empty = in.gcount() == 0;
    if (in.gcount() < 4) std::memset(magic, 0, sizeof magic);
  }
  const bool midi = std::memcmp(magic, "MThd", 4) == 0;
  const bool wave = std::memcmp(magic, "RIFF", 4) == 0;
  if (midi && Midi) {
    Midi->LoadFromFile(path);
    Midi->Play();
    return true;
  }
  if (wave && Waves) {
    TWaveBuffer& music = Waves->Music();
    music.LoadFromFile(path);
    music.Play(100, 100, 50, true);
    return true;
  }
  // The extension is what follows the last dot of the file's own name, so a file named only
  // ".mp3" has one too.
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                        ? path.substr(dot)
                        : std::string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".mp3" && Mp3) {
    Mp3->Play(path);
    return true;
  }
  // A kind of music whose player is missing is left silently; a file no player would take at all
  // is a failure of the file.
  if (!midi && !wave && ext != ".mp3") {
    Exception error("Not a music file");
    error.FileName = path;
    error.Reason =
        empty ? "the file is empty" : "it starts with neither MThd nor RIFF and is not named .mp3";
    throw error;
  }
  return false;
}

void TAudioTonewell::FadeInMusic(int milliseconds) {
  if (Mp3) Mp3->FadeIn(milliseconds);
  if (Waves) Waves->Music().FadeIn(milliseconds);
  if (Midi) Midi->FadeIn(milliseconds);
}

void TAudioTonewell::FadeOutMusic(int milliseconds) {
  if (Mp3) Mp3->FadeOut(milliseconds);
  if (Waves) Waves->Music().FadeOut(milliseconds);
  if (Midi) Midi->FadeOut(milliseconds);
}

void TAudioTonewell::SetMusicVolume(int volume) {
  if (Mp3) Mp3->SetVolume(volume);
  if (Waves) Waves->Music().SetVolume(-1, volume);
  if (Midi) Midi->SetVolume(volume);
}

void TAudioTonewell::SetMusicTempo(int tempo) {
  if (Mp3) Mp3->SetTempo(tempo);
  if (Waves) Waves->Music().SetTempo(-1, tempo);
  if (Midi) Midi->SetTempo(tempo);
}

void TAudioTonewell::SetMusicBalance(int balance) {
  if (Mp3) Mp3->SetBalance(balance);
  if (Waves) Waves->Music().SetBalance(-1, balance);
  if (Midi) Midi->SetBalance(balance);
}

bool TAudioTonewell::IsMusicPlaying() const {
  return (Mp3 && Mp3->Playing()) || (Waves && Waves->Music().IsPlaying()) ||
         (Midi && Midi->Playing());
}

bool TAudioTonewell::IsMusicLooped() const {
  return (Mp3 && Mp3->Looped()) || (Midi && Midi->Looped());
}

int TAudioTonewell::GetMusicPosition() const {
  int result = 0;
  try {
    if (Mp3 && Mp3->Playing()) {
      result = static_cast<int>(std::trunc(Mp3->GetPosition()));
    }
    if (Waves && Waves->Music().IsPlaying()) {
      result = static_cast<int>(std::trunc(Waves->Music().GetPosition()));
    }
  } catch (...) {
    result = 0;
  }
  if (Midi && Midi->Playing()) {
    result = static_cast<int>(Midi->CurrentTick() & 0x7FFFFFFF);
  }
  return result;
}

int TAudioTonewell::FindSlot(const std::string& fileName, bool pinnedOnly) const {
  if (!Waves) return -1;
  std::string path = ExpandFileName(fileName);
  // An empty name is no file: it must not find an empty slot and report a sound as played.
  if (path.empty()) return -1;
  for (int i = 0; i < kSlotCount && i < Waves->SlotCount(); ++i) {
    if ((!pinnedOnly || PinnedSlots[static_cast<size_t>(i)]) &&
        Waves->GetSlot(i).FileName() == path)
      return i;
  }
  return -1;
}

int TAudioTonewell::FindSoundSlot(const std::string& fileName) const {
  return FindSlot(fileName, false);
}

int TAudioTonewell::FindPinnedSlot(const std::string& fileName) const {
  return FindSlot(fileName, true);
}

int TAudioTonewell::GetFreeSlot() {
  if (!Waves) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (!PinnedSlots[static_cast<size_t>(i)] && !Waves->GetSlot(i).IsPlaying()) {
      SlotCursor = i;
      return i;
    }
  }
  SlotCursor = (SlotCursor + 1) % kSlotCount;
  return SlotCursor;
}

bool TAudioTonewell::PlaySound(const std::string& fileName, int volume, int tempo, int balance) {
  if (!Waves) return false;
  std::string path = ExpandFileName(fileName);
  int slot = FindSoundSlot(path);
  if (slot < 0) {
    slot = GetFreeSlot();
    Waves->GetSlot(slot).LoadFromFile(path);
  }
  Waves->GetSlot(slot).Play(volume, tempo, balance, false);
  return true;
}

void TAudioTonewell::StopSounds() {
  if (!Waves) return;
  for (int i = 0; i < kSlotCount; ++i) Waves->GetSlot(i).Stop();
}

bool TAudioTonewell::LoadSound(const std::string& fileName) {
  int slot = GetFreeSlot();
  if (slot < 0) return false;
  Waves->GetSlot(slot).LoadFromFile(ExpandFileName(fileName));
  PinnedSlots[static_cast<size_t>(slot)] = true;
  return true;
}

void TAudioTonewell::ReleaseSound(const std::string& fileName) {
  int slot = FindPinnedSlot(fileName);
  if (slot >= 0) PinnedSlots[static_cast<size_t>(slot)] = false;
}
