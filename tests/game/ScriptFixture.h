#pragma once
// What the interpreter tests share: a database and a live state of their own, command lists
// written as rows, and fakes of the message window and the battle scene.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/MapInterpreter.h"
#include "game/SaveData.h"
#include "game/ScriptSeams.h"
#include "media/MultiInput.h"
#include "resources/ResourceStrings.h"

struct TLineRow {
  TLineRow(int32_t code, int32_t indent, std::vector<int32_t> params = {}, std::string text = "")
      : Code(code), Indent(indent), Params(std::move(params)), Text(std::move(text)) {}
  int32_t Code;
  int32_t Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

// A list of the rows, ended by the end line unless the rows end with one.
inline TLcfEventScriptList MakeList(std::initializer_list<TLineRow> rows, bool addEnd = true) {
  TLcfEventScriptList list;
  for (const TLineRow& r : rows)
    list.AddLine(TLcfEventScriptLine{r.Code, r.Indent, r.Text, r.Params});
  if (addEnd) list.AddLine(TLcfEventScriptLine{});
  return list;
}
inline TSharedScript MakeScript(std::initializer_list<TLineRow> rows, bool addEnd = true) {
  return std::make_shared<const TScriptList>(MakeList(rows, addEnd));
}

// Lines that the flow tests are written in.
inline TLineRow AddToVariable(int32_t indent, int32_t id, int32_t amount) {
  return {kCmdVariables, indent, {0, id, id, 1, 0, amount, 0}};
}
inline TLineRow SetVariable(int32_t indent, int32_t id, int32_t value) {
  return {kCmdVariables, indent, {0, id, id, 0, 0, value, 0}};
}
inline TLineRow SwitchOn(int32_t indent, int32_t id) {
  return {kCmdSwitches, indent, {0, id, id, 0}};
}
// if variable id <op> value
inline TLineRow IfVariable(int32_t indent, int32_t id, int32_t op, int32_t value) {
  return {kCmdConditionalBranch, indent, {1, id, 0, value, op}};
}
inline TLineRow IfSwitch(int32_t indent, int32_t id, bool on = true) {
  return {kCmdConditionalBranch, indent, {0, id, on ? 0 : 1}};
}
// The line that closes a conditional branch: a code the dispatcher does not hold.
constexpr int32_t kBranchEnd = 22011;

class TFakeMessage : public TMessageStandIn {
 public:
  bool Visible = false;
  bool Closing = false;
  bool FirstCloseStep = false;
  bool ShownBefore = false;
  std::deque<std::string> Queue;
  std::vector<std::string> Lines;
  int Begins = 0;

  bool IsVisible() const override { return Visible; }
  bool IsClosing() const override { return Closing; }
  bool IsAtFirstCloseStep() const override { return FirstCloseStep; }
  bool WasShownBefore() const override { return ShownBefore; }
  void BeginMessage() override {
    ++Begins;
    Visible = true;
    Lines.clear();
  }
  void BeginBattleMessage() override { BeginMessage(); }
  void AddLine(const std::string& text) override { Lines.push_back(text); }
  int LineCount() const override { return static_cast<int>(Lines.size()); }
  // The window as the interpreter sees it once it has closed.
  void Close() override {
    Visible = false;
    Lines.clear();
  }
  int QueuedCount() const override { return static_cast<int>(Queue.size()); }
  std::string TakeQueued() override {
    std::string s = Queue.front();
    Queue.pop_front();
    return s;
  }
  // The choices, their cancel, result and the inn's gold check.
  std::vector<std::string> Choices;
  int32_t Cancel = 0;
  int32_t GoldCheck = -1;
  std::function<void(uint8_t)> Result;
  void AddChoice(const std::string& text) override { Choices.push_back(text); }
  void SetChoiceCancel(int32_t cancel) override { Cancel = cancel; }
  void SetChoiceResult(std::function<void(uint8_t)> result) override { Result = std::move(result); }
  void SetGoldCheck(int32_t price) override { GoldCheck = price; }
  void Release() override {
    Visible = false;
    ShownBefore = false;
    Lines.clear();
  }
};

// The poller as the interpreter sees it: a new latch makes what was pressed merely held, and a
// flush forgets every key.
class TFakeInput : public TInputSeam {
 public:
  uint32_t Held = 0, Pressed = 0;
  int Dir = 0;
  uint32_t State() const override { return Held; }
  uint32_t Trigger() const override { return Pressed; }
  int Direction() const override { return Dir; }
  void Update() override { Pressed = 0; }
  void Flush() override {
    Held = Pressed = 0;
    Dir = 0;
  }
  void Press(TMultiInputButton b) {
    Held |= ButtonBit(b);
    Pressed |= ButtonBit(b);
  }
  void Clear() { Held = Pressed = 0; }
};

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    GameSeams.Message = &Message;
    GameSeams.Input = &Input;
  }
  ~ScriptTest() override { ResetGameSeams(); }

  // A common event of the database, with its trigger and list; the live common events are made
  // again to match.
  void AddCommonEvent(int32_t id, uint8_t trigger, TLcfEventScriptList list, int32_t switchId = 0) {
    TLcfCommonEventItem& e = LcfCommonEvent->GetOrCreateItem(id);
    e.Trigger = trigger;
    e.Script = std::move(list);
    e.SwitchFlag = switchId ? 1 : 0;
    e.SwitchID = switchId ? switchId : 1;
    LcfgCommonEvent->Reset();
  }
  int32_t Var(int32_t id) const { return LcfgSystem->GetVariable(id); }
  // Runs the list in the foreground interpreter for a number of frames.
  void RunForeground(TSharedScript script, int frames = 1) {
    LcfgScripter->PushFrame(std::move(script), 0);
    for (int i = 0; i < frames; ++i) RunMapInterpreter(*LcfgScripter);
  }

  TLcfDataBase Db;
  TLcfgSaveData Save;
  TFakeMessage Message;
  TFakeInput Input;
};

// Runs a statement and expects it to raise the resource string's text.
#define EXPECT_RAISES_STRING(statement, id)                \
  do {                                                     \
    try {                                                  \
      statement;                                           \
      ADD_FAILURE() << "no exception from " #statement;    \
    } catch (const Exception& e) {                         \
      EXPECT_EQ(std::string(e.what()), LoadResString(id)); \
    }                                                      \
  } while (0)
