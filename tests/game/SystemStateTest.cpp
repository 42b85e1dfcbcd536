// The live system state: switches and variables, overrides of the database's defaults, the skin,
// and its record in a save file.
#include <gtest/gtest.h>

#include "data/DataBaseObj.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/SysUtils.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SystemState : public ::testing::Test {
 protected:
  TLcfDataBase db;
  TLcfgSaveData save;
  TLcfgSystem& sys = *LcfgSystem;
};

TEST_F(SystemState, SwitchesGrowOnWriteAndReadZeroOutside) {
  struct Case {
    int32_t id;
    bool grows;
  };
  for (Case c : {Case{0, false}, Case{-3, false}, Case{1, true}, Case{500, true},
                 Case{TLcfgSystem::kMaxSwitchId + 1, false}}) {
    SCOPED_TRACE(c.id);
    sys.Reset();
    sys.SetSwitch(c.id, 1);
    EXPECT_EQ(sys.SwitchCount, c.grows ? c.id : 0);
    EXPECT_EQ(sys.Switches.size(), static_cast<size_t>(sys.SwitchCount));
    EXPECT_EQ(sys.GetSwitch(c.id), c.grows ? 1 : 0);
    if (c.grows && c.id > 1) {
      EXPECT_EQ(sys.GetSwitch(c.id - 1), 0);
    }
    EXPECT_EQ(sys.GetSwitch(c.id + 1), 0);
  }
  sys.SetVariable(500, -7);
  EXPECT_EQ(sys.VariableCount, 500);
  EXPECT_EQ(sys.GetVariable(500), -7);
  EXPECT_EQ(sys.GetVariable(499), 0);
  EXPECT_EQ(sys.GetVariable(0), 0);
  EXPECT_EQ(sys.GetVariable(501), 0);
  sys.SetVariable(0, 5);
  sys.SetVariable(-1, 5);
  sys.SetVariable(TLcfgSystem::kMaxVariableId + 1, 5);
  EXPECT_EQ(sys.VariableCount, 500);
  sys.SetVariableCount(2);
  EXPECT_EQ(sys.GetVariable(500), 0);
  sys.SetVariableCount(500);
  EXPECT_EQ(sys.GetVariable(500), 0);  // shrinking dropped it; growing zero-fills
}

TEST_F(SystemState, CountsComeFromTheBuffersOnLoad) {
  // Count 9 over a 3-byte switch buffer, count 1 over an 8-byte variable buffer.
  Bytes bytes{31, 1, 9, 32, 3, 1, 0, 1, 33, 1, 1, 34, 8, 5, 0, 0, 0, 6, 0, 0, 0, 0};
  sys.LoadFromBytes(bytes);
  EXPECT_EQ(sys.SwitchCount, 3);
  EXPECT_EQ(sys.GetSwitch(3), 1);
  EXPECT_EQ(sys.GetSwitch(4), 0);
  EXPECT_EQ(sys.VariableCount, 1);
  EXPECT_EQ(sys.GetVariable(1), 5);
  EXPECT_EQ(sys.GetVariable(2), 0);
  sys.SetSwitch(4, 1);
  EXPECT_EQ(sys.SwitchCount, 4);
}

TEST_F(SystemState, MusicOverrideIsEmptiedWhenItEqualsTheDefault) {
  LcfSystem->BattleMusic.Name = "Fight";
  EXPECT_EQ(&sys.GetBattleMusic(), &LcfSystem->BattleMusic);
  TLcfMusic other;
  other.Name = "Boss";
  sys.SetSystemMusic(0, other);
  EXPECT_EQ(sys.GetBattleMusic().Name, "Boss");
  EXPECT_EQ(&sys.GetBattleMusic(), &sys.BattleMusic);
  TLcfMusic same;
  same.Assign(LcfSystem->BattleMusic);
  sys.SetSystemMusic(0, same);
  EXPECT_EQ(sys.BattleMusic.Name, "");
  // A later change of the database default takes effect.
  LcfSystem->BattleMusic.Tempo = 120;
  EXPECT_EQ(sys.GetBattleMusic().Tempo, 120);
  // Same name, another volume: an override.
  same.Volume = 40;
  sys.SetSystemMusic(0, same);
  EXPECT_EQ(sys.GetBattleMusic().Volume, 40);
  EXPECT_EQ(&sys.GetBattleMusic(), &sys.BattleMusic);

  // Setter indexes 3..5 are the three vehicles, whose defaults are the database's vehicle music.
  LcfSystem->AirshipMusic.Name = "Sky";
  EXPECT_EQ(sys.GetVehicle3Music().Name, "Sky");
  EXPECT_EQ(sys.GetTitleMusic().Name, LcfSystem->TitleMusic.Name);
  sys.SetSystemMusic(7, other);  // no such slot
  sys.SetSystemMusic(-1, other);
  EXPECT_EQ(sys.GetGameOverMusic().Name, LcfSystem->GameOverMusic.Name);
}

TEST_F(SystemState, SoundAndTransitionOverrides) {
  LcfSystem->EvasionSound.Name = "Miss";
  TLcfSound sound;
  sound.Name = "Whoosh";
  sys.SetSystemSound(9, sound);
  EXPECT_EQ(sys.GetEvasionSound().Name, "Whoosh");
  sound.Assign(LcfSystem->EvasionSound);
  sys.SetSystemSound(9, sound);
  EXPECT_EQ(sys.Sounds[9].Name, "");
  EXPECT_EQ(&sys.GetEvasionSound(), &LcfSystem->EvasionSound);
  sound.Name = "Click";
  sys.SetSystemSound(0, sound);  // a pinned menu sound
  EXPECT_EQ(sys.GetCursorSound().Name, "Click");

  LcfSystem->BattleEndShowTransition = 4;
  EXPECT_EQ(sys.GetBattleEndShowTransition(), 4);
  sys.SetTransition(5, 7);
  EXPECT_EQ(sys.Transitions[5], 7);
  EXPECT_EQ(sys.GetBattleEndShowTransition(), 7);
  sys.SetTransition(5, 4);
  EXPECT_EQ(sys.Transitions[5], 255);
  // 255 can never be stored as a kind of its own: it always reads as the default.
  sys.SetTransition(5, 255);
  EXPECT_EQ(sys.GetBattleEndShowTransition(), 4);
  EXPECT_EQ(sys.GetTransition(6), 0);
}

class RecordingScreen : public TLcfgSystemScreen {
 public:
  explicit RecordingScreen(std::vector<TSystemGraphicsRequest>& log) : Requests(log) {}
  void LoadGraphics(const TSystemGraphicsRequest& request) override { Requests.push_back(request); }
  void ResyncFrames() override { ++resyncs; }
  int resyncs = 0;

 private:
  std::vector<TSystemGraphicsRequest>& Requests;
};

TEST_F(SystemState, SkinComesFromTheDatabaseUntilSetAndReloadsTheGraphics) {
  LcfSystem->SystemGraphic = "Blue";
  LcfSystem->System2Graphic = "Blue2";
  LcfSystem->FrameGraphic = "Frame";
  LcfSystem->SkinFontKind = 1;
  std::vector<TSystemGraphicsRequest> log;
  sys.SetScreen(std::make_unique<RecordingScreen>(log));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].SkinName, "Blue");
  EXPECT_EQ(log[0].System2Name, "Blue2");
  EXPECT_EQ(log[0].FrameName, "");  // the frame overlay is off
  EXPECT_EQ(log[0].FontKind, 1);

  sys.SetSkin("Red", 1, 0);
  EXPECT_EQ(sys.GetSkinName(), "Red");
  EXPECT_EQ(sys.GetSkinBackgroundMode(), 1);
  EXPECT_EQ(sys.GetSkinFontKind(), 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].SkinName, "Red");
  sys.SetSkin("Blue", 0, 1);
  EXPECT_EQ(sys.SkinName, "");
  EXPECT_EQ(sys.SkinBackgroundMode, 0);
  EXPECT_EQ(sys.SkinFontKind, 0);
  EXPECT_EQ(sys.GetSkinFontKind(), 1);

  LcfSystem->ShowFrame = 1;
  sys.LoadFromBytes(sys.SaveToBytes());
  EXPECT_EQ(log.back().FrameName, "Frame");
  size_t before = log.size();
  sys.Reset();
  EXPECT_EQ(log.size(), before + 1);
}

TEST_F(SystemState, PlayMusicRemembersTheMusicAndClearsTheStoppedFlag) {
  std::vector<TSystemGraphicsRequest> log;
  auto screen = std::make_unique<RecordingScreen>(log);
  RecordingScreen* view = screen.get();
  sys.SetScreen(std::move(screen));
  TLcfMusic music;
  music.Name = "Town";
  music.Volume = 70;
  sys.StopMusic();
  EXPECT_EQ(sys.MusicStopped, 1);
  sys.PlayMusic(music);
  EXPECT_EQ(sys.MusicStopped, 0);
  EXPECT_EQ(sys.CurrentMusic.Name, "Town");
  EXPECT_EQ(sys.CurrentMusic.Volume, 70);
  EXPECT_EQ(view->resyncs, 1);
  sys.FadeOutMusic(500);
  EXPECT_EQ(sys.MusicStopped, 1);
  sys.PlayMusic(sys.CurrentMusic);  // playing the current music from its own slot
  EXPECT_EQ(sys.CurrentMusic.Name, "Town");
}

// The chunks of a record, in order: (id, length) pairs.
std::vector<int32_t> ChunkIds(const Bytes& bytes) {
  std::vector<int32_t> ids;
  TReader r(bytes.data(), bytes.size());
  for (;;) {
    int32_t id = ReadBerInteger(r);
    if (id == 0) break;
    int32_t length = ReadBerInteger(r);
    ids.push_back(id);
    r.Skip(static_cast<size_t>(length));
  }
  return ids;
}

TEST_F(SystemState, ResetRecordHoldsOnlyTheAlwaysWrittenChunks) {
  Bytes bytes = sys.SaveToBytes();
  std::vector<int32_t> expected{1, 32, 34};
  for (int32_t id = 71; id <= 82; ++id) expected.push_back(id);
  for (int32_t id = 91; id <= 102; ++id) expected.push_back(id);
  for (int32_t id = 111; id <= 116; ++id) expected.push_back(id);
  EXPECT_EQ(ChunkIds(bytes), expected);
  // The override slots save an empty name; the four state slots "(OFF)".
  EXPECT_EQ(sys.TitleMusic.Name, "");
  EXPECT_EQ(sys.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(sys.MemorisedMusic.Name, "(OFF)");
  EXPECT_EQ(sys.Sounds[11].Name, "");
  EXPECT_EQ(sys.Transitions[0], 255);
  EXPECT_EQ(sys.MessagePosition, 2);
  EXPECT_EQ(sys.LastSaveSlot, 1);
}

TEST_F(SystemState, RecordRoundTripsByteForByte) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    sys.Reset();
    if (changed) {
      sys.SceneId = lsMenu;
      sys.FrameCount = 123456;
      sys.SetSwitch(7, 1);
      sys.SetVariable(3, -40000);
      sys.FaceName = "Hero";
      sys.FaceIndex = 5;
      sys.FaceShown = 1;
      sys.SkinName = "Red";
      sys.MessagePosition = 0;
      sys.EscapeAllowed = 0;
      sys.Vehicle2Music.Name = "Sail";
      sys.Sounds[4].Name = "Start";
      sys.Transitions[2] = 3;
      sys.AreaBackdrop = "Field";
      sys.SaveCount = 9;
      sys.LastSaveSlot = 15;
      sys.BattleWait = 1;
    }
    Bytes first = sys.SaveToBytes();
    TLcfgSystem other;
    other.LoadFromBytes(first);
    EXPECT_EQ(other.SaveToBytes(), first);
    EXPECT_TRUE(other.SameFields(sys));
  }
}

TEST_F(SystemState, ASceneIdOutsideTheTableLoadsAsTheMap) {
  sys.LoadFromBytes({1, 1, 200, 0});
  EXPECT_EQ(sys.SceneId, lsField);
  sys.LoadFromBytes({1, 1, lsDebug, 0});
  EXPECT_EQ(sys.SceneId, lsDebug);
}

TEST(SaveData, CreatesTheGlobalsAndFreesThem) {
  {
    TLcfgSaveData save;
    EXPECT_EQ(LcfgSaveData, &save);
    ASSERT_NE(LcfgSystem, nullptr);
    EXPECT_EQ(save.FindRecord(101), LcfgSystem);
    EXPECT_EQ(save.FindRecord(0), nullptr);
    EXPECT_THROW(TLcfgSaveData(), Exception);
    LcfgSystem->SetSwitch(3, 1);
    save.ResetAll();
    EXPECT_EQ(LcfgSystem->SwitchCount, 0);
  }
  EXPECT_EQ(LcfgSystem, nullptr);
  EXPECT_EQ(LcfgSaveData, nullptr);
}

}  // namespace
