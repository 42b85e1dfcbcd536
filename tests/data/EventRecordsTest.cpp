// Event pages, command lists and move routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ExpectRaises.h"
#include "data/CatalogJson.h"
#include "data/EventCommands.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

TEST(EventScript, LineStreamForm) {
  TEventLineValue line;
  line.Code = 10110;
  line.Indent = 1;
  line.Text = "Hi";
  line.Params = {1, -1, 300};
  TWriter w;
  line.SaveToStream(w);
  // Code 10110 is 78 * 128 + 126, so it takes two bytes, 0xCE and 0x7E: seven bits each, high
  // group first, with the top bit set on each byte but the last. Then come the indent, the text
  // length and text, and the parameter count before the parameters. -1 is written as its 32 bits
  // unsigned and so takes five bytes; 300 is 2 * 128 + 44, or 0x82 0x2C.
  const TBytes expected{0x80 | (10110 >> 7),
                        10110 & 0x7F,
                        0x01,
                        0x02,
                        'H',
                        'i',
                        0x03,
                        0x01,
                        0x8F,
                        0xFF,
                        0xFF,
                        0xFF,
                        0x7F,
                        0x82,
                        0x2C};
  EXPECT_EQ(w.Bytes(), expected);
  TReader r(w.Bytes());
  TEventLineValue back;
  back.LoadFromStream(r);
  EXPECT_EQ(back, line);
}

TEST(EventScript, ParameterAccessOutsideTheLineIsHarmless) {
  TEventLineValue line;
  line.SetParamCount(2);
  line.SetParam(1, 7);
  // Two parameters mean indexes 0 and 1. A write to 2 or -1 is dropped without an exception and
  // does not lengthen the line; a read there gives 0.
  line.SetParam(2, 9);
  line.SetParam(-1, 9);
  EXPECT_EQ(line.GetParam(1), 7);
  EXPECT_EQ(line.GetParam(2), 0);
  EXPECT_EQ(line.GetParam(-1), 0);
  EXPECT_EQ(line.ParamCount(), 2);
}

// The lines as values, so that a list's lines can be compared after the list changed.
std::vector<TEventLineValue> Values(const TLcfEventScriptList& list) {
  std::vector<TEventLineValue> values;
  for (const TLcfEventScriptLine& line : list.Lines()) values.emplace_back(line);
  return values;
}

// Line i of a list that outgrows any first guess: long texts now and then, parameter counts
// of 0 to 20.
TEventLineValue NumberedLine(int32_t i) {
  TEventLineValue line{10000 + i, i % 5};
  if (i % 3 == 0)
    line.Text = std::string(static_cast<size_t>(i % 200), static_cast<char>('a' + i % 26));
  for (int32_t k = 0; k < i % 21; ++k) line.Params.push_back(i * 100 + k);
  return line;
}

TEST(EventScript, LinesKeepTheirTextsAndParametersAsTheListGrowsAndIsCopied) {
  // A plain vector gets the same edits as the list and serves as the reference for the checks
  // below.
  std::vector<TEventLineValue> expected;
  TLcfEventScriptList list;
  for (int32_t i = 0; i < 2000; ++i) {
    expected.push_back(NumberedLine(i));
    list.AddLine(expected.back());
  }
  // Before the first line, in the middle, and a line of the list itself added to it again (its
  // text and parameters are copied before the blocks move).
  list.InsertLine(0, NumberedLine(5000));
  expected.insert(expected.begin(), NumberedLine(5000));
  list.InsertLine(1000, NumberedLine(5001));
  expected.insert(expected.begin() + 1000, NumberedLine(5001));
  for (int32_t i = 0; i < 50; ++i) {
    // The insert at 0 moved the first lines up by one, so index i * 3 holds NumberedLine(i * 3 -
    // 1) for i above 0, and index 0 holds NumberedLine(5000).
    list.AddLine(list.GetLine(i * 3));
    expected.push_back(expected[static_cast<size_t>(i * 3)]);
  }
  EXPECT_EQ(Values(list), expected);
  // The rejected insert must leave the list as it was: the copies made below are still compared
  // with expected.
  EXPECT_THROW(list.InsertLine(list.Count() + 1, {}), Exception);

  // A copy views its own blocks: it outlives the list it was copied from.
  auto source = std::make_unique<TLcfEventScriptList>(list);
  TLcfEventScriptList copy;
  copy = *source;
  TLcfEventScriptList moved(std::move(*source));
  // The source is destroyed before either list is read, so blocks still shared with it would be
  // gone by the comparison.
  source.reset();
  EXPECT_EQ(Values(copy), expected);
  EXPECT_EQ(Values(moved), expected);
  EXPECT_EQ(copy, moved);

  // What the copy and the reloaded list hold is the list's stream form, byte for byte.
  TWriter w;
  copy.SaveToStream(w);
  TLcfEventScriptList back;
  // A line already in the list shows that loading replaces the contents instead of adding to them.
  back.AddLine(NumberedLine(7));
  TReader r(w.Bytes());
  back.LoadFromStream(r);
  EXPECT_EQ(Values(back), expected);
  TWriter again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), w.Bytes());
}

TEST(EventScript, ParameterOfALineInTheList) {
  TLcfEventScriptList list;
  list.AddLine(TEventLineValue{10110, 0, "", {1, 2}});
  list.AddLine(TEventLineValue{10120, 0, "", {3}});
  list.SetParam(0, 1, 20);
  list.SetParam(0, 2, 99);
  list.SetParam(1, -1, 99);
  EXPECT_EQ(list.GetLine(0), (TEventLineValue{10110, 0, "", {1, 20}}));
  EXPECT_EQ(list.GetLine(1), (TEventLineValue{10120, 0, "", {3}}));
  EXPECT_THROW(list.SetParam(2, 0, 1), Exception);
}

TEST(EventScript, EmptyListIsZeroBytesAndBack) {
  TLcfEventScriptList list;
  TWriter w;
  list.SaveToStream(w);
  // No line count is written in front of the lines, so an empty list leaves no trace in the
  // stream, and a reader with no data gives an empty list.
  EXPECT_TRUE(w.Bytes().empty());
  TReader r(w.Bytes());
  list.AddLine({});
  list.LoadFromStream(r);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.GetLine(0), Exception);
}

TEST(EventScript, MalformedLinesAreReadErrors) {
  // All four start with code 10 and indent 0. The first stops where the parameter count should be,
  // the second announces 0x7FFFFFFF parameters with none behind it, the third has a count of -1,
  // and the last a text length of 64 with one byte left. Another exception type, such as a failed
  // allocation for the huge count, would fail the test.
  const std::pair<const char*, TBytes> cases[] = {
      {"ends inside a line", {0x0A, 0x00, 0x00}},
      {"parameter count beyond the data", {0x0A, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative parameter count", {0x0A, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"text beyond the data", {0x0A, 0x00, 0x40, 'a'}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TLcfEventScriptList list;
    TReader r(bytes);
    EXPECT_THROW(list.LoadFromStream(r), EReadError);
  }
}

TEST(EventPage, PageWithNoChunksHasOneEndLineAndResetValues) {
  TLcfEventPageItem page(1);
  // A record is a run of chunks, each an ID, a size and its data, closed by ID 0. A lone 0 is thus
  // a page with every chunk absent.
  page.LoadFromBytes({0x00});
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.GetLine(0), TLcfEventScriptLine{});
  // The one end line takes four zero bytes: code, indent, text length and parameter count.
  EXPECT_EQ(page.ScriptSize, 4);
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.Pattern, 1);
  EXPECT_EQ(page.MoveFrequency, 3);
  EXPECT_EQ(page.MoveSpeed, 3);
  EXPECT_EQ(page.Condition.ActorID, 1);
  EXPECT_EQ(page.Condition.CompareOp, 1);
  EXPECT_EQ(page.MoveRoute.Repeat, 1);
}

TEST(EventPage, ActorZeroIsNotWrittenAndComesBackAsOne) {
  TLcfEventCondition c;
  c.ActorID = 0;
  c.Flags = kCondActor;
  // Chunk 1, one byte long, carries the flags, and the last 0 closes the record; the actor gets no
  // chunk. Loading then keeps the default of 1, so an actor of 0 does not survive a save.
  EXPECT_EQ(c.SaveToBytes(), (TBytes{0x01, 0x01, kCondActor, 0x00}));
  TLcfEventCondition back;
  back.LoadFromBytes(c.SaveToBytes());
  EXPECT_EQ(back.ActorID, 1);
}

TEST(EventPage, ScriptIsEncodedOnSaveAndDecodedOnLoad) {
  TLcfEventPageItem page(2);
  page.Script.Clear();
  TEventLineValue msg;
  msg.Code = 10110;
  msg.Text = "Hello";
  page.Script.AddLine(msg);
  page.Script.AddLine({});
  page.CharSetName = "Hero";
  page.Trigger = 1;
  TBytes saved = page.SaveToBytes();
  // Saving is what sets ScriptSize, so it is checked after SaveToBytes. The message takes 2 bytes
  // for its code, 1 for the indent, 1 for the text length, 5 for the text and 1 for the parameter
  // count, 10 in all, and the end line adds 4.
  EXPECT_EQ(page.ScriptSize, 14);
  TLcfEventPageItem back(2);
  back.LoadFromBytes(saved);
  EXPECT_EQ(back.Script, page.Script);
  EXPECT_EQ(back.CharSetName, "Hero");
  EXPECT_EQ(back.Trigger, 1);
  EXPECT_EQ(back.SaveToBytes(), saved);
}

TEST(EventPage, EmptyScriptSurvivesASaveAndLoad) {
  // The size chunk of an empty script is not written (it equals its default 0) and reads back as
  // 4 over an empty buffer: the decoder must keep to the buffer.
  TLcfEventPageItem page(1);
  page.Script.Clear();
  TLcfEventPageItem back(1);
  back.LoadFromBytes(page.SaveToBytes());
  // Zero lines, not the single end line that a page without chunks gets: the two cases stay
  // distinct through a save.
  EXPECT_EQ(back.Script.Count(), 0);
  EXPECT_EQ(back.SaveToBytes(), page.SaveToBytes());
}

TEST(EventPage, SizeChunkLargerThanTheBufferDecodesOnlyTheBuffer) {
  // ScriptSize 100, buffer holds one end line (4 bytes).
  TLcfEventPageItem page(1);
  // Chunk 51 is the size and chunk 52 the script buffer. The closing 0 belongs to the record and
  // must not be decoded as script.
  page.LoadFromBytes({51, 0x01, 100, 52, 0x04, 0, 0, 0, 0, 0x00});
  EXPECT_EQ(page.Script.Count(), 1);
}

TEST(EventPage, BrokenScriptIsAReadErrorOfTheRecordLoad) {
  TLcfEventPageItem page(1);
  // The two script bytes are code 10 and indent 0. The text length is missing, and the 0 that
  // closes the record must not be taken for it.
  EXPECT_THROW(page.LoadFromBytes({52, 0x02, 0x0A, 0x00, 0x00}), EReadError);
}

TEST(Event, ResetGivesOnePageAndListsRaiseTheirMessages) {
  TLcfEventItem ev(3);
  EXPECT_EQ(ev.Pages.Count(), 1);
  EXPECT_EQ(ev.Pages.GetItem(1).ID, 1);
  // GetItem looks up by ID and GetItemAt by position from 0. The event has just page 1 and the new
  // event list holds nothing, so both calls fail, each with its own message.
  EXPECT_TRUE(RaisesMessage<Exception>([&] { ev.Pages.GetItem(2); }, LoadResString(65282)));
  TLcfEvent events;
  EXPECT_TRUE(RaisesMessage<Exception>([&] { events.GetItemAt(0); }, LoadResString(65281)));
}

TEST(Event, WholeEventRoundTripsThroughBytesAndJson) {
  TLcfEvent events;
  auto& ev = events.GetOrCreateItem(1);
  ev.Name = "Chest";
  ev.X = 4;
  ev.Y = 7;
  // Page 1 is there from the reset, so the event is saved with one untouched page and one changed
  // page.
  auto& p2 = ev.Pages.GetOrCreateItem(2);
  p2.Condition.Flags = kCondSwitchA;
  p2.Condition.SwitchA = 12;
  TLcfMoveRouteItem turn;
  turn.Code = 15;
  p2.MoveRoute.AddCommand(turn);
  p2.MoveRoute.Repeat = 0;
  TWriter w;
  events.SaveToStream(w);
  TLcfEvent back;
  TReader r(w.Bytes());
  back.LoadFromStream(r);
  EXPECT_TRUE(back.SameItems(events));
  TWriter w2;
  back.SaveToStream(w2);
  EXPECT_EQ(w2.Bytes(), w.Bytes());

  TLcfEvent fromJson;
  // The JSON passes through its text form, and the result is compared by its stream bytes, so a
  // changed field lost on the way would show.
  ListFromJson(fromJson, TJson::parse(ListToJson(events).dump()));
  TWriter w3;
  fromJson.SaveToStream(w3);
  EXPECT_EQ(w3.Bytes(), w.Bytes());
}

TEST(MoveRoute, CommandsEncodeWithTheirOperands) {
  TLcfMoveRoute route;
  TLcfMoveRouteItem on;
  on.Code = kMoveSwitchOn;
  on.Value = 5;
  route.AddCommand(on);
  route.AddCommand({});
  route.EncodeCommands();
  // Switch-on is code 32 followed by its switch number. The default command is code 0 and has no
  // operand.
  EXPECT_EQ(route.Data, (TBytes{0x20, 0x05, 0x00}));

  TLcfMoveRouteItem sound;
  sound.Code = kMovePlaySound;
  sound.SoundName = "Bell";
  sound.SoundVolume = 80;
  sound.SoundTempo = 150;
  sound.SoundBalance = 50;
  TLcfMoveRouteItem graphic;
  graphic.Code = kMoveChangeGraphic;
  graphic.Name = "Cat";
  graphic.NameIndex = 3;
  TLcfMoveRoute r2;
  r2.AddCommand(sound);
  r2.AddCommand(graphic);
  r2.EncodeCommands();
  // The sound is its code, the name with its length, then volume, tempo and balance; tempo 150 is
  // 128 + 22 and so takes two bytes, 0x81 0x16. The graphic is its code, the name with its length,
  // and the index.
  EXPECT_EQ(r2.Data,
            (TBytes{35, 4, 'B', 'e', 'l', 'l', 80, 0x81, 0x16, 50, 34, 3, 'C', 'a', 't', 3}));
  TLcfMoveRoute back;
  back.LoadFromBytes(r2.SaveToBytes());
  ASSERT_EQ(back.CommandCount(), 2);
  EXPECT_EQ(back.GetCommand(0), sound);
  EXPECT_EQ(back.GetCommand(1), graphic);
  EXPECT_THROW(back.GetCommand(2), Exception);
}

TEST(MoveRoute, RouteWithNoChunksAndTheRepeatFlag) {
  TLcfMoveRoute route;
  route.LoadFromBytes({0x00});
  EXPECT_EQ(route.Repeat, 1);
  EXPECT_EQ(route.SkipIfBlocked, 0);
  EXPECT_EQ(route.CommandCount(), 0);
  // Repeat 1 is the default and is not written; 0 is.
  EXPECT_EQ(route.SaveToBytes(), (TBytes{12, 0, 0}));
  route.Repeat = 0;
  // Chunk 12, the command data, is written even when empty. Chunk 21 now follows it with one byte,
  // the Repeat of 0.
  EXPECT_EQ(route.SaveToBytes(), (TBytes{12, 0, 21, 1, 0, 0}));
}

TEST(MoveRoute, SameCommandsComparesCodesOnly) {
  TLcfMoveRoute a, b, c;
  TLcfMoveRouteItem on;
  on.Code = kMoveSwitchOn;
  on.Value = 1;
  a.AddCommand(on);
  on.Value = 2;
  b.AddCommand(on);
  // The operands 1 and 2 differ but the codes match. In c the first command matches too, and the
  // extra one makes the routes differ.
  EXPECT_TRUE(a.SameCommands(b));
  c.AddCommand(on);
  c.AddCommand({});
  EXPECT_FALSE(a.SameCommands(c));
}

TEST(MoveRoute, SetCommandDataReplacesTheRoute) {
  TLcfMoveRoute route;
  route.AddCommand({});
  const uint8_t data[] = {1, 2, 3};
  // None of these codes takes an operand, so three bytes become three commands, and the command
  // added before is gone.
  route.SetCommandData(data, sizeof data);
  ASSERT_EQ(route.CommandCount(), 3);
  EXPECT_EQ(route.GetCommand(2).Code, 3);
}

TEST(MoveRoute, BrokenCommandsAndMismatchedSize) {
  TLcfMoveRoute route;
  // Code 34 cut inside its name.
  EXPECT_THROW(route.LoadFromBytes({11, 1, 3, 12, 3, 34, 5, 'a', 0}), EReadError);
  // Size chunk larger than the buffer: only the buffer is decoded.
  route.LoadFromBytes({11, 1, 50, 12, 2, 1, 2, 0});
  EXPECT_EQ(route.CommandCount(), 2);
}

// The interpreter looks codes up by binary search: the dispatched codes ascend without repeats,
// and none of them is a line the interpreter skips.
TEST(EventCommandCodes, DispatchedCodesAscendOnceEach) {
  const auto& codes = kDispatchedEventCommands;
  EXPECT_EQ(std::size(codes), 115u);
  EXPECT_TRUE(std::is_sorted(std::begin(codes), std::end(codes)));
  // is_sorted accepts equal neighbours, so repeats need their own check. Equal codes are adjacent
  // in a sorted table, which is why looking at neighbours is enough; binary_search below needs the
  // order too.
  EXPECT_EQ(std::adjacent_find(std::begin(codes), std::end(codes)), std::end(codes));
  for (TEventCommandCode skipped :
       {kCmdMessageLine, kCmdChoiceEnd, kCmdBattleEnd, kCmdShopEnd, kCmdInnEnd, kCmdCommentLine})
    EXPECT_FALSE(std::binary_search(std::begin(codes), std::end(codes), skipped)) << skipped;
}

}  // namespace
