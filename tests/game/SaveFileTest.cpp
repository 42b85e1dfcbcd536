// Save files: the round trip, bad files that must leave the game as it was, the header-only scan,
// where the files go, and a write that fails halfway.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BlankPicture.h"
#include "RunCommand.h"
#include "TempFolder.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_Player.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/SaveData.h"
#include "game/SaveHeader.h"
#include "media/DateTime.h"
#include "media/HelperUtils.h"
#include "media/RuntimeData.h"

namespace {

namespace fs = std::filesystem;

// A game folder below $TMPDIR with one plain map file holding event 5, the database, the live
// state, and a party standing on map 1; the clock stands still at a fixed date.
class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() {
    OldGameFolder = GameFolder;
    GameFolder = Folder + "/";
    TLcfMap file(1);
    file.Resize(20, 15);
    // A save keeps the live events of the ids its map has.
    file.Events.GetOrCreateItem(5);
    file.SaveToFile(GameFolder + "Map0001.Imu");
    LcfMap = &Map;
    LcfgParty->MapID = 1;
    LcfgParty->X = 3;
    LcfgParty->Y = 4;
    EnterPartyMap(false);
    SetNowSource([] { return EncodeDateTime(2001, 2, 3, 4, 5, 6); });
  }
  ~SaveFileTest() override {
    SetNowSource({});
    LcfMap = nullptr;
    GameFolder = OldGameFolder;
  }

  // A game that has been played a while.
  void Play() {
    LcfgSystem->SetSwitch(7, 1);
    LcfgSystem->SetVariable(12, -4242);
    LcfgSystem->FaceName = "Hero";
    LcfgSystem->SaveCount = 3;
    LcfgParty->X = 9;
    LcfgParty->Y = 2;
    LcfgPartyInfo->Gold = 1234;
    LcfgScripter->WaitingForKey = 1;
    LcfgScripter->KeyVariableID = 70000;
    static_cast<TLcfgCharacter&>(LcfgMap->Events.GetOrCreateItem(5)).SetPosition(1, 6, 7);
    LcfgShip2->SetPosition(1, 11, 3);
    LcfgShip3->RisingCounter = 96;
    LcfgTeleport->AddTarget(1, 4, 4, true, 3);
    // Effects halfway through their glides: reals with long fractions.
    LcfgScreen->SetTone(10, 20, 30, 40, 50);
    LcfgScreen->Update();
    LcfgScreen->SetWeather(TLcfgScreen::kFog, 1);
    TLcfgPictureItem& picture = *LcfgPicture->GetItem(7);
    picture.Show("Sign", 10, 20, true, 100, 0, 0, true, 100, 100, 100, 100, 1, 7);
    picture.Move(200, 100, 130, 30, 60, 90, 80, 70, 60, 1, 3, 30);
    LcfgPicture->UpdateAll();
  }

  static std::string Json() { return StateJson().dump(); }
  static TJson StateJson() {
    TJson out = TJson::object();
    for (int32_t id = TLcfgSaveData::kFirstChunk; id <= TLcfgSaveData::kLastChunk; ++id)
      if (const TLcfgSaveData::TEntry* e = LcfgSaveData->FindEntry(id))
        out[e->Name] = SavedRecordToJson(e->Record.get(), e->List.get());
    return out;
  }

  static std::vector<uint8_t> FileBytes(const std::string& name) { return ReadWholeFile(name); }

  test_support::TTempFolder Scratch{"save"};
  std::string Folder = Scratch.Path();
  std::string OldGameFolder;
  TLcfDataBase Db;
  TLcfgSaveData Save;
  TLcfMap Map{1};
};

// Where each chunk begins (its id byte) in a file the program wrote.
std::vector<size_t> ChunkStarts(const std::vector<uint8_t>& bytes) {
  TReader r(bytes);
  ReadBerString(r);
  std::vector<size_t> starts;
  while (!r.AtEnd()) {
    starts.push_back(r.Position());
    ReadBerInteger(r);
    r.Skip(ReadBerCount(r));
  }
  return starts;
}

TEST_F(SaveFileTest, ResetSaveLoadSaveGivesTheSameBytes) {
  Save.ResetAll();
  LcfgParty->MapID = 1;
  std::vector<uint8_t> first = Save.WriteToBytes();
  Save.ReadFromBytes(first);
  EXPECT_EQ(Save.WriteToBytes(), first);
}

TEST_F(SaveFileTest, AGameSavedMidwayLoadsAsItWas) {
  Play();
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  std::string atSave = Json();
  Save.ResetAll();
  LcfgParty->MapID = 1;
  Save.ReadFromBytes(bytes);
  EXPECT_EQ(Json(), atSave);
  EXPECT_EQ(LcfgScripter->KeyVariableID, 70000);
  EXPECT_EQ(LcfgSystem->GetVariable(12), -4242);
  EXPECT_EQ(Save.WriteToBytes(), bytes);
}

// The party's character takes its leader's graphic when a save is read, whatever graphic the
// file gave the character itself.
TEST_F(SaveFileTest, AfterALoadThePartyLooksLikeItsLeader) {
  test_support::WriteBlankPicture(GameFolder, "CharSet", "Hero");
  LcfPlayer->GetOrCreateItem(1);
  LcfgPlayer->Reset();
  TLcfgPlayerItem& leader = *FindActor(1);
  leader.SetCharSet("Hero", 3, false);
  LcfgPartyInfo->AddMember(1);
  LcfgParty->SheetName = "Other";
  LcfgParty->CharIndex = 6;
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  Save.ReadFromBytes(bytes);
  EXPECT_EQ(LcfgParty->SheetName, "Hero");
  EXPECT_EQ(LcfgParty->CharIndex, 3);
}

TEST_F(SaveFileTest, TheFileHoldsEveryChunkInOrderAndEndsAfterTheLast) {
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  TReader r(bytes);
  EXPECT_EQ(ReadBerString(r), "LcfSaveData");
  for (int32_t id = 100; id <= 114; ++id) {
    ASSERT_EQ(ReadBerInteger(r), id);
    size_t size = ReadBerCount(r);
    // Every chunk is the payload of a live record.
    EXPECT_NE(Save.FindEntry(id), nullptr) << "chunk " << id;
    r.Skip(size);
  }
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(SaveFileTest, VehiclesAndTeleportTargetsComeBackFromASlot) {
  test_support::WriteBlankPicture(GameFolder, "CharSet", "Raft");
  LcfgShip1->SetPosition(1, 2, 3);
  LcfgShip1->SetFacing(kDirUp);
  LcfgShip1->SetGraphicOverride("Raft", 5);
  LcfgShip1->RefreshGraphic();
  LcfgShip3->SetPosition(1, 8, 9);
  LcfgShip3->Aloft = 1;
  LcfgShip3->LandingCounter = 40;
  LcfgTeleport->AddTarget(4, 5, 6, true, 7);
  LcfgTeleport->GetEscapePoint().MapID = 1;
  LcfgTeleport->GetEscapePoint().X = 12;
  Save.SaveSlot(1);
  const std::string atSave = Json();
  Save.ResetAll();
  LcfgParty->MapID = 1;
  ASSERT_EQ(LcfgShip1->MapID, 0);
  ASSERT_EQ(LcfgTeleport->Count(), 1);
  ASSERT_TRUE(Save.LoadSlot(1));
  EXPECT_EQ(Json(), atSave);
  EXPECT_EQ(LcfgShip1->X, 2);
  EXPECT_EQ(LcfgShip1->Y, 3);
  EXPECT_EQ(LcfgShip1->Facing, kDirUp);
  EXPECT_EQ(LcfgShip1->SheetName, "Raft");
  EXPECT_EQ(LcfgShip1->CharIndex, 5);
  EXPECT_EQ(LcfgShip3->Kind, kAirship);
  EXPECT_EQ(LcfgShip3->Aloft, 1);
  EXPECT_EQ(LcfgShip3->LandingCounter, 40);
  ASSERT_EQ(LcfgTeleport->Count(), 2);
  EXPECT_EQ(LcfgTeleport->GetEscapePoint().X, 12);
  EXPECT_EQ(LcfgTeleport->ItemAt(1)->SwitchID, 7);
}

TEST_F(SaveFileTest, AVehiclesKindIsItsOwnWhateverTheFileSays) {
  LcfgShip1->Kind = 3;
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  Save.ReadFromBytes(bytes);
  EXPECT_EQ(LcfgShip1->Kind, kBoat);
}

TEST_F(SaveFileTest, TheHeaderSumsUpTheGameAtTheSave) {
  Save.WriteToBytes();
  EXPECT_DOUBLE_EQ(LcfgSaveHeader->TimeStamp, EncodeDateTime(2001, 2, 3, 4, 5, 6));
  EXPECT_EQ(LcfgSaveHeader->GetFaceName(4), "");
  EXPECT_EQ(LcfgSaveHeader->GetFaceIndex(-1), 0);
}

// Bad files: each must raise a read error and leave the game exactly as it was.
struct TBadFile {
  const char* Name;
  std::vector<uint8_t> (*Make)(const std::vector<uint8_t>& good);
};

std::vector<uint8_t> WithChunk101(const std::vector<uint8_t>& good,
                                  const std::vector<uint8_t>& payload) {
  // Chunk 101 replaced by the given payload, the rest as it was.
  std::vector<size_t> starts = ChunkStarts(good);
  std::vector<uint8_t> out(good.begin(), good.begin() + static_cast<long>(starts[1]));
  TWriter w;
  WriteBerInteger(w, 101);
  WriteBerInteger(w, static_cast<int32_t>(payload.size()));
  w.WriteBytes(payload.data(), payload.size());
  out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
  out.insert(out.end(), good.begin() + static_cast<long>(starts[2]), good.end());
  return out;
}

const TBadFile kBadFiles[] = {
    {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }},
    {"wrong header",
     [](const std::vector<uint8_t>& good) {
       std::vector<uint8_t> b = good;
       b[11] = 'b';
       return b;
     }},
    {"header cut short",
     [](const std::vector<uint8_t>& good) {
       return std::vector<uint8_t>(good.begin(), good.begin() + 6);
     }},
    {"chunk length past the end",
     [](const std::vector<uint8_t>& good) {
       std::vector<uint8_t> b = good;
       b.resize(good.size() - 2);
       return b;
     }},
    {"negative chunk length",
     [](const std::vector<uint8_t>& good) {
       std::vector<size_t> starts = ChunkStarts(good);
       std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<long>(starts[3]));
       for (uint8_t x : {103, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}) b.push_back(x);
       b.insert(b.end(), good.begin() + static_cast<long>(starts[3]) + 2, good.end());
       return b;
     }},
    {"a record reads past its chunk",
     [](const std::vector<uint8_t>& good) {
       // The skin name chunk of the system state says 50 bytes, and the chunk holds 3.
       return WithChunk101(good, {21, 50, 'a', 'b', 'c'});
     }},
    {"counts larger than buffers, then a record that fails",
     [](const std::vector<uint8_t>& good) {
       // A switch count of 100000 over 2 bytes of switches, then a string that runs out.
       return WithChunk101(good, {31, 3, 0x86, 0x8D, 0x20, 32, 2, 1, 1, 51, 9, 'x'});
     }},
    {"a chunk is missing",
     [](const std::vector<uint8_t>& good) {
       std::vector<size_t> starts = ChunkStarts(good);
       std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<long>(starts[5]));
       b.insert(b.end(), good.begin() + static_cast<long>(starts[6]), good.end());
       return b;
     }},
};

TEST_F(SaveFileTest, ABadFileLeavesTheGameAsItWas) {
  Play();
  std::vector<uint8_t> good = Save.WriteToBytes();
  LcfgSystem->SetVariable(1, 99);  // the game moves on after the save
  const std::string before = Json();
  for (const TBadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.Name);
    EXPECT_THROW(Save.ReadFromBytes(bad.Make(good)), EReadError);
    EXPECT_EQ(Json(), before);
  }
}

TEST_F(SaveFileTest, AFileCutAtAnyChunkBoundaryIsRefusedWithoutAChange) {
  Play();
  std::vector<uint8_t> good = Save.WriteToBytes();
  LcfgSystem->SetVariable(1, 99);
  const std::string before = Json();
  std::vector<size_t> starts = ChunkStarts(good);
  ASSERT_EQ(starts.size(), 15u);
  for (size_t cut : starts) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(Save.ReadFromBytes(
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))),
                 EReadError);
    EXPECT_EQ(Json(), before);
    // One byte into the chunk too.
    EXPECT_THROW(Save.ReadFromBytes(
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut) + 1)),
                 EReadError);
    EXPECT_EQ(Json(), before);
  }
}

TEST_F(SaveFileTest, AWrongHeaderSaysSoWithTheStringOfBadHeaders) {
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  bytes[1] = 'X';
  try {
    Save.ReadFromBytes(bytes);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("shigunichi"), std::string::npos) << e.what();
  }
}

TEST_F(SaveFileTest, CountsLargerThanBuffersLoadWhatTheBuffersHold) {
  std::vector<uint8_t> good = Save.WriteToBytes();
  // A switch count of 100000 over 2 bytes of switches; a variable count of 5 over one variable.
  Save.ReadFromBytes(
      WithChunk101(good, {31, 3, 0x86, 0x8D, 0x20, 32, 2, 1, 0, 33, 1, 5, 34, 4, 7, 0, 0, 0, 0}));
  EXPECT_EQ(LcfgSystem->SwitchCount, 2);
  EXPECT_EQ(LcfgSystem->Switches.size(), 2u);
  EXPECT_EQ(LcfgSystem->GetSwitch(1), 1);
  EXPECT_EQ(LcfgSystem->VariableCount, 1);
  EXPECT_EQ(LcfgSystem->GetVariable(1), 7);
}

TEST_F(SaveFileTest, TheKeyVariableIdIsSavedWholeAndAOneByteIdStillReads) {
  LcfgScripter->KeyVariableID = 70000;
  std::vector<uint8_t> bytes = Save.WriteToBytes();
  Save.ResetAll();
  LcfgParty->MapID = 1;
  Save.ReadFromBytes(bytes);
  EXPECT_EQ(LcfgScripter->KeyVariableID, 70000);

  // A save holding the id in one byte, as older files do.
  LcfgScripter->KeyVariableID = 0;
  TLcfgScripter scripter;
  const std::vector<uint8_t> oneByte{22, 1, 200, 0};
  TReader r(oneByte);
  scripter.LoadFromStream(r);
  EXPECT_EQ(scripter.KeyVariableID, 200);
}

TEST_F(SaveFileTest, AHeaderScanReadsTheHeaderAndNothingElse) {
  Play();
  Save.SaveSlot(2);
  std::vector<uint8_t> good = FileBytes(Save.GetSlotFileName(2));
  // The same file with a chunk 101 in front of the header, holding other switches.
  std::vector<size_t> starts = ChunkStarts(good);
  std::vector<uint8_t> odd(good.begin(), good.begin() + static_cast<long>(starts[0]));
  odd.insert(odd.end(), good.begin() + static_cast<long>(starts[1]),
             good.begin() + static_cast<long>(starts[2]));
  odd.insert(odd.end(), good.begin() + static_cast<long>(starts[0]),
             good.begin() + static_cast<long>(starts[1]));
  odd.insert(odd.end(), good.begin() + static_cast<long>(starts[2]), good.end());
  WriteWholeFile(Save.GetSlotFileName(3), odd);
  LcfgSystem->SetSwitch(7, 0);
  LcfgSaveHeader->Reset();
  const std::string before = Json();

  ASSERT_TRUE(Save.LoadSlotHeader(3));
  EXPECT_DOUBLE_EQ(LcfgSaveHeader->TimeStamp, EncodeDateTime(2001, 2, 3, 4, 5, 6));
  LcfgSaveHeader->Reset();
  EXPECT_EQ(Json(), before);
  EXPECT_FALSE(Save.HeaderOnly);
}

TEST_F(SaveFileTest, AHeaderScanOfAMissingOrBrokenSlotIsFalse) {
  EXPECT_FALSE(Save.LoadSlotHeader(9));
  Save.SaveSlot(9);
  std::vector<uint8_t> bytes = FileBytes(Save.GetSlotFileName(9));
  bytes.resize(bytes.size() / 2);
  WriteWholeFile(Save.GetSlotFileName(9), bytes);
  EXPECT_FALSE(Save.LoadSlotHeader(9));
  EXPECT_EQ(LcfgSaveHeader->TimeStamp, 0);
}

TEST_F(SaveFileTest, AMissingSlotLoadsNothingAndChangesNothing) {
  Play();
  const std::string before = Json();
  EXPECT_FALSE(Save.LoadSlot(11));
  EXPECT_EQ(Json(), before);
}

TEST_F(SaveFileTest, SlotFilesAreNamedByTheirNumberInTheGameFolder) {
  EXPECT_EQ(Save.GetSlotFileName(1), GameFolder + "Save01.lsd");
  EXPECT_EQ(Save.GetSlotFileName(15), GameFolder + "Save15.lsd");
  Save.SaveSlot(1);
  EXPECT_TRUE(fs::is_regular_file(GameFolder + "Save01.lsd"));
  EXPECT_TRUE(Save.LoadSlot(1));
}

TEST_F(SaveFileTest, AReadOnlyProgramSavesBelowTheDocumentsFolder) {
  Save.ProgramReadOnly = true;
  Save.GameFolderName = "Quest";
  std::string name = Save.GetSlotFileName(3);
  EXPECT_EQ(name, AppendPathDelimiter(GetPersonalFolder()) + "Quest/Save03.lsd");
  EXPECT_TRUE(fs::is_directory(AppendPathDelimiter(GetPersonalFolder()) + "Quest"));
  Save.SaveSlot(3);
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_TRUE(Save.LoadSlot(3));
  fs::remove_all(AppendPathDelimiter(GetPersonalFolder()) + "Quest");
}

// Saves made before the game folder could no longer be written stay in the list: a slot is read
// from the newer of its two files. Without a home folder a save fails; nothing goes to the folder
// the program was started from.
TEST_F(SaveFileTest, AReadOnlyProgramReadsTheNewerOfASlotsTwoFilesAndNeedsAHome) {
  Save.GameFolderName = "Quest";
  const std::string documents = AppendPathDelimiter(GetPersonalFolder()) + "Quest/";
  Play();
  SetNowSource([] { return 40001.0; });
  Save.SaveSlot(1);  // in the game folder
  Save.ProgramReadOnly = true;
  SetNowSource([] { return 40000.0; });
  Save.SaveSlot(1);  // the documents folder's, older
  SetNowSource([] { return 40005.0; });
  Save.SaveSlot(2);  // the documents folder's only
  EXPECT_EQ(Save.FindSlotFile(1), GameFolder + "Save01.lsd");
  EXPECT_EQ(Save.FindSlotFile(2), documents + "Save02.lsd");
  EXPECT_EQ(Save.FindSlotFile(3), "");
  ASSERT_EQ(Save.ScanSlot(1), TLcfgSaveData::TSlotKind::kGame);
  EXPECT_DOUBLE_EQ(LcfgSaveHeader->TimeStamp, 40001.0);
  // A damaged file counts only where no file reads.
  WriteWholeFile(documents + "Save03.lsd", {1, 2, 3});
  EXPECT_EQ(Save.ScanSlot(3), TLcfgSaveData::TSlotKind::kDamaged);
  EXPECT_EQ(Save.FindSlotFile(3), documents + "Save03.lsd");
  WriteWholeFile(documents + "Save01.lsd", {1, 2, 3});
  EXPECT_EQ(Save.FindSlotFile(1), GameFolder + "Save01.lsd");

  const std::string home = std::getenv("HOME");
  unsetenv("HOME");
  const std::string cwd = fs::current_path();
  EXPECT_THROW(Save.SaveSlot(4), Exception);
  EXPECT_FALSE(fs::exists(cwd + "/Save04.lsd"));
  // The game folder's saves are still listed.
  EXPECT_EQ(Save.FindSlotFile(1), GameFolder + "Save01.lsd");
  setenv("HOME", home.c_str(), 1);
  fs::remove_all(documents);
}

TEST_F(SaveFileTest, AWriteThatFailsHalfwayLeavesTheOldFileWholeAndTheGameRunning) {
  Save.SaveSlot(4);
  const std::vector<uint8_t> old = FileBytes(Save.GetSlotFileName(4));
  Play();
  // Fill the game so that its save is larger than the file size the process may write.
  for (int32_t id = 1; id <= 5000; ++id) LcfgSystem->SetVariable(id, id);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = old.size() + 100;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(Save.SaveSlot(4), EWriteError);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(FileBytes(Save.GetSlotFileName(4)), old);
  // Only the slot's file is there: no temporary file is left behind.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(GameFolder))
    files += entry.path().filename().string().rfind("Save04", 0) == 0;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(LcfgSystem->GetVariable(5000), 5000);
  // The game goes on, and the next save succeeds.
  Save.SaveSlot(4);
  EXPECT_TRUE(Save.LoadSlot(4));
  EXPECT_EQ(LcfgSystem->GetVariable(5000), 5000);
}

}  // namespace

namespace {

TEST_F(SaveFileTest, GamedataDumpsASaveAndBuildsItBackByteForByte) {
  Play();
  Save.SaveSlot(1);
  const std::string file = Save.GetSlotFileName(1);
  TCommandResult dump = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  ASSERT_EQ(dump.Status, 0);
  TJson json = TJson::parse(dump.Output);
  EXPECT_EQ(json["header"], "LcfSaveData");
  EXPECT_EQ(json["LcfgPartyInfo"]["Gold"], 1234);
  EXPECT_EQ(json["LcfgParty"]["X"], 9);
  // The dump is what the running game shows of itself.
  const TJson state = StateJson();
  for (auto it = state.begin(); it != state.end(); ++it)
    EXPECT_EQ(json[it.key()], it.value()) << it.key();
  {
    std::ofstream out(Folder + "/save.json");
    out << dump.Output;
  }
  ASSERT_EQ(RunCommand(std::string(GAMEDATA_EXE) + " build " + Folder + "/save.json " + Folder +
                       "/Built.lsd")
                .Status,
            0);
  EXPECT_EQ(FileBytes(Folder + "/Built.lsd"), FileBytes(file));
}

}  // namespace
