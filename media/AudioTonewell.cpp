#include "media/AudioTonewell.h"
#include "platform/AudioOut.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

TAudioTonewell::TAudioTonewell(TAudioOut& audio) : audio_(audio) {
  try {
    mp3Player_ = std::make_unique<TMP3Player>(audio_);
  } catch (...) {
    mp3Player_.reset();  // no MP3 music on this system
  }
}

TAudioTonewell::~TAudioTonewell() {
  mp3Player_.reset();
  wavePlayer_.reset();
  midiPlayer_.reset();
}

std::string TAudioTonewell::ExpandFileName(const std::string& FileName) {
  if (FileName.empty()) return FileName;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(FileName, ec);
  if (ec) return FileName;
  return p.lexically_normal().string();
}

bool TAudioTonewell::InitMidi() {
  if (!midiPlayer_) midiPlayer_ = std::make_unique<TMidiPlayer>(audio_);
  return midiPlayer_ != nullptr;
}

bool TAudioTonewell::InitWave() {
  if (!wavePlayer_) {
    auto player = std::make_unique<TWavePlayer>(audio_);
    player->SetSlotCount(kSlotCount);
    wavePlayer_ = std::move(player);
  }
  return true;
}

void TAudioTonewell::FreeWave() {
  wavePlayer_.reset();
}

void TAudioTonewell::StopMusic() {
  if (mp3Player_) mp3Player_->Stop();
  if (wavePlayer_) wavePlayer_->Music().Stop();
  if (midiPlayer_) midiPlayer_->Stop();
}

bool TAudioTonewell::PlayMusic(const std::string& FileName) {
  StopMusic();
  std::string path = ExpandFileName(FileName);
  char magic[4] = {};
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.read(magic, 4);
    if (in.gcount() < 4) std::memset(magic, 0, sizeof magic);
  }
  if (std::memcmp(magic, "MThd", 4) == 0 && midiPlayer_) {
    midiPlayer_->LoadFromFile(path);
    midiPlayer_->Play();
    return true;
  }
  if (std::memcmp(magic, "RIFF", 4) == 0 && wavePlayer_) {
    TWaveBuffer& music = wavePlayer_->Music();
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
  if (ext == ".mp3" && mp3Player_) {
    mp3Player_->Play(path);
    return true;
  }
  return false;
}

void TAudioTonewell::FadeInMusic(int Milliseconds) {
  if (mp3Player_) mp3Player_->FadeIn(Milliseconds);
  if (wavePlayer_) wavePlayer_->Music().FadeIn(Milliseconds);
  if (midiPlayer_) midiPlayer_->FadeIn(Milliseconds);
}

void TAudioTonewell::FadeOutMusic(int Milliseconds) {
  if (mp3Player_) mp3Player_->FadeOut(Milliseconds);
  if (wavePlayer_) wavePlayer_->Music().FadeOut(Milliseconds);
  if (midiPlayer_) midiPlayer_->FadeOut(Milliseconds);
}

void TAudioTonewell::SetMusicVolume(int Volume) {
  if (mp3Player_) mp3Player_->SetVolume(Volume);
  if (wavePlayer_) wavePlayer_->Music().SetVolume(-1, Volume);
  if (midiPlayer_) midiPlayer_->SetVolume(Volume);
}

void TAudioTonewell::SetMusicTempo(int Tempo) {
  if (mp3Player_) mp3Player_->SetTempo(Tempo);
  if (wavePlayer_) wavePlayer_->Music().SetTempo(-1, Tempo);
  if (midiPlayer_) midiPlayer_->SetTempo(Tempo);
}

void TAudioTonewell::SetMusicBalance(int Balance) {
  if (mp3Player_) mp3Player_->SetBalance(Balance);
  if (wavePlayer_) wavePlayer_->Music().SetBalance(-1, Balance);
  if (midiPlayer_) midiPlayer_->SetBalance(Balance);
}

bool TAudioTonewell::IsMusicPlaying() const {
  return (mp3Player_ && mp3Player_->Playing()) ||
         (wavePlayer_ && wavePlayer_->Music().IsPlaying()) ||
         (midiPlayer_ && midiPlayer_->Playing());
}

bool TAudioTonewell::IsMusicLooped() const {
  return (mp3Player_ && mp3Player_->Looped()) || (midiPlayer_ && midiPlayer_->Looped());
}

int TAudioTonewell::GetMusicPosition() const {
  int result = 0;
  try {
    if (mp3Player_ && mp3Player_->Playing()) {
      result = static_cast<int>(std::trunc(mp3Player_->GetPosition()));
    }
    if (wavePlayer_ && wavePlayer_->Music().IsPlaying()) {
      result = static_cast<int>(std::trunc(wavePlayer_->Music().GetPosition()));
    }
  } catch (...) {
    result = 0;
  }
  if (midiPlayer_ && midiPlayer_->Playing()) {
    result = static_cast<int>(midiPlayer_->CurrentTick() & 0x7FFFFFFF);
  }
  return result;
}

int TAudioTonewell::FindSlot(const std::string& FileName, bool PinnedOnly) const {
  if (!wavePlayer_) return -1;
  std::string path = ExpandFileName(FileName);
  // An empty name is no file: it must not find an empty slot and report a sound as played.
  if (path.empty()) return -1;
  for (int i = 0; i < kSlotCount && i < wavePlayer_->SlotCount(); ++i) {
    if ((!PinnedOnly || pinned_[static_cast<size_t>(i)]) &&
        wavePlayer_->GetSlot(i).FileName() == path)
      return i;
  }
  return -1;
}

int TAudioTonewell::FindSoundSlot(const std::string& FileName) const {
  return FindSlot(FileName, false);
}

int TAudioTonewell::FindPinnedSlot(const std::string& FileName) const {
  return FindSlot(FileName, true);
}

int TAudioTonewell::GetFreeSlot() {
  if (!wavePlayer_) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (!pinned_[static_cast<size_t>(i)] && !wavePlayer_->GetSlot(i).IsPlaying()) {
      nextSlot_ = i;
      return i;
    }
  }
  nextSlot_ = (nextSlot_ + 1) % kSlotCount;
  return nextSlot_;
}

bool TAudioTonewell::PlaySound(const std::string& FileName, int Volume, int Tempo, int Balance) {
  if (!wavePlayer_) return false;
  std::string path = ExpandFileName(FileName);
  int slot = FindSoundSlot(path);
  if (slot < 0) {
    slot = GetFreeSlot();
    wavePlayer_->GetSlot(slot).LoadFromFile(path);
  }
  wavePlayer_->GetSlot(slot).Play(Volume, Tempo, Balance, false);
  return true;
}

void TAudioTonewell::StopSounds() {
  if (!wavePlayer_) return;
  for (int i = 0; i < kSlotCount; ++i) wavePlayer_->GetSlot(i).Stop();
}

bool TAudioTonewell::LoadSound(const std::string& FileName) {
  int slot = GetFreeSlot();
  if (slot < 0) return false;
  wavePlayer_->GetSlot(slot).LoadFromFile(ExpandFileName(FileName));
  pinned_[static_cast<size_t>(slot)] = true;
  return true;
}

void TAudioTonewell::ReleaseSound(const std::string& FileName) {
  int slot = FindPinnedSlot(FileName);
  if (slot >= 0) pinned_[static_cast<size_t>(slot)] = false;
}
