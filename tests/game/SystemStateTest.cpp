// The live system state: switches and variables, overrides of the database's defaults, the skin,
// and its record in a save file.
#include <gtest/gtest.h>

#include "data/DataBaseObj.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/SysUtils.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Checks the live system state against the database defaults it overrides and the byte record it
// is saved as. Setters store an override, getters fall back to LcfSystem when the override is
// empty, and a value equal to the default is stored as empty again. Tests change the database
// record directly, call Sys, and compare both the stored field and what the getter returns. Saving
// and loading go through SaveToBytes and LoadFromBytes, and a recording screen notes the graphics
// requests these calls cause.
class SystemState : public ::testing::Test {
 protected:
  TLcfDataBase Db;
  TLcfgSaveData Save;
  // Bound to the global that exists while a TLcfgSaveData lives, so Save has to be declared above
  // it.
  TLcfgSystem& Sys = *LcfgSystem;
};

TEST_F(SystemState, SwitchesGrowOnWriteAndReadZeroOutside) {
  struct TCase {
    int32_t Id;
    bool Grows;
  };
  for (TCase c : {TCase{0, false}, TCase{-3, false}, TCase{1, true}, TCase{500, true},
                  TCase{TLcfgSystem::kMaxSwitchId + 1, false}}) {
    SCOPED_TRACE(c.Id);
    // Starts each case from a count of 0; otherwise the growth to 500 would hide whether the last
    // id was refused.
    Sys.Reset();
    Sys.SetSwitch(c.Id, 1);
    // A valid id becomes the new count, so writing switch 500 makes 500 entries; ids 0, -3 and one
    // past the maximum leave the count at 0.
    EXPECT_EQ(Sys.SwitchCount, c.Grows ? c.Id : 0);
    EXPECT_EQ(Sys.Switches.size(), static_cast<size_t>(Sys.SwitchCount));
    EXPECT_EQ(Sys.GetSwitch(c.Id), c.Grows ? 1 : 0);
    if (c.Grows && c.Id > 1) {
      EXPECT_EQ(Sys.GetSwitch(c.Id - 1), 0);
    }
    EXPECT_EQ(Sys.GetSwitch(c.Id + 1), 0);
  }
  Sys.SetVariable(500, -7);
  EXPECT_EQ(Sys.VariableCount, 500);
  EXPECT_EQ(Sys.GetVariable(500), -7);
  EXPECT_EQ(Sys.GetVariable(499), 0);
  EXPECT_EQ(Sys.GetVariable(0), 0);
  EXPECT_EQ(Sys.GetVariable(501), 0);
  Sys.SetVariable(0, 5);
  Sys.SetVariable(-1, 5);
  Sys.SetVariable(TLcfgSystem::kMaxVariableId + 1, 5);
  // The three writes outside the valid range were dropped without resizing.
  EXPECT_EQ(Sys.VariableCount, 500);
  Sys.SetVariableCount(2);
  EXPECT_EQ(Sys.GetVariable(500), 0);
  Sys.SetVariableCount(500);
  EXPECT_EQ(Sys.GetVariable(500), 0);  // shrinking dropped it; growing zero-fills
}

TEST_F(SystemState, CountsComeFromTheBuffersOnLoad) {
  // Count 9 over a 3-byte switch buffer, count 1 over an 8-byte variable buffer.
  TBytes bytes{31, 1, 9, 32, 3, 1, 0, 1, 33, 1, 1, 34, 8, 5, 0, 0, 0, 6, 0, 0, 0, 0};
  // Read as id, length, data: chunk 31 holds count 9, chunk 32 the switches 1, 0, 1, chunk 33
  // count 1, chunk 34 the 32-bit values 5 and 6, and the final 0 ends the record.
  Sys.LoadFromBytes(bytes);
  EXPECT_EQ(Sys.SwitchCount, 3);
  EXPECT_EQ(Sys.GetSwitch(3), 1);
  EXPECT_EQ(Sys.GetSwitch(4), 0);
  // Here the stored count of 1 is below the two values in the buffer and holds, so the 6 is not
  // loaded; for the switches the shorter buffer held. The smaller of the two wins.
  EXPECT_EQ(Sys.VariableCount, 1);
  EXPECT_EQ(Sys.GetVariable(1), 5);
  EXPECT_EQ(Sys.GetVariable(2), 0);
  Sys.SetSwitch(4, 1);
  // The loaded buffer still grows on write, from 3 to 4.
  EXPECT_EQ(Sys.SwitchCount, 4);
}

TEST_F(SystemState, MusicOverrideIsEmptiedWhenItEqualsTheDefault) {
  LcfSystem->BattleMusic.Name = "Fight";
  // Comparing addresses shows that the getter hands out the database's own record while there is
  // no override, not a copy with equal fields.
  EXPECT_EQ(&Sys.GetBattleMusic(), &LcfSystem->BattleMusic);
  TLcfMusic other;
  other.Name = "Boss";
  Sys.SetSystemMusic(0, other);
  EXPECT_EQ(Sys.GetBattleMusic().Name, "Boss");
  EXPECT_EQ(&Sys.GetBattleMusic(), &Sys.BattleMusic);
  TLcfMusic same;
  same.Assign(LcfSystem->BattleMusic);
  Sys.SetSystemMusic(0, same);
  // An empty name is what marks the slot as having no override.
  EXPECT_EQ(Sys.BattleMusic.Name, "");
  // A later change of the database default takes effect.
  LcfSystem->BattleMusic.Tempo = 120;
  EXPECT_EQ(Sys.GetBattleMusic().Tempo, 120);
  // Same name, another volume: an override.
  same.Volume = 40;
  Sys.SetSystemMusic(0, same);
  // The comparison with the default covers the settings too, not the name alone.
  EXPECT_EQ(Sys.GetBattleMusic().Volume, 40);
  EXPECT_EQ(&Sys.GetBattleMusic(), &Sys.BattleMusic);

  // Setter indexes 3..5 are the three vehicles, whose defaults are the database's vehicle music.
  LcfSystem->AirshipMusic.Name = "Sky";
  EXPECT_EQ(Sys.GetVehicle3Music().Name, "Sky");
  EXPECT_EQ(Sys.GetTitleMusic().Name, LcfSystem->TitleMusic.Name);
  Sys.SetSystemMusic(7, other);  // no such slot
  Sys.SetSystemMusic(-1, other);
  // The indexes 7 and -1 match no slot and must not spill into a neighbouring music.
  EXPECT_EQ(Sys.GetGameOverMusic().Name, LcfSystem->GameOverMusic.Name);
}

TEST_F(SystemState, SoundAndTransitionOverrides) {
  LcfSystem->EvasionSound.Name = "Miss";
  TLcfSound sound;
  sound.Name = "Whoosh";
  Sys.SetSystemSound(9, sound);
  EXPECT_EQ(Sys.GetEvasionSound().Name, "Whoosh");
  sound.Assign(LcfSystem->EvasionSound);
  Sys.SetSystemSound(9, sound);
  // Storing the default's own values empties slot 9, so the getter returns the database record
  // again.
  EXPECT_EQ(Sys.Sounds[9].Name, "");
  EXPECT_EQ(&Sys.GetEvasionSound(), &LcfSystem->EvasionSound);
  sound.Name = "Click";
  Sys.SetSystemSound(0, sound);  // a pinned menu sound
  EXPECT_EQ(Sys.GetCursorSound().Name, "Click");

  LcfSystem->BattleEndShowTransition = 4;
  EXPECT_EQ(Sys.GetBattleEndShowTransition(), 4);
  Sys.SetTransition(5, 7);
  EXPECT_EQ(Sys.Transitions[5], 7);
  EXPECT_EQ(Sys.GetBattleEndShowTransition(), 7);
  Sys.SetTransition(5, 4);
  // 255 is the stored mark for "use the default": 7 differs from the default 4 and is kept, while
  // 4 equals it and is stored as 255.
  EXPECT_EQ(Sys.Transitions[5], 255);
  // 255 can never be stored as a kind of its own: it always reads as the default.
  Sys.SetTransition(5, 255);
  EXPECT_EQ(Sys.GetBattleEndShowTransition(), 4);
  // Index 6 lies past the last slot and reads as 0, not as the 255 mark.
  EXPECT_EQ(Sys.GetTransition(6), 0);
}

// Stands in for the screen and writes what it is asked into a vector owned by the test, which
// stays readable after the screen itself has been handed to Sys.
class TRecordingScreen : public TLcfgSystemScreen {
 public:
  explicit TRecordingScreen(std::vector<TSystemGraphicsRequest>& log) : Requests(log) {}
  void LoadGraphics(const TSystemGraphicsRequest& request) override { Requests.push_back(request); }
  void ResyncFrames() override { ++Resyncs; }
  int Resyncs = 0;

 private:
  std::vector<TSystemGraphicsRequest>& Requests;
};

TEST_F(SystemState, SkinComesFromTheDatabaseUntilSetAndReloadsTheGraphics) {
  LcfSystem->SystemGraphic = "Blue";
  LcfSystem->System2Graphic = "Blue2";
  LcfSystem->FrameGraphic = "Frame";
  LcfSystem->SkinFontKind = 1;
  std::vector<TSystemGraphicsRequest> log;
  Sys.SetScreen(std::make_unique<TRecordingScreen>(log));
  // Attaching a screen requests the graphics at once, before any skin is set.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].SkinName, "Blue");
  EXPECT_EQ(log[0].System2Name, "Blue2");
  EXPECT_EQ(log[0].FrameName, "");  // the frame overlay is off
  EXPECT_EQ(log[0].FontKind, 1);

  Sys.SetSkin("Red", 1, 0);
  EXPECT_EQ(Sys.GetSkinName(), "Red");
  EXPECT_EQ(Sys.GetSkinBackgroundMode(), 1);
  EXPECT_EQ(Sys.GetSkinFontKind(), 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].SkinName, "Red");
  Sys.SetSkin("Blue", 0, 1);
  // Going back to the database's skin empties the override. The stored font kind is then 0 while
  // the getter gives the database's 1; with "Red" set, the same stored 0 was returned as it
  // stands.
  EXPECT_EQ(Sys.SkinName, "");
  EXPECT_EQ(Sys.SkinBackgroundMode, 0);
  EXPECT_EQ(Sys.SkinFontKind, 0);
  EXPECT_EQ(Sys.GetSkinFontKind(), 1);

  LcfSystem->ShowFrame = 1;
  // Loading a record requests the graphics again, and this request picks up the frame that has
  // just been switched on.
  Sys.LoadFromBytes(Sys.SaveToBytes());
  EXPECT_EQ(log.back().FrameName, "Frame");
  size_t before = log.size();
  Sys.Reset();
  EXPECT_EQ(log.size(), before + 1);
}

TEST_F(SystemState, PlayMusicRemembersTheMusicAndClearsTheStoppedFlag) {
  std::vector<TSystemGraphicsRequest> log;
  auto screen = std::make_unique<TRecordingScreen>(log);
  // Taken before the move, because Sys owns the screen afterwards and the test still needs its
  // counter.
  TRecordingScreen* view = screen.get();
  Sys.SetScreen(std::move(screen));
  TLcfMusic music;
  music.Name = "Town";
  music.Volume = 70;
  Sys.StopMusic();
  EXPECT_EQ(Sys.MusicStopped, 1);
  Sys.PlayMusic(music);
  EXPECT_EQ(Sys.MusicStopped, 0);
  EXPECT_EQ(Sys.CurrentMusic.Name, "Town");
  EXPECT_EQ(Sys.CurrentMusic.Volume, 70);
  EXPECT_EQ(view->Resyncs, 1);
  Sys.FadeOutMusic(500);
  EXPECT_EQ(Sys.MusicStopped, 1);
  // The argument is a reference to the very field PlayMusic assigns to, so the assignment must not
  // wipe the name before it is copied.
  Sys.PlayMusic(Sys.CurrentMusic);  // playing the current music from its own slot
  EXPECT_EQ(Sys.CurrentMusic.Name, "Town");
}

// The chunks of a record, in order: (id, length) pairs.
std::vector<int32_t> ChunkIds(const TBytes& bytes) {
  std::vector<int32_t> ids;
  TReader r(bytes.data(), bytes.size());
  for (;;) {
    int32_t id = ReadBerInteger(r);
    // The end mark 0 has no length after it, so the loop leaves before reading one.
    if (id == 0) break;
    int32_t length = ReadBerInteger(r);
    ids.push_back(id);
    // Jumping over the data by its length walks the record without knowing what a chunk holds.
    r.Skip(static_cast<size_t>(length));
  }
  return ids;
}

TEST_F(SystemState, ResetRecordHoldsOnlyTheAlwaysWrittenChunks) {
  TBytes bytes = Sys.SaveToBytes();
  // The count chunks 31 and 33 are absent while there are no switches or variables, but the empty
  // buffers 32 and 34 are written. With 12, 12 and 6 chunks from the ranges below, that makes 33
  // in all.
  std::vector<int32_t> expected{1, 32, 34};
  for (int32_t id = 71; id <= 82; ++id) expected.push_back(id);
  for (int32_t id = 91; id <= 102; ++id) expected.push_back(id);
  for (int32_t id = 111; id <= 116; ++id) expected.push_back(id);
  EXPECT_EQ(ChunkIds(bytes), expected);
  // The override slots save an empty name; the four state slots "(OFF)".
  EXPECT_EQ(Sys.TitleMusic.Name, "");
  EXPECT_EQ(Sys.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(Sys.MemorisedMusic.Name, "(OFF)");
  EXPECT_EQ(Sys.Sounds[11].Name, "");
  EXPECT_EQ(Sys.Transitions[0], 255);
  EXPECT_EQ(Sys.MessagePosition, 2);
  EXPECT_EQ(Sys.LastSaveSlot, 1);
}

TEST_F(SystemState, RecordRoundTripsByteForByte) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    Sys.Reset();
    if (changed) {
      Sys.SceneId = lsMenu;
      Sys.FrameCount = 123456;
      Sys.SetSwitch(7, 1);
      Sys.SetVariable(3, -40000);
      Sys.FaceName = "Hero";
      Sys.FaceIndex = 5;
      Sys.FaceShown = 1;
      Sys.SkinName = "Red";
      Sys.MessagePosition = 0;
      Sys.EscapeAllowed = 0;
      Sys.Vehicle2Music.Name = "Sail";
      Sys.Sounds[4].Name = "Start";
      Sys.Transitions[2] = 3;
      Sys.AreaBackdrop = "Field";
      Sys.SaveCount = 9;
      Sys.LastSaveSlot = 15;
      Sys.BattleWait = 1;
    }
    TBytes first = Sys.SaveToBytes();
    TLcfgSystem other;
    other.LoadFromBytes(first);
    // Equal bytes alone would miss a field that is never written, so the fields are compared as
    // well.
    EXPECT_EQ(other.SaveToBytes(), first);
    EXPECT_TRUE(other.SameFields(Sys));
  }
}

TEST_F(SystemState, ASceneIdOutsideTheTableLoadsAsTheMap) {
  // Chunk 1 with length 1 and the value 200, then the end mark.
  Sys.LoadFromBytes({1, 1, 200, 0});
  EXPECT_EQ(Sys.SceneId, lsField);
  Sys.LoadFromBytes({1, 1, lsDebug, 0});
  EXPECT_EQ(Sys.SceneId, lsDebug);
}

TEST(SaveData, CreatesTheGlobalsAndFreesThem) {
  {
    TLcfgSaveData save;
    EXPECT_EQ(LcfgSaveData, &save);
    ASSERT_NE(LcfgSystem, nullptr);
    EXPECT_EQ(save.FindRecord(101), LcfgSystem);
    EXPECT_EQ(save.FindRecord(0), nullptr);
    // A second instance is refused while the first lives, and the first one's globals must survive
    // the attempt, as the next lines use them.
    EXPECT_THROW(TLcfgSaveData(), Exception);
    LcfgSystem->SetSwitch(3, 1);
    save.ResetAll();
    EXPECT_EQ(LcfgSystem->SwitchCount, 0);
  }
  // The end of the inner block destroyed the save data, which has to clear both globals.
  EXPECT_EQ(LcfgSystem, nullptr);
  EXPECT_EQ(LcfgSaveData, nullptr);
}

}  // namespace
