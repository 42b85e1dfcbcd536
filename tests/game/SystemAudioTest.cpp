// The system state's music and sounds as the audio facade plays them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../data/GraphicsFixtures.h"
#include "../media/AudioFixtures.h"
#include "GameWorld.h"
#include "media/Tonewell.h"

namespace {

using namespace audio_fixtures;

// Plays real wave files through the Tonewell facade into a null sink, so a test can read back the
// music position and the loaded sounds. A test writes its sine waves into the temporary game
// folder, gives Sys their names, moves the clock with AdvanceMs and then asks the facade. The
// facade is created in the constructor and freed in the destructor.
class SystemAudio : public GameWorld {
 protected:
  SystemAudio() {
    TAudioOut::UseNullSink();
    TonewellCreate();
    TonewellInitWave();
  }
  ~SystemAudio() override { TonewellFree(); }

  std::string WaveAsset(const std::string& folderName, const std::string& name, double seconds) {
    std::filesystem::create_directories(Folder.Path() + folderName);
    TWaveLayout s;
    std::vector<uint8_t> bytes = WaveBytes(s, Sine16(s.Rate, 1, 440, seconds, 0.1));
    std::string path = Folder.Path() + folderName + "/" + name + ".wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  graphics_test::TTempGameFolder Folder{"game-system-audio"};
};

TEST_F(SystemAudio, TheSameMusicGoesOnUnlessForcedOrStopped) {
  WaveAsset("Music", "Town", 4.0);
  TLcfMusic town;
  town.Name = "Town";
  Sys.PlayMusic(town);
  ASSERT_TRUE(TonewellIsMusicPlaying());
  TAudioOut::Shared().AdvanceMs(1500);
  // 1500 ms into the four-second file reads as 1: the position counts whole seconds.
  EXPECT_EQ(TonewellGetMusicPosition(), 1);
  town.Volume = 60;
  Sys.PlayMusic(town);  // the same name: only the settings change
  EXPECT_EQ(TonewellGetMusicPosition(), 1);
  EXPECT_EQ(Sys.CurrentMusic.Volume, 60);
  Sys.PlayMusic(town, true);
  EXPECT_EQ(TonewellGetMusicPosition(), 0);
  // Moves the position off 0 again, so the 0 expected below has to come from a restart.
  TAudioOut::Shared().AdvanceMs(1500);
  Sys.FadeOutMusic(100);
  Sys.PlayMusic(town);  // stopped or fading: played again
  EXPECT_EQ(TonewellGetMusicPosition(), 0);
  TLcfMusic off;
  // A default-constructed music stops playback, and the current music is then named "(OFF)".
  Sys.PlayMusic(off);
  EXPECT_FALSE(TonewellIsMusicPlaying());
  EXPECT_EQ(Sys.CurrentMusic.Name, "(OFF)");
}

TEST_F(SystemAudio, TheFourMenuSoundsStayPinned) {
  std::string click = WaveAsset("Sound", "Click", 0.1);
  std::string tick = WaveAsset("Sound", "Tick", 0.1);
  TLcfSound sound;
  sound.Name = "Click";
  Sys.SetSystemSound(0, sound);
  EXPECT_GE(Tonewell()->FindPinnedSlot(click), 0);
  sound.Name = "Tick";
  Sys.SetSystemSound(0, sound);
  // Giving slot 0 a new sound has to release the pin on the old one.
  EXPECT_LT(Tonewell()->FindPinnedSlot(click), 0);
  EXPECT_GE(Tonewell()->FindPinnedSlot(tick), 0);
  // The other sounds are played when asked, not kept.
  sound.Name = "Click";
  Sys.SetSystemSound(9, sound);
  EXPECT_LT(Tonewell()->FindPinnedSlot(click), 0);
  // Slot 9 is the evasion sound; playing it loads the file into a slot that is not pinned.
  Sys.PlaySound(Sys.GetEvasionSound());
  EXPECT_GE(Tonewell()->FindSoundSlot(click), 0);
}

}  // namespace
