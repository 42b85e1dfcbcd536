// The interpreter's saved form: frames with their lists, line indexes and branch bytes, and the
// key variable's chunk.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "game/MapInterpreter.h"

namespace {

using TBytes = std::vector<uint8_t>;

class ScripterRecord : public ScriptTest {};

TEST_F(ScripterRecord, FramesRoundTripWithTheirListsIndexesAndBranches) {
  TLcfgScripter& s = *LcfgScripter;
  TLcfgScriptData& a =
      s.PushFrame(MakeScript({SetVariable(0, 1, 4), {kCmdShowMessage, 1, {}, "hi"}}), 0);
  a.LineIndex = 1;
  a.SetBranch(2, 0);
  TLcfgScriptData& b = s.PushFrame(MakeScript({AddToVariable(0, 2, 1)}), 7);
  b.StartedByDecision = 1;
  s.WaitCounter = 12;
  s.KeyVariableID = 300;
  s.AcceptUp = 1;
  TBytes saved = s.SaveToBytes();

  TLcfgScripter copy;
  copy.LoadFromBytes(saved);
  ASSERT_EQ(copy.Stack.Count(), 2);
  EXPECT_EQ(*copy.GetTopFrame().Script, *b.Script);
  EXPECT_EQ(copy.GetTopFrame().OwnerEventID, 7);
  EXPECT_EQ(copy.GetTopFrame().StartedByDecision, 1);
  const TLcfgScriptData& a2 = copy.Stack.GetItemAt(0);
  EXPECT_EQ(*a2.Script, *a.Script);
  EXPECT_EQ(a2.LineIndex, 1);
  EXPECT_EQ(a2.GetBranch(2), 0);
  // Bytes never written by a head read as no match.
  EXPECT_EQ(a2.GetBranch(0), kBranchUnset);
  EXPECT_EQ(a2.GetBranch(5), kBranchUnset);
  EXPECT_EQ(copy.WaitCounter, 12);
  EXPECT_EQ(copy.KeyVariableID, 300);
  EXPECT_EQ(copy.AcceptUp, 1);
  EXPECT_EQ(copy.SaveToBytes(), saved);
}

TEST_F(ScripterRecord, TheKeyVariableKeepsItsWholeIdAndReadsOneByteAsBefore) {
  struct TCase {
    int32_t Id;
    TBytes Chunk;  // payload of chunk 22
  };
  for (const TCase& c : {TCase{0, {0x00}}, TCase{200, {0xC8}}, TCase{255, {0xFF}},
                         TCase{300, {0x82, 0x2C}}, TCase{-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}}) {
    SCOPED_TRACE(c.Id);
    TLcfgScripter s;
    s.KeyVariableID = c.Id;
    TBytes saved = s.SaveToBytes();
    // Only chunk 22 differs from its default.
    TBytes expected{22, static_cast<uint8_t>(c.Chunk.size())};
    expected.insert(expected.end(), c.Chunk.begin(), c.Chunk.end());
    expected.push_back(0);
    // The empty call stack is written too (chunk 1, a list of no frames).
    TBytes withStack{1, 1, 0};
    withStack.insert(withStack.end(), expected.begin(), expected.end());
    EXPECT_EQ(saved, withStack);
    TLcfgScripter back;
    back.LoadFromBytes(saved);
    EXPECT_EQ(back.KeyVariableID, c.Id);
  }
}

TEST_F(ScripterRecord, AFrameWithAnAbsurdIndentKeepsNoByteForIt) {
  TLcfgScriptData& f = LcfgScripter->PushFrame(
      MakeScript(
          {{kCmdConditionalBranch, 1 << 30, {0, 1, 1}}, SetVariable(0, 1, 1), {kCmdWait, 0, {10}}}),
      0);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_LE(f.Branches.size(), size_t{1});
  EXPECT_EQ(Var(1), 1);
}

}  // namespace

namespace {

class SaveCounts : public EventWorld {};

TEST_F(SaveCounts, TheRunningScriptLoadsOnlyWhenTheMapWasNotEditedSinceTheSave) {
  LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {10}}}), 0);
  // A save file written and read whole: the party's map is entered from the game folder's file.
  const TMapFolder folder({});
  File.SaveToFile(GameFolder + MapFileName(1));
  const std::vector<uint8_t> saved = Save.WriteToBytes();

  Save.ReadFromBytes(saved);
  EXPECT_EQ(LcfgScripter->Stack.Count(), 1);
  File.SaveToFile(GameFolder + MapFileName(1));  // the map was saved again by the editor
  Save.ReadFromBytes(saved);
  EXPECT_EQ(LcfgScripter->Stack.Count(), 0);
  // After the load a record reads its saved state again, whatever the map's.
  LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {10}}}), 0);
  TLcfgScripter record;
  record.LoadFromBytes(LcfgScripter->SaveToBytes());
  EXPECT_EQ(record.Stack.Count(), 1);
}

TEST_F(SaveCounts, CommonEventStatesLoadOnlyWithTheSameDatabaseAndAllItemsExistAfterwards) {
  AddCommonEvent(3, kCommonEventParallel, MakeList({{kCmdWait, 0, {10}}}));
  LcfgCommonEvent->RunParallel();
  ASSERT_TRUE(LcfgCommonEvent->Items.GetItem(3).Scripter.IsRunning());
  // A save file written and read whole: the party's map is entered from the game folder's file.
  const TMapFolder folder({});
  File.SaveToFile(GameFolder + MapFileName(1));
  const std::vector<uint8_t> saved = Save.WriteToBytes();

  Save.ReadFromBytes(saved);
  EXPECT_TRUE(LcfgCommonEvent->Items.GetItem(3).Scripter.IsRunning());
  LcfSystem->SaveCount += 1;  // the database was saved again by the editor
  Save.ReadFromBytes(saved);
  EXPECT_EQ(LcfgCommonEvent->Items.Count(), 3);
  EXPECT_FALSE(LcfgCommonEvent->Items.GetItem(3).Scripter.IsRunning());
}

}  // namespace

namespace {

class EventSaveCounts : public EventWorld {};

TEST_F(EventSaveCounts, LiveEventsLoadOnlyWhenTheMapWasNotEditedSinceTheSave) {
  // A save file written and read whole: the party's map is entered from the game folder's file.
  const TMapFolder folder({});
  AddPage(AddEvent(1, 2, 2), kTriggerDecision, MakeList({}));
  File.SaveToFile(GameFolder + MapFileName(1));
  Live(1).X = 9;  // moved since the map was entered
  const std::vector<uint8_t> saved = Save.WriteToBytes();

  Save.ReadFromBytes(saved);
  ASSERT_EQ(LcfgMap->Events.Count(), 1);
  EXPECT_EQ(LcfgMap->Events.ItemAt(0)->X, 9);
  File.SaveToFile(GameFolder + MapFileName(1));  // the map was saved again by the editor
  Save.ReadFromBytes(saved);
  ASSERT_EQ(LcfgMap->Events.Count(), 1);
  EXPECT_EQ(LcfgMap->Events.ItemAt(0)->X, 2);
  EXPECT_EQ(Live(1).GetPageNumber(), 1);
}

}  // namespace
