// The save/load scene on a headless display of its own, with save files in a folder of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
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
#include "scenes/GR_System.h"
#include "scenes/LS_SaveFile.h"

namespace {

using scenes_test::TSceneFixture;

class SaveFileSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfVocabulary->File = "File";
    LcfSystem->BuzzerSound.Name = "Buzzer";
    LcfSystem->DecisionSound.Name = "Decision";
    LcfSystem->CancelSound.Name = "Cancel";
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
  EXPECT_NE(scene.HelpWindow.Text().find("shigunichi"), std::string::npos);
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

TEST_F(SaveFileSceneTest, TheTitleAsksTheSaveFilesWhetherASlotHoldsAGame) {
  EXPECT_FALSE(SaveSlotHoldsGame(6));
  SaveAt(6, 40000);
  EXPECT_TRUE(SaveSlotHoldsGame(6));
}

}  // namespace
