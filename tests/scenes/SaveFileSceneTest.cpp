// The save/load scene on a headless display of its own, with save files in a folder of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/DataBaseObj.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "game/SaveHeader.h"
#include "media/DateTime.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GR_System.h"
#include "scenes/LS_Base.h"
#include "scenes/LS_SaveFile.h"

namespace {

using scenes_test::TSceneFixture;

// A text as the help line shows it: its spaces are half spaces.
std::string Shown(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '\x01');
  return text;
}

class SaveFileSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfVocabulary->File = "File";
    LcfSystem->BuzzerSound.Name = "Buzzer";
    LcfSystem->DecisionSound.Name = "Decision";
    LcfSystem->CancelSound.Name = "Cancel";
    LcfSystem->TitleMusic.Name = "Theme";
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
    OldFolder = GameFolder;
    GameFolder = Scratch.Folder();
    SetNowSource([this] { return Clock; });
  }
  void TearDown() override {
    SetNowSource({});
    SetPlayLogSink(nullptr);
    GameFolder = OldFolder;
  }
  bool Logged(const std::string& event) const {
    return std::find(Log.begin(), Log.end(), event) != Log.end();
  }
  void SaveAt(int slot, double when) {
    Clock = when;
    F.SaveData.SaveSlot(slot);
  }
  void Press(TLcfScene& scene, int key) {
    F.Devices.KeyDown(key);
    F.Input.Update();
    scene.Update();
    F.Devices.KeyUp(key);
    F.Input.Update();
  }
  void Frames(TLcfScene& scene, int count) {
    for (int i = 0; i < count; ++i) {
      F.Input.Update();
      scene.Update();
    }
  }

  TSceneFixture F;
  test_support::TTempFolder Scratch{"scenes"};
  std::string OldFolder;
  std::vector<std::string> Log;
  double Clock = 40000;
};

TEST_F(SaveFileSceneTest, LoadModeOpensOnTheNewestSaveAndShowsIt) {
  SaveAt(2, 40000);
  SaveAt(5, 40002);
  SaveAt(4, 40001);
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.Update();
  EXPECT_EQ(scene.CursorSlot, 5);
  EXPECT_EQ(scene.TopSlot, 3);
  EXPECT_DOUBLE_EQ(scene.SlotWindows[4].TimeStamp, 40002);
  EXPECT_EQ(scene.SlotWindows[0].TimeStamp, 0);
  EXPECT_TRUE(scene.SlotWindows[4].Active);
}

TEST_F(SaveFileSceneTest, MovingPastTheThirdSlotSlidesTheListIn8Frames) {
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.Update();
  ASSERT_EQ(scene.CursorSlot, 1);
  for (int i = 0; i < 2; ++i) {
    Press(scene, KeyCode::Down);
    Frames(scene, 8);
  }
  EXPECT_EQ(scene.CursorSlot, 3);
  EXPECT_EQ(scene.TopSlot, 1);
  Press(scene, KeyCode::Down);
  EXPECT_EQ(scene.CursorSlot, 4);
  EXPECT_EQ(scene.TopSlot, 2);
  EXPECT_EQ(scene.ScrollOffset, -64);
  // Input is ignored while the list slides.
  Press(scene, KeyCode::Down);
  EXPECT_EQ(scene.CursorSlot, 4);
  Frames(scene, 6);
  EXPECT_EQ(scene.ScrollOffset, -8);
  Frames(scene, 1);
  EXPECT_EQ(scene.ScrollOffset, 0);
}

TEST_F(SaveFileSceneTest, SavingIntoSlot15BringsTheCursorBackThere) {
  LcfgSystem->SceneId = lsSaveFile;
  LcfgSystem->LastSaveSlot = 99;  // from a save file: anything
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.SaveMode = true;
  scene.Update();
  EXPECT_EQ(scene.CursorSlot, 15);
  EXPECT_EQ(scene.TopSlot, 13);
  const int32_t count = LcfgSystem->SaveCount;
  Press(scene, KeyCode::Return);
  EXPECT_TRUE(Logged("save slot=15"));
  EXPECT_EQ(LcfgSystem->SaveCount, count + 1);
  EXPECT_EQ(LcfgSystem->LastSaveSlot, 15);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  // The file holds the new count and slot.
  LcfgSystem->SaveCount = 0;
  ASSERT_TRUE(F.SaveData.LoadSlot(15));
  EXPECT_EQ(LcfgSystem->SaveCount, count + 1);
  EXPECT_EQ(LcfgSystem->LastSaveSlot, 15);

  TLcfSaveFileScene again;
  again.Reset();
  again.SaveMode = true;
  again.Update();
  EXPECT_EQ(again.CursorSlot, 15);
  EXPECT_EQ(again.TopSlot, 13);
}

TEST_F(SaveFileSceneTest, AFailedSaveBuzzesAndChangesNothing) {
  SaveAt(1, 40000);
  const std::vector<uint8_t> old = ReadWholeFile(F.SaveData.GetSlotFileName(1));
  for (int32_t id = 1; id <= 5000; ++id) LcfgSystem->SetVariable(id, id);
  LcfgSystem->SceneId = lsSaveFile;
  LcfgSystem->LastSaveSlot = 1;
  const int32_t count = LcfgSystem->SaveCount;
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.SaveMode = true;
  scene.Update();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = old.size() + 100;
  setrlimit(RLIMIT_FSIZE, &small);
  Log.clear();
  Press(scene, KeyCode::Return);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(Logged("se Buzzer"));
  EXPECT_FALSE(Logged("save slot=1"));
  EXPECT_EQ(LcfgSystem->SaveCount, count);
  EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
  EXPECT_TRUE(scene.Prepared);
  EXPECT_EQ(ReadWholeFile(F.SaveData.GetSlotFileName(1)), old);
  // The player sees it: the help line says the game could not be saved.
  EXPECT_EQ(scene.HelpWindow.Text(), Shown(ResourceText(kSaveFailedString)));
}

TEST_F(SaveFileSceneTest, ASaveThatDoesNotReadBuzzesSaysSoAndKeepsTheGame) {
  SaveAt(1, 40000);
  // Chunk 101 of the file replaced by a record whose string runs past its chunk.
  std::vector<uint8_t> bytes = ReadWholeFile(F.SaveData.GetSlotFileName(1));
  TReader r(bytes);
  ReadBerString(r);
  ReadBerInteger(r);
  r.Skip(ReadBerCount(r));
  const size_t at = r.Position();
  ReadBerInteger(r);
  const size_t size = ReadBerCount(r);
  const size_t end = r.Position() + size;
  std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + static_cast<long>(at));
  for (int b : {101, 5, 21, 50, int{'a'}, int{'b'}, int{'c'}})
    bad.push_back(static_cast<uint8_t>(b));
  bad.insert(bad.end(), bytes.begin() + static_cast<long>(end), bytes.end());
  WriteWholeFile(F.SaveData.GetSlotFileName(1), bad);

  LcfgSystem->SceneId = lsSaveFile;
  LcfgSystem->SetVariable(3, 33);
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.Update();
  ASSERT_GT(scene.SlotWindows[0].TimeStamp, 0);
  Press(scene, KeyCode::Return);
  EXPECT_TRUE(Logged("se Buzzer"));
  EXPECT_FALSE(Logged("load slot=1"));
  EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
  EXPECT_EQ(LcfgSystem->GetVariable(3), 33);
  // The help line says the slot could not be loaded; the title's music plays again; the cursor
  // stays on the slot.
  EXPECT_EQ(scene.HelpWindow.Text(), Shown(ResourceText(kLoadFailedString)));
  EXPECT_TRUE(Logged("bgm Theme"));
  EXPECT_EQ(scene.CursorSlot, 1);
}

TEST_F(SaveFileSceneTest, LoadingASlotGoesToTheMapWithTheSavedGame) {
  LcfgSystem->SetVariable(8, 88);
  SaveAt(3, 40000);
  LcfgSystem->SetVariable(8, 0);
  LcfgSystem->SceneId = lsSaveFile;
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.Update();
  Press(scene, KeyCode::Return);
  EXPECT_TRUE(Logged("load slot=3"));
  EXPECT_EQ(LcfgSystem->GetVariable(8), 88);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
}

TEST_F(SaveFileSceneTest, AnEmptySlotBuzzesAndCancelGoesBackToTheTitle) {
  LcfgSystem->SceneId = lsSaveFile;
  TLcfSaveFileScene scene;
  scene.Reset();
  scene.Update();
  Press(scene, KeyCode::Return);
  EXPECT_TRUE(Logged("se Buzzer"));
  EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
  Press(scene, KeyCode::Escape);
  EXPECT_TRUE(Logged("se Cancel"));
  EXPECT_EQ(LcfgSystem->SceneId, lsTitle);
}

TEST_F(SaveFileSceneTest, TheTitleAsksTheSaveFilesWhetherASlotHoldsAFile) {
  EXPECT_FALSE(SaveSlotHoldsGame(6));
  EXPECT_FALSE(SaveSlotHoldsFile(6));
  SaveAt(6, 40000);
  EXPECT_TRUE(SaveSlotHoldsGame(6));
  EXPECT_TRUE(SaveSlotHoldsFile(6));
  // A damaged file keeps continue open; it is no game.
  WriteWholeFile(F.SaveData.GetSlotFileName(7), {1, 2, 3});
  EXPECT_FALSE(SaveSlotHoldsGame(7));
  EXPECT_TRUE(SaveSlotHoldsFile(7));
}

// Files that are there but do not read as saves: each slot is drawn as damaged, in the game's
// code page, is not taken for empty, and does not load.
TEST_F(SaveFileSceneTest, ASlotWhoseFileDoesNotReadIsShownDamaged) {
  SaveAt(1, 40000);
  std::vector<uint8_t> whole = ReadWholeFile(F.SaveData.GetSlotFileName(1));
  WriteWholeFile(F.SaveData.GetSlotFileName(2),
                 std::vector<uint8_t>(whole.begin(), whole.begin() + 30));
  WriteWholeFile(F.SaveData.GetSlotFileName(3), {});
  std::filesystem::create_directory(F.SaveData.GetSlotFileName(4));
  // A header that does not say when the game was saved.
  LcfgSaveHeader->Reset();
  TWriter w;
  WriteBerString(w, "LcfSaveData");
  for (int32_t id = 100; id <= 114; ++id) {
    WriteBerInteger(w, id);
    WriteBerInteger(w, 1);
    w.WriteByte(0);
  }
  WriteWholeFile(F.SaveData.GetSlotFileName(5), w.Bytes());

  for (const char* codePage : {"CP932", "CP1252"}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(SetGameCodePage(codePage));
    LcfgSystem->SceneId = lsSaveFile;
    TLcfSaveFileScene scene;
    scene.Reset();
    scene.Update();
    EXPECT_FALSE(scene.SlotWindows[0].Damaged);
    EXPECT_GT(scene.SlotWindows[0].TimeStamp, 0);
    for (int slot = 2; slot <= 5; ++slot) {
      EXPECT_TRUE(scene.SlotWindows[static_cast<size_t>(slot - 1)].Damaged) << slot;
      EXPECT_EQ(scene.SlotWindows[static_cast<size_t>(slot - 1)].TimeStamp, 0) << slot;
    }
    EXPECT_FALSE(scene.SlotWindows[5].Damaged);
    // The short text is the game's code page: the accent is the code page's own letter where it
    // has one, and left off where it has none (Shift-JIS).
    const std::string damaged = ResourceText(kDamagedSlotString);
    EXPECT_EQ(damaged, std::string(codePage) == "CP932" ? "Sauvegarde endommagee"
                                                        : "Sauvegarde endommag\xe9"
                                                          "e");
    // Slot 2 loads not: the buzzer, the help line says so, the game stays.
    Log.clear();
    Press(scene, KeyCode::Down);
    Frames(scene, 8);
    ASSERT_EQ(scene.CursorSlot, 2);
    Press(scene, KeyCode::Return);
    EXPECT_TRUE(Logged("se Buzzer"));
    EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
    EXPECT_EQ(scene.HelpWindow.Text(), Shown(ResourceText(kLoadFailedString)));
  }
  SetGameCodePage("CP932");
}

}  // namespace
