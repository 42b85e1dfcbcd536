#include "game/EC_Audio.h"
#include "game/LGD_ScriptData.h"

#include "data/LD_System.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/FileUtils.h"
#include "media/RuntimeData.h"
#include "media/SysUtils.h"
#include "media/Tonewell.h"

namespace {

// Fills a music record from the line's text and four parameters from `first` on: fade-in, volume,
// tempo, balance.
void ReadMusic(TLcfMusic& music, const TLcfEventScriptLine& line, int32_t first) {
  music.Name = line.Text;
  music.FadeIn = line.GetParam(first);
  music.Volume = line.GetParam(first + 1);
  music.Tempo = line.GetParam(first + 2);
  music.Balance = line.GetParam(first + 3);
}

// Fills a sound record from the line's text and three parameters from `first` on: volume, tempo,
// balance.
void ReadSound(TLcfSound& sound, const TLcfEventScriptLine& line, int32_t first) {
  sound.Name = line.Text;
  sound.Volume = line.GetParam(first);
  sound.Tempo = line.GetParam(first + 1);
  sound.Balance = line.GetParam(first + 2);
}

}  // namespace

void CmdPlayMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgSystem) return;
  TLcfMusic music;
  ReadMusic(music, line, 0);
  LcfgSystem->PlayMusic(music);
}

void CmdFadeOutMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->FadeOutMusic(line.GetParam(0));
}

void CmdRememberMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (LcfgSystem) LcfgSystem->MemorisedMusic.Assign(LcfgSystem->CurrentMusic);
}

void CmdPlayRememberedMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (!LcfgSystem) return;
  LcfgSystem->MemorisedMusic.FadeIn = 0;
  LcfgSystem->PlayMusic(LcfgSystem->MemorisedMusic);
}

void CmdPlaySound(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (line.Text == "(OFF)") {
    TonewellStopSounds();
    return;
  }
  if (!LcfgSystem) return;
  TLcfSound sound;
  ReadSound(sound, line, 0);
  LcfgSystem->PlaySound(sound);
}

void CmdPlayMovie(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgSystem* system = LcfgSystem;
  // A wave file playing as music would hold the sound device the movie needs.
  if (system && IsRiffFile(FindAssetFile(system->CurrentMusic.Name, "Music", MusicExtensions)))
    system->FadeOutMusic(0);
  auto value = [&line](int32_t index) {
    return line.GetParam(0) == 0 ? line.GetParam(index) : GetGameVariable(line.GetParam(index));
  };
  const std::string path = FindAssetFile(std::string(line.Text), "Movie", MovieExtensions);
  TonewellFreeWave();
  // The sound effects come back however the movie ends.
  struct TWaveBack {
    ~TWaveBack() {
      TonewellInitWave();
      if (LcfgSystem) LcfgSystem->PreloadSystemSounds();
    }
  };
  {
    TWaveBack waveBack;
    try {
      GameSeams.Scenes->PlayMovie(path, value(1), value(2), value(3), value(4));
    } catch (const EDirectShowError&) {
      // A movie that cannot be decoded plays nothing, and the game goes on.
    }
    InputUpdate();
  }
  if (!system) return;
  system->CurrentMusic.FadeIn = 0;
  system->PlayMusic(system->CurrentMusic, true);
}

void CmdChangeSystemMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgSystem) return;
  TLcfMusic music;
  ReadMusic(music, line, 1);
  LcfgSystem->SetSystemMusic(line.GetParam(0), music);
}

void CmdChangeSystemSound(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgSystem) return;
  TLcfSound sound;
  ReadSound(sound, line, 1);
  LcfgSystem->SetSystemSound(line.GetParam(0), sound);
}

void CmdChangeWindowSkin(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->SetSkin(std::string(line.Text), line.GetParam(0), line.GetParam(1));
}

void CmdChangeTransition(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->SetTransition(line.GetParam(0), line.GetParam(1));
}
