/*
 * Types a message into its window a little each frame, then takes a choice, a number or a key
 * press and closes. BeginMessage or BeginBattleMessage must come first: both empty the lines and
 * reset the state that AddLine, AddChoice and SetNumberInput then fill. Variable and name codes
 * are expanded when a line is added, while colour, speed and wait codes stay in the text for Type.
 * Update runs down waits, calls Type until the lines are used up, then reads input and ends in
 * Close. The seam passes outside calls on to the window and queue.
 */
#include "scenes/GameMessageWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "game/LGD_Party.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/PartyView.h"

TLcfMessageWindow* LcfMessageWindow = nullptr;
TLcfMessagePool* LcfMessagePool = nullptr;

namespace {

// Four lines of 16 pixels with 8 pixels above and below fill the 80-pixel window.
constexpr int kMaxLines = 4;

uint8_t CurrentScene() {
  return LcfgSystem ? LcfgSystem->SceneId : static_cast<uint8_t>(lsField);
}

// A lead byte that ends the text counts as a single byte, so callers can take two bytes without
// running past the end.
bool IsLead(const std::string& text, size_t at) {
  return at + 1 < text.size() && IsGameLeadByte(static_cast<unsigned char>(text[at]));
}

// One expansion pass: a backslash code whose letter is Code (either case) followed by "[n]"
// becomes Replace(n); "\\" is kept as it is; "\_" becomes a half space when HalfSpace is set.
template <class F>
std::string ExpandPass(const std::string& text, char code, bool halfSpace, F replace) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // Double-byte characters are copied whole, so a second byte equal to a backslash is not taken
    // for the start of a code.
    if (IsLead(text, i)) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\') {
      out += "\\\\";
      i += 2;
    } else if (halfSpace && next == '_') {
      out += '\x01';
      i += 2;
    } else if (std::toupper(static_cast<unsigned char>(next)) == code) {
      size_t pos = i + 2;
      out += replace(ReadBracketNumber(text, pos));
      i = pos;
    } else {
      // Another code keeps its backslash and the letter follows on the next turn, which leaves it
      // for a later pass or for Type.
      out += text[i++];
    }
  }
  return out;
}

// The message seam over the program's window and queue.
class TMessageWindowSeam : public TMessageSeam {
 public:
  TMessageWindowSeam(TLcfMessageWindow& theWindow, TLcfMessagePool& thePool)
      : Window(theWindow), Pool(thePool) {}
  bool IsVisible() const override { return Window.IsVisible(); }
  bool IsClosing() const override { return Window.CloseStep > 0; }
  bool IsAtFirstCloseStep() const override { return Window.CloseStep == 1; }
  bool WasShownBefore() const override { return Window.ShownBefore; }
  void BeginMessage() override { Window.BeginMessage(); }
  void BeginBattleMessage() override { Window.BeginBattleMessage(); }
  void AddLine(const std::string& text) override { Window.AddLine(text); }
  int LineCount() const override { return Window.LineCount(); }
  void Close() override { Window.Close(); }
  int QueuedCount() const override { return Pool.Count(); }
  std::string TakeQueued() override { return Pool.TakeFirst(); }
  void Queue(const std::string& text) override { Pool.Add(text); }
  void AddChoice(const std::string& text) override { Window.AddChoice(text); }
  void SetChoiceCancel(int32_t cancel) override { Window.CancelChoice = cancel; }
  void SetChoiceResult(std::function<void(uint8_t)> result) override {
    Window.Result = std::move(result);
  }
  void SetNumberInput(int32_t digits, int32_t variableId) override {
    Window.SetNumberInput(digits, variableId);
  }
  void SetGoldCheck(int32_t price) override {
    Window.GoldCheck = true;
    Window.Price = price;
  }
  void Release() override { Window.Release(); }

 private:
  // Held by reference, so the window and the queue must outlive the seam.
  TLcfMessageWindow& Window;
  TLcfMessagePool& Pool;
};

}  // namespace

std::string TLcfMessagePool::TakeFirst() {
  std::string text = std::move(Texts.front());
  Texts.pop_front();
  return text;
}

std::unique_ptr<TMessageSeam> MakeMessageSeam(TLcfMessageWindow& window, TLcfMessagePool& pool) {
  return std::make_unique<TMessageWindowSeam>(window, pool);
}

int32_t ReadBracketNumber(const std::string& text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '[') return -1;
  ++pos;
  std::string digits;
  int32_t value = -1;
  // Each longer prefix is parsed again and the last good one wins: "[12a]" gives 12, and
  // "[3000000000]" gives 300000000, the longest prefix that fits 32 bits.
  while (pos < text.size() && text[pos] != ']') {
    digits += text[pos++];
    const char* begin = digits.c_str();
    char* end = nullptr;
    const long long n = std::strtoll(begin, &end, 10);
    const bool whole =
        *end == '\0' && end != begin && !std::isspace(static_cast<unsigned char>(digits[0]));
    if (whole && n >= INT32_MIN && n <= INT32_MAX) value = static_cast<int32_t>(n);
  }
  if (pos < text.size()) ++pos;  // the "]"
  return value;
}

// Variables go first so that they can supply an actor number: with variable 1 holding 3,
// "\N[\V[1]]" becomes "\N[3]" and then the name of actor 3.
std::string ExpandMessageCodes(const std::string& text) {
  const std::string withValues = ExpandPass(text, 'V', true, [](int32_t id) {
    return std::to_string(LcfgSystem ? LcfgSystem->GetVariable(id) : 0);
  });
  return ExpandPass(withValues, 'N', false, [](int32_t id) { return PartyActorName(id); });
}

TLcfMessageWindow::TLcfMessageWindow() {
  if (LcfgSystem) Position = LcfgSystem->MessagePosition;
}

bool TLcfMessageWindow::FaceOnLeft() const {
  return LcfgSystem && LcfgSystem->IsFaceShown() && LcfgSystem->FaceRight == 0;
}

// Call it after BeginMessage, which sets Digits back to 0. The lower bound of 1 matters because
// Digits above 0 is what turns the number input on.
void TLcfMessageWindow::SetNumberInput(int32_t theDigits, int32_t theVariableId) {
  Digits = std::clamp(theDigits, 1, 9);
  VariableId = theVariableId;
}

void TLcfMessageWindow::BeginMessage() {
  if (CurrentScene() != lsField) {
    Position = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    Position = LcfgSystem ? LcfgSystem->MessagePosition : 2;
    if (LcfgSystem && LcfgSystem->MessageAvoidsHero && LcfgParty) {
      const int y = LcfgParty->GetScreenY();
      // From the middle the window moves to the top or bottom, away from the hero. From the top or
      // bottom it moves only when the hero is near: at y 130 it stays where it is, at 112 or less
      // it goes to the bottom, above 151 to the top.
      if (Position == 1)
        Position = y >= 120 ? 0 : 2;
      else if (y <= 112)
        Position = 2;
      else if (y > 151)
        Position = 0;
    }
    // Position 0, 1 or 2 gives a top edge of 0, 80 or 160. The opening is animated for the first
    // message only, until Release clears ShownBefore.
    Setup(0, Position * 80, 320, 80, !ShownBefore);
    ShownBefore = true;
    // This style shows text without a frame. The background copy is emptied too, because Refresh
    // and DrawItemCursor would otherwise paint the frame back.
    if (WindowStyle == 1) {
      Image.FillRect(Image.GetBoundsRect(), 0);
      BackgroundCopy.FillRect(BackgroundCopy.GetBoundsRect(), 0);
    }
  }
  Lines.clear();
  // A number input may have left Columns higher, so Setup may have split the width by it. With one
  // column ColumnWidth is multiplied by 0, and ItemWidth is set anew below.
  Columns = 1;
  // Setup made this the number of visible rows; it must be 0 so that AddChoice can count up and a
  // plain text has no items.
  ItemCount = 0;
  LeftMargin = 14;
  ItemWidth = Width - 28;
  CurrentLine = CharPos = CurrentX = 0;
  TextColor = 0;
  Speed = 1;
  WaitCounter = 0;
  KeyWait = AutoClose = false;
  CancelChoice = 0;
  Result = nullptr;
  NumberValue = Digits = VariableId = 0;
  GoldCheck = false;
  Instant = InstantByKey();
  OpenLogged = false;
}

void TLcfMessageWindow::BeginBattleMessage() {
  Setup(0, 0, 320, 32, false);
  Lines.clear();
  // No choices in a battle text: the strip's one row is not an item.
  ItemCount = 0;
  LeftMargin = 14;
  ItemWidth = Width - 28;
  CurrentLine = CharPos = CurrentX = Position = 0;
  // Speed 0 types like speed 1, since neither adds a wait.
  TextColor = Speed = WaitCounter = 0;
  KeyWait = AutoClose = false;
  CancelChoice = 0;
  Result = nullptr;
  NumberValue = Digits = VariableId = 0;
  GoldCheck = false;
  Instant = false;
  OpenLogged = false;
}

void TLcfMessageWindow::AddLine(const std::string& text) {
  if (Lines.size() >= kMaxLines) return;
  // A first line starting with "\$" brings up the gold window before typing begins. When Type
  // later meets the same code, ShowGoldWindow finds the window up and does nothing.
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGoldWindow();
  Lines.push_back(ExpandMessageCodes(text));
}

void TLcfMessageWindow::AddChoice(const std::string& text) {
  // The first choice fixes where the items start: after two text lines, 2 * 16 + 8 = 40, the same
  // height at which Type draws the third line.
  if (ItemCount == 0) TopMargin = static_cast<int>(Lines.size()) * 16 + 8;
  AddLine("  " + text);
  ++ItemCount;
}

void TLcfMessageWindow::ShowGoldWindow() {
  if (CurrentScene() != lsField) return;
  if (Gold.IsVisible() && Gold.CloseStep == 0) return;
  bool released = false;
  // A close that has only just begun is cancelled, and the window returns without its opening
  // animation. It sits at the right edge, at the bottom when the message is at the top and
  // otherwise at the top.
  if (Gold.CloseStep == 1) {
    Gold.Release();
    released = true;
  }
  Gold.SetupAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, !released);
}

bool TLcfMessageWindow::Close() {
  if (IsVisible() && CloseStep == 0 && PlayLogOpen()) PlayLog("msg close");
  Gold.Close();
  TLcfWindow::Close();
  // Battle texts vanish at once; elsewhere the closing animation runs and Update of the base class
  // releases the window at its end.
  if (CurrentScene() == lsBattle) Release();
  return false;
}

void TLcfMessageWindow::Release() {
  Lines.clear();
  Gold.Release();
  ShownBefore = false;
  TLcfWindow::Release();
}

// In a test play, holding Shift shows text without the typing delay.
bool TLcfMessageWindow::InstantByKey() const {
  return IsTestPlay && GameInput && HasButton(GameInput->State(), ibShift);
}

void TLcfMessageWindow::Update() {
  if (!IsVisible()) return;
  TLcfWindow::Update();
  Gold.Update();
  if (!IsOpen()) return;
  if (!OpenLogged) {
    OpenLogged = true;
    if (PlayLogOpen())
      PlayLog("msg open " + (Lines.empty() ? std::string() : PlayLogText(Lines[0])));
  }
  if (WaitCounter > 0) {
    --WaitCounter;
    return;
  }
  // The press that ends a key wait is still seen below in the same frame, so a "\!" at the very
  // end of a plain message closes it with that one press.
  if (KeyWait) {
    if (!ButtonPressed(ibDecision) && !ButtonPressed(ibCancel)) return;
    KeyWait = false;
  }
  if (!AllTyped()) {
    Type();
    return;
  }
  if (!Active) {
    // Each digit becomes a 6-pixel item in its own 12-pixel column, one row below the text, so the
    // base class moves the cursor between digits with left and right.
    if (Digits > 0) {
      Columns = Digits;
      ItemCount = Digits;
      LeftMargin = FaceOnLeft() ? 92 : 20;
      TopMargin = static_cast<int>(Lines.size()) * 16 + 8;
      ColumnWidth = 12;
      ItemWidth = 6;
      SetActive(true);
    } else if (AutoClose || ButtonPressed(ibDecision) || ButtonPressed(ibCancel)) {
      Close();
    }
    return;
  }
  if (Digits > 0) {
    const bool up = ButtonRepeated(ibUp), down = ButtonRepeated(ibDown);
    if (up || down) {
      char text[16];
      // The number is padded with zeros and one digit is turned without a carry. With three
      // digits, value 7 and the cursor on the middle one, "007" becomes "017" on up and "097" on
      // down, because adding 9 modulo 10 steps back by one.
      std::snprintf(text, sizeof text, "%.*d", Digits, NumberValue);
      char& digit = text[Cursor];
      digit = static_cast<char>('0' + (digit - '0' + (up ? 1 : 9)) % 10);
      NumberValue = std::atoi(text);
      PlaySystemSound(&TLcfgSystem::GetCursorSound);
    }
    if (ButtonPressed(ibDecision)) {
      PlaySystemSound(&TLcfgSystem::GetDecisionSound);
      if (LcfgSystem) LcfgSystem->SetVariable(VariableId, NumberValue);
      Close();
    }
    return;
  }
  if (ItemCount > 0) {
    if (ButtonPressed(ibDecision)) {
      if (GoldCheck && Cursor == 0 && PartyGold() < Price) {
        PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
        return;
      }
      PlaySystemSound(&TLcfgSystem::GetDecisionSound);
      Choose(Cursor);
    } else if (ButtonPressed(ibCancel) && CancelChoice != 0) {
      PlaySystemSound(&TLcfgSystem::GetCancelSound);
      Choose(CancelChoice - 1);
    }
  }
}

// Result runs before Close, so it must not begin another message: the Close that follows would
// shut that one.
void TLcfMessageWindow::Choose(int index) {
  if (PlayLogOpen()) PlayLog("choice " + std::to_string(index));
  if (Result) Result(static_cast<uint8_t>(index));
  Close();
}

// Types from the current place until the frame ends: control codes act, printing steps draw one
// double-byte character or up to two single-byte ones.
void TLcfMessageWindow::Type() {
  while (!AllTyped()) {
    const std::string& line = Lines[CurrentLine];
    int bytes = 0;
    // A backslash that ends the line fails this test and is printed as a plain backslash below.
    if (CharPos + 1 < static_cast<int>(line.size()) && line[CharPos] == '\\' &&
        line[CharPos + 1] != '\\') {
      const char code =
          static_cast<char>(std::toupper(static_cast<unsigned char>(line[CharPos + 1])));
      // Colour and speed codes take no time, and typing goes on in the same frame. A colour
      // outside 0 to 19 is ignored; a speed without a number reads as -1 and is raised to 1.
      if (code == 'C' || code == 'S') {
        size_t pos = CharPos + 2;
        const int32_t n = ReadBracketNumber(line, pos);
        if (code == 'C' && n >= 0 && n < 20) TextColor = n;
        if (code == 'S') Speed = std::clamp(n, 1, 20);
        CharPos = static_cast<int>(pos);
      } else {
        switch (code) {
          case '!':
            KeyWait = true;
            // Restarting the counter makes the blinking arrow begin in its visible half.
            FrameCounter = 0;
            break;
          case '$':
            ShowGoldWindow();
            break;
          case '.':
            // At 60 frames a second this is a quarter of a second, and "\|" below is a whole one.
            // Instant text skips both.
            if (!Instant) WaitCounter = 15;
            break;
          case '|':
            if (!Instant) WaitCounter = 60;
            break;
          case '<':
            Instant = false;
            break;
          case '>':
            Instant = true;
            break;
          case '^':
            AutoClose = true;
            break;
          default:
            break;
        }
        CharPos += 2;
        // Outside instant text a code costs a step of its own. If it was the last thing in the
        // line, the next call finds nothing left to print and moves on to the next line.
        if (!Instant) {
          WaitCounter = std::max(WaitCounter, Speed - 1);
          return;
        }
      }
    } else if (CharPos < static_cast<int>(line.size())) {
      // A printing step.
      std::string text;
      const auto b0 = static_cast<unsigned char>(line[CharPos]);
      const bool hasNext = CharPos + 1 < static_cast<int>(line.size());
      const char b1 = hasNext ? line[CharPos + 1] : '\0';
      if (b0 == '\\') {
        // "\\": one backslash.
        text = "\\";
        bytes = 2;
      } else if (IsLead(line, CharPos)) {
        bytes = 2;
        text = line.substr(CharPos, 2);
      } else {
        // Two single-byte characters go in one step at speed 1 or less. "$" starts a pair at any
        // speed and is never the second half after another character, so "a$$" is typed as "a" and
        // then "$$".
        const bool pair = hasNext && b1 != '\\' &&
                          !IsGameLeadByte(static_cast<unsigned char>(b1)) &&
                          (b1 != '$' || b0 == '$') && (Speed <= 1 || b0 == '$');
        bytes = pair ? 2 : 1;
        text = line.substr(CharPos, bytes);
      }
      // A face on either side leaves the text 226 pixels; on the left it also moves the text.
      const bool faceShown = LcfgSystem && LcfgSystem->IsFaceShown();
      // Text beyond the limit is not drawn but still takes its typing time.
      if (CurrentX <= (faceShown ? 226 : 298))
        DrawText(CurrentX + (FaceOnLeft() ? 80 : 8), CurrentLine * 16 + 8, text, TextColor, true);
      CharPos += bytes;
      // The width is 6 pixels a byte, with exceptions: an escaped backslash takes two bytes but
      // one width, "$$" is 6 wide in all, and a half space is 3. So "a" with a half space advances
      // 12 - 3 = 9.
      CurrentX += 6 * (text == "\\" ? 1 : bytes);
      if (text == "$$") CurrentX -= 6;
      CurrentX -= 3 * static_cast<int>(std::count(text.begin(), text.end(), '\x01'));
    }
    if (CharPos >= static_cast<int>(line.size())) {
      CharPos = CurrentX = 0;
      ++CurrentLine;
      // Instant display from "\>" ends with its line; the held key is asked again for the next
      // one.
      Instant = InstantByKey();
    }
    if (AllTyped()) {
      FinishTyping();
      return;
    }
    if (bytes > 0 && !Instant) {
      // At speed 4 a single-byte step waits 2 frames and a double-byte one 4; at speed 1 the next
      // step comes in the following frame.
      if (Speed >= 2) WaitCounter = std::max(WaitCounter, bytes * Speed / 2);
      return;
    }
  }
}

void TLcfMessageWindow::FinishTyping() {
  FrameCounter = 0;
  if (ItemCount > 0) {
    // With a face shown the items are cut to 220 pixels, and shifted right when the face is on the
    // left.
    if (LcfgSystem && LcfgSystem->IsFaceShown()) {
      ItemWidth = Width - 100;
      LeftMargin = FaceOnLeft() ? 86 : 14;
    }
    SetActive(true);
  }
  // One frame passes before Update reads a closing or choosing key.
  WaitCounter = 1;
}

void TLcfMessageWindow::Draw() {
  if (!IsVisible()) return;
  // The digits go into Contents and then through DrawItemCursor into Image, so this must come
  // before the base class puts Image on the screen. CurrentLine is now the line count, which
  // places them just below the text.
  if (Active && Digits > 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", Digits, NumberValue);
    for (int i = 0; i < Digits; ++i) {
      Contents.FillRect(GetItemRect(i), 0);
      SystemGraphic().DrawText(Contents, LeftMargin + 12 * i, CurrentLine * 16 + 8,
                               std::string(1, text[i]), 0);
      DrawItemCursor(i, i == Cursor);
    }
  }
  TLcfWindow::Draw();
  if (IsOpen() && GameDraw) {
    TCirrelBoard& board = *GameDraw->Board();
    if (LcfgSystem && LcfgSystem->IsFaceShown()) {
      TCirrelSheet& face = LcfgSystem->FaceSheet;
      board.Draw(X + (LcfgSystem->FaceRight == 0 ? 16 : 256), Y + 16, face, face.GetBoundsRect());
    }
    // The arrow blinks, 20 frames on and 20 off, while a plain key press is awaited. Choices,
    // number inputs and messages that close themselves have none.
    if (!Active && Digits == 0 && (FrameCounter / 20) % 2 == 0 && (KeyWait || AllTyped()) &&
        !AutoClose)
      SystemGraphic().DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
  }
  Gold.Draw();
}
