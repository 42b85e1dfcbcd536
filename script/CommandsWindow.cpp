// WINDOW, LIST WINLIST and the functions on the windows of other programs: WINEXISTS, WINPOS,
// WINACTIVE, WINTEXT, WINCLASS, WINDOW, WINATPOINT and SENDMSG. Where no display exists the
// commands and functions clear the OK flag and find no window.
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "script/Commands.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptUtils.h"
#include "script/ScriptWindows.h"

namespace {

// Key symbols of the keys the keystroke text names.
enum : unsigned long {
  kKeyShift = 0xFFE1,
  kKeyControl = 0xFFE3,
  kKeyAlt = 0xFFE9,
  kKeyNumLock = 0xFF7F,
  kKeyLevel3 = 0xFE03,  // the third-level shift (AltGr)
  kKeyDelete = 0xFFFF,
};

// The escape codes 232-241 of @KEY: HOME, END, UP, DOWN, LEFT, RIGHT, PGUP, PGDN, INS, DEL.
constexpr unsigned long kNamedKeys[10] = {0xFF50, 0xFF57, 0xFF52, 0xFF54, 0xFF51,
                                          0xFF53, 0xFF55, 0xFF56, 0xFF63, 0xFFFF};

// The key symbols of virtual-key codes, by code (F1-F24 are reckoned apart).
struct TVirtualKey {
  int Code;
  unsigned long KeySym;
};

constexpr TVirtualKey kVirtualKeys[] = {
    {8, 0xFF08},   // backspace
    {9, 0xFF09},   // tab
    {12, 0xFF0B},  // clear
    {13, 0xFF0D},  // enter
    {16, kKeyShift},
    {17, kKeyControl},
    {18, kKeyAlt},
    {19, 0xFF13},  // pause
    {20, 0xFFE5},  // caps lock
    {27, 0xFF1B},  // escape
    {144, kKeyNumLock},
    {145, 0xFF14},  // scroll lock
    {160, 0xFFE1},  // left and right SHIFT, CTRL and ALT
    {161, 0xFFE2},
    {162, 0xFFE3},
    {163, 0xFFE4},
    {164, 0xFFE9},
    {165, 0xFFEA},
    {166, 0x1008FF26},  // browser back, forward, refresh, stop, search,
                        // favourites, home
    {167, 0x1008FF27},
    {168, 0x1008FF29},
    {169, 0x1008FF28},
    {170, 0x1008FF1B},
    {171, 0x1008FF30},
    {172, 0x1008FF18},
    {173, 0x1008FF12},  // mute, volume down, volume up
    {174, 0x1008FF11},
    {175, 0x1008FF13},
    {176, 0x1008FF17},  // next, previous, stop, play
    {177, 0x1008FF16},
    {178, 0x1008FF15},
    {179, 0x1008FF14},
    {180, 0x1008FF19},  // mail
    {186, ';'},
    {187, '='},
    {188, ','},
    {189, '-'},
    {190, '.'},
    {191, '/'},
    {192, '`'},
    {219, '['},
    {220, '\\'},
    {221, ']'},
    {222, '\''},
    {226, '<'},
};
static_assert(std::is_sorted(std::begin(kVirtualKeys), std::end(kVirtualKeys),
                             [](const TVirtualKey& a, const TVirtualKey& b) {
                               return a.Code < b.Code;
                             }));

// The key symbol of a virtual-key code, 0 for a code without one.
unsigned long VirtualKeySym(int code) {
  if (code >= 112 && code <= 135) return 0xFFBE + static_cast<unsigned long>(code - 112);  // F1-F24
  const auto* key = std::lower_bound(std::begin(kVirtualKeys), std::end(kVirtualKeys), code,
                                     [](const TVirtualKey& k, int c) { return k.Code < c; });
  return key != std::end(kVirtualKeys) && key->Code == code ? key->KeySym : 0;
}

void PressAndRelease(unsigned long keySym) {
  if (keySym == 0) return;
  InjectKey(keySym, true);
  InjectKey(keySym, false);
  FlushWindowSystem();
}

// The window a target names, or 0: "#" + class name, "%" + decimal handle, "~" + element of
// the current dialog with a window of its own, otherwise a title.
TWindowHandle FindTargetWindow(const std::string& target) {
  if (!WindowSystemAvailable() || target.empty()) return 0;
  const std::string rest = target.substr(1);
  switch (target[0]) {
    case '#':
      for (TWindowHandle w : TopLevelWindows())
        if (SameText(WindowClass(w), rest)) return w;
      return 0;
    case '%': {
      const auto number = ParseWholeNumber(rest);
      if (!number || *number <= 0) return 0;
      const auto w = static_cast<TWindowHandle>(*number);
      return WindowExists(w) ? w : 0;
    }
    case '~': {
      if (!DialogExists() || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
      QWidget* element = Engine.Dialogs->ElementWidget(rest);
      return element ? static_cast<TWindowHandle>(element->internalWinId()) : 0;
    }
    default:
      for (TWindowHandle w : TopLevelWindows())
        if (WindowTitle(w) == target) return w;
      return 0;
  }
}

std::string HandleText(TWindowHandle window) {
  return "%" + IntToVarText(static_cast<long long>(window));
}

// WINDOW SEND: the keystroke text typed into the window, one key every OPTION SKDELAY ms.
void SendKeys(TWindowHandle window, const std::string& keys) {
  Engine.OkFlag = window != 0;
  if (window == 0 || keys.empty()) return;
  ActivateWindow(window);
  FlushWindowSystem();
  if (!CanInjectInput()) {
    Engine.OkFlag = false;
    return;
  }
  // Modifiers pressed by escape pairs and not yet released.
  bool shift = false, control = false, alt = false;
  auto typeCharacter = [&](unsigned char character) {
    const unsigned long keySym = KeySymOfCharacter(character);
    const int level = keySym ? KeyLevelOf(keySym) : -1;
    if (level < 0) return;  // no key of the keyboard gives it
    const bool own = !(shift || control || alt);
    const bool needShift = own && (level & 1);
    const bool needLevel3 = own && (level & 2);
    if (needShift) InjectKey(kKeyShift, true);
    if (needLevel3) InjectKey(kKeyLevel3, true);
    InjectKey(keySym, true);
    InjectKey(keySym, false);
    if (needLevel3) InjectKey(kKeyLevel3, false);
    if (needShift) InjectKey(kKeyShift, false);
    FlushWindowSystem();
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    Delay(Engine.Settings.SendKeysDelay);
    const auto c = static_cast<unsigned char>(keys[i]);
    if (c != 0x7F) {
      if (c >= 32)
        typeCharacter(c);
      else
        PressAndRelease(VirtualKeySym(c));
      continue;
    }
    if (i + 1 >= keys.size()) break;  // an escape without its code at the end: nothing
    const auto code = static_cast<unsigned char>(keys[++i]);
    switch (code) {
      case 0xF8:
      case 0xF9:
        shift = code == 0xF8;
        InjectKey(kKeyShift, shift);
        break;
      case 0xFA:
      case 0xFB:
        control = code == 0xFA;
        InjectKey(kKeyControl, control);
        break;
      case 0xFC:
      case 0xFD:
        alt = code == 0xFC;
        InjectKey(kKeyAlt, alt);
        break;
      case 0xFE:
      case 0xFF:
        InjectKey(kKeyNumLock, code == 0xFE);
        break;
      case 0x7F:
        PressAndRelease(kKeyDelete);
        break;
      default:
        if (code >= 232 && code <= 241)
          PressAndRelease(kNamedKeys[code - 232]);
        else if (code >= 112 && code <= 231)
          PressAndRelease(VirtualKeySym(code));
        else if (code >= 32)
          typeCharacter(code);
        else
          PressAndRelease(VirtualKeySym(code));
    }
    FlushWindowSystem();
  }
}

// WINDOW CLICK and RCLICK: a press of the button at a point relative to the window's corner.
void ClickWindow(TWindowHandle window, int x, int y, int button) {
  if (window == 0) return;
  ActivateWindow(window);
  TWindowRect rect;
  if (!WindowRect(window, rect) || !CanInjectInput()) return;
  InjectPointerMove(rect.Left + x, rect.Top + y);
  FlushWindowSystem();
  Delay(80);
  InjectButton(button, true);
  FlushWindowSystem();
  Delay(40);
  InjectButton(button, false);
  FlushWindowSystem();
}

void FlashWindow(TWindowHandle window, int count, int interval) {
  if (window == 0) return;
  for (int i = 0; i < count && !Engine.StopFlag; ++i) {
    if (i > 0) Delay(interval);
    SetWindowAttention(window, true);
    FlushWindowSystem();
    Delay(interval);
    SetWindowAttention(window, false);
    FlushWindowSystem();
  }
}

// An integer parameter that must be given.
int RequiredInteger() {
  const std::string text = RequiredParameter();
  if (Engine.ErrorCode != 0) return 0;
  const int value = StrToIntCode(text);
  if (value == kBadInteger) ScriptError(14);
  return value;
}

// The window functions answer this way where no display exists.
std::string NoDisplay(std::string result = {}) {
  Engine.OkFlag = false;
  return result;
}

// WINDOW: a sub-command reads what it needs beyond the window (the parameters are read before
// any window is looked for), then does its work on the window, which is 0 when none was found.
struct TWindowArgs {
  int Numbers[4] = {-1, -1, -1, -1};
  std::string Text;
};

void NoArguments(TWindowArgs&) {}

void ReadBounds(TWindowArgs& args) {
  for (int& n : args.Numbers) n = ParamToIntDef(NextParameter(), -1);
}

void ReadKeys(TWindowArgs& args) {
  args.Text = RequiredParameter();
}

void ReadTitle(TWindowArgs& args) {
  args.Text = NextParameter();
}

void ReadPoint(TWindowArgs& args) {
  args.Numbers[0] = RequiredInteger();
  args.Numbers[1] = RequiredInteger();
}

void ReadFlashes(TWindowArgs& args) {
  args.Numbers[0] = std::clamp(ParamToIntDef(NextParameter(), 1), 0, 100000);
  args.Numbers[1] = std::clamp(ParamToIntDef(NextParameter(), 500), 0, 3600000);
}

void Activate(TWindowHandle window, const TWindowArgs&) {
  if (window) ActivateWindow(window);
  Engine.OkFlag = window != 0;
}

template <int State>  // 3 maximized, 2 iconized, 1 normal, 0 hidden
void ShowAs(TWindowHandle window, const TWindowArgs&) {
  if (window) ShowWindowState(window, State);
  Engine.OkFlag = window != 0;
}

void Position(TWindowHandle window, const TWindowArgs& args) {
  // The parameters are top, left, width, height.
  const int* n = args.Numbers;
  if (window) MoveWindow(window, n[1], n[0], n[2], n[3]);
  Engine.OkFlag = window != 0;
}

void OnTop(TWindowHandle window, const TWindowArgs&) {
  if (window) SetWindowOnTop(window);
}

void Close(TWindowHandle window, const TWindowArgs&) {
  if (window) CloseWindow(window);
}

void Send(TWindowHandle window, const TWindowArgs& args) {
  SendKeys(window, args.Text);
}

void SetText(TWindowHandle window, const TWindowArgs& args) {
  if (window) SetWindowTitle(window, args.Text);
}

template <int Button>  // 1 left, 3 right
void Click(TWindowHandle window, const TWindowArgs& args) {
  ClickWindow(window, args.Numbers[0], args.Numbers[1], Button);
}

void Flash(TWindowHandle window, const TWindowArgs& args) {
  FlashWindow(window, args.Numbers[0], args.Numbers[1]);
}

struct TWindowCommand {
  const char* Word;
  void (*Read)(TWindowArgs& args);
  void (*Run)(TWindowHandle window, const TWindowArgs& args);
};

// "CLICK" is first found inside "RCLICK", and its row is selected there.
constexpr TWindowCommand kWindowRows[] = {
    {"ACTIVATE", NoArguments, Activate}, {"MAXIMIZE", NoArguments, ShowAs<3>},
    {"ICONIZE", NoArguments, ShowAs<2>}, {"NORMAL", NoArguments, ShowAs<1>},
    {"POSITION", ReadBounds, Position},  {"ONTOP", NoArguments, OnTop},
    {"CLOSE", NoArguments, Close},       {"SEND", ReadKeys, Send},
    {"HIDE", NoArguments, ShowAs<0>},    {"SETTEXT", ReadTitle, SetText},
    {"RCLICK", ReadPoint, Click<3>},     {"CLICK", ReadPoint, Click<1>},
    {"FLASH", ReadFlashes, Flash},
};
constexpr auto kWindowCommands = KeywordTable(
    "ACTIVATEMAXIMIZEICONIZENORMALPOSITIONTOPCLOSENDHIDESETTEXTRCLICKFLASH", kWindowRows);

}  // namespace

void CmdWindow() {
  const TWindowCommand* command = ReadSubCommand(kWindowCommands);
  if (!command) return;
  const std::string target = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  TWindowArgs args;
  command->Read(args);
  if (Engine.ErrorCode != 0) return;
  if (!WindowSystemAvailable()) {
    Engine.OkFlag = false;
    return;
  }
  command->Run(FindTargetWindow(target), args);
  FlushWindowSystem();
}

void ListWindows(TListRef& list, const std::string& letterText) {
  list.SetItems({});
  if (!WindowSystemAvailable()) {
    Engine.OkFlag = false;
    return;
  }
  std::vector<std::string> items;
  const std::string letters = UpperCase(letterText);
  for (TWindowHandle w : TopLevelWindows()) {
    TFieldList fields;
    for (char c : letters) {
      if (c == 'C') fields.Add("#" + WindowClass(w));
      if (c == 'I') fields.Add(HandleText(w));
      if (c == 'N') fields.Add(WindowTitle(w));
    }
    items.push_back(fields.Text());
  }
  list.SetItems(std::move(items));
  list.SetIndex(0);
}

std::string FnWinexists() {
  const std::string target = NextArgument();
  const std::string child = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  TWindowHandle w = FindTargetWindow(target);
  if (w && !child.empty()) w = ChildWithTitle(w, child);
  return w ? HandleText(w) : std::string();
}

std::string FnWinpos() {
  const std::string target = NextArgument();
  const std::string letters = UpperCase(NextArgument());
  if (letters.find_first_not_of("LTWHS") != std::string::npos) {
    ScriptError(13);
    return {};
  }
  if (!WindowSystemAvailable()) return NoDisplay();
  const TWindowHandle w = FindTargetWindow(target);
  TWindowRect rect;
  Engine.OkFlag = w != 0 && WindowRect(w, rect);
  if (!Engine.OkFlag) return {};
  TFieldList fields;
  for (char c : letters) {
    switch (c) {
      case 'L':
        fields.Add(rect.Left);
        break;
      case 'T':
        fields.Add(rect.Top);
        break;
      case 'W':
        fields.Add(rect.Width);
        break;
      case 'H':
        fields.Add(rect.Height);
        break;
      case 'S':
        fields.Add(WindowShowState(w));
        break;
    }
  }
  return fields.Text();
}

std::string FnWinactive() {
  const std::string letters = UpperCase(ArgumentOrDefault("N"));
  if (!WindowSystemAvailable()) return NoDisplay();
  const TWindowHandle w = ActiveWindow();
  TFieldList fields;
  for (char c : letters) {
    if (c == 'C') fields.Add("#" + WindowClass(w));
    if (c == 'I') fields.Add(HandleText(w));
    if (c == 'N') fields.Add(WindowTitle(w));
  }
  return fields.Text();
}

std::string FnWintext() {
  const std::string target = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  return WindowTitle(FindTargetWindow(target));
}

std::string FnWinclass() {
  const std::string target = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  return WindowClass(FindTargetWindow(target));
}

std::string FnWindow() {
  const std::string target = NextArgument();
  const std::string word = UpperCase(NextArgument());
  static const std::pair<const char*, TWindowRelation> kRelations[] = {
      {"CHILD", TWindowRelation::Child}, {"OWNER", TWindowRelation::Owner},
      {"FIRST", TWindowRelation::First}, {"LAST", TWindowRelation::Last},
      {"PREV", TWindowRelation::Prev},   {"NEXT", TWindowRelation::Next},
  };
  for (const auto& [name, relation] : kRelations) {
    if (word != name) continue;
    if (!WindowSystemAvailable()) return NoDisplay("%0");
    return HandleText(RelatedWindow(FindTargetWindow(target), relation));
  }
  ScriptError(13);
  return {};
}

std::string FnWinatpoint() {
  const int x = IntegerArgument();
  const int y = IntegerArgument();
  if (y == kBadInteger) {
    ScriptError(13);
    return {};
  }
  if (!WindowSystemAvailable()) return NoDisplay("%0");
  Engine.OkFlag = true;
  return HandleText(WindowAtPoint(x, y));
}

// SENDMSG: window messages exist only on the platform the scripts were written for; no window
// receives one here. The call answers as a message to no window does: 0, or the runtime's text
// buffer as it is when that was passed as lparam.
std::string FnSendmsg() {
  NextArgument();  // the window
  NextArgument();  // message
  NextArgument();  // wparam
  const std::string lparam = NextArgument();
  Engine.OkFlag = false;
  const std::string buffer =
      IntToVarText(static_cast<long long>(reinterpret_cast<uintptr_t>(ScriptTextBuffer())));
  if (lparam == buffer) return std::string(ScriptTextBuffer(), strnlen(ScriptTextBuffer(), 256));
  return "0";
}
