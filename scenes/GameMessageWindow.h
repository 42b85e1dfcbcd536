#pragma once
// The message window and the message queue. The window shows up to four lines typed out
// character by character with their control codes (colour, speed, waits, key waits, the gold
// window, instant display), followed by choices or a number input, with the message face beside
// the text. Texts made while a message shows wait in the queue, which the interpreter feeds into
// the window.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/GameWindows.h"

class TMessageSeam;

class TLcfMessagePool {
 public:
  int Count() const { return static_cast<int>(Texts.size()); }
  void Clear() { Texts.clear(); }
  void Add(const std::string& text) { Texts.push_back(text); }
  // The first text, removed; the queue must not be empty.
  std::string TakeFirst();

 private:
  std::deque<std::string> Texts;
};

class TLcfMessageWindow : public TLcfWindow {
 public:
  TLcfMessageWindow();

  // A new message: laid out where the system state puts it, emptied, typing from the start.
  void BeginMessage();
  // A 320x32 strip at the top for battle texts, at once.
  void BeginBattleMessage();
  // A line with its "\V[n]" and "\N[n]" codes expanded; nothing once four lines are held.
  void AddLine(const std::string& text);
  // A choice below the lines.
  void AddChoice(const std::string& text);
  int LineCount() const { return static_cast<int>(Lines.size()); }
  void ShowGoldWindow();

  bool Close() override;
  void Release() override;
  void Update() override;
  void Draw() override;

  // Digits from event data are held to 1..9, so the number fits 32 bits.
  void SetNumberInput(int32_t theDigits, int32_t theVariableId);

  TLcfGoldWindow Gold;
  std::vector<std::string> Lines;
  int CurrentLine = 0, CharPos = 0, CurrentX = 0;
  int Position = 2;
  int TextColor = 0, Speed = 1, WaitCounter = 0;
  bool KeyWait = false, AutoClose = false;
  // 0: cancel not allowed; n: cancel selects choice n - 1.
  int32_t CancelChoice = 0;
  // Receives the chosen index when the window closes on a choice.
  std::function<void(uint8_t)> Result;
  int32_t NumberValue = 0, Digits = 0, VariableId = 0;
  // The inn's choice: the first choice is refused while the party's gold is below the price.
  bool GoldCheck = false;
  int32_t Price = 0;
  bool ShownBefore = false;

 private:
  bool FaceOnLeft() const;
  bool AllTyped() const { return CurrentLine >= static_cast<int>(Lines.size()); }
  // Types until the frame ends; the typing algorithm of the window.
  void Type();
  bool InstantByKey() const;
  void FinishTyping();
  void Choose(int index);

  bool Instant = false;
  // The play log has been told of this message's opening.
  bool OpenLogged = false;
};

// The one message window and queue of the program, while it runs.
extern TLcfMessageWindow* LcfMessageWindow;
extern TLcfMessagePool* LcfMessagePool;

// The seam through which the interpreter fills the window and reads the queue.
std::unique_ptr<TMessageSeam> MakeMessageSeam(TLcfMessageWindow& window, TLcfMessagePool& pool);

// "\V[n]" (then "\N[n]") expanded in a line of text; "\\" stays, "\_" becomes a half space.
std::string ExpandMessageCodes(const std::string& text);
// The number of a "[n]" at Pos: the last prefix up to "]" or the end that parses as an integer,
// -1 without "[" or such a prefix. Pos moves past what was read.
int32_t ReadBracketNumber(const std::string& text, size_t& pos);
