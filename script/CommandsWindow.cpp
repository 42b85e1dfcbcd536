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

constexpr const char* kWindowWords =
    "ACTIVATEMAXIMIZEICONIZENORMALPOSITIONTOPCLOSENDHIDESETTEXTRCLICKFLASH";

enum {
  kActivate = 1,
  kMaximize = 9,
  kIconize = 17,
  kNormal = 24,
  kPosition = 30,
  kOnTop = 36,
  kClose = 41,
  kSend = 44,
  kHide = 48,
  kSetText = 52,
  kRClick = 59,
  kClick = 60,
  kFlash = 65,
};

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

// The key symbol of a virtual-key code, 0 for a code without one.
unsigned long VirtualKeySym(int Code) {
  if (Code >= 112 && Code <= 135) return 0xFFBE + static_cast<unsigned long>(Code - 112);  // F1-F24
  switch (Code) {
    case 8:
      return 0xFF08;  // backspace
    case 9:
      return 0xFF09;  // tab
    case 12:
      return 0xFF0B;  // clear
    case 13:
      return 0xFF0D;  // enter
    case 16:
      return kKeyShift;
    case 17:
      return kKeyControl;
    case 18:
      return kKeyAlt;
    case 19:
      return 0xFF13;  // pause
    case 20:
      return 0xFFE5;  // caps lock
    case 27:
      return 0xFF1B;  // escape
    case 144:
      return kKeyNumLock;
    case 145:
      return 0xFF14;  // scroll lock
    case 160:
      return 0xFFE1;  // left and right SHIFT, CTRL and ALT
    case 161:
      return 0xFFE2;
    case 162:
      return 0xFFE3;
    case 163:
      return 0xFFE4;
    case 164:
      return 0xFFE9;
    case 165:
      return 0xFFEA;
    case 166:
      return 0x1008FF26;  // browser back, forward, refresh, stop, search, favourites, home
    case 167:
      return 0x1008FF27;
    case 168:
      return 0x1008FF29;
    case 169:
      return 0x1008FF28;
    case 170:
      return 0x1008FF1B;
    case 171:
      return 0x1008FF30;
    case 172:
      return 0x1008FF18;
    case 173:
      return 0x1008FF12;  // mute, volume down, volume up
    case 174:
      return 0x1008FF11;
    case 175:
      return 0x1008FF13;
    case 176:
      return 0x1008FF17;  // next, previous, stop, play
    case 177:
      return 0x1008FF16;
    case 178:
      return 0x1008FF15;
    case 179:
      return 0x1008FF14;
    case 180:
      return 0x1008FF19;  // mail
    case 186:
      return ';';
    case 187:
      return '=';
    case 188:
      return ',';
    case 189:
      return '-';
    case 190:
      return '.';
    case 191:
      return '/';
    case 192:
      return '`';
    case 219:
      return '[';
    case 220:
      return '\\';
    case 221:
      return ']';
    case 222:
      return '\'';
    case 226:
      return '<';
    default:
      return 0;
  }
}

void PressAndRelease(unsigned long KeySym) {
  if (KeySym == 0) return;
  InjectKey(KeySym, true);
  InjectKey(KeySym, false);
  FlushWindowSystem();
}

// The window a window spec names, or 0: "#" + class name, "%" + decimal handle, "~" + element of
// the current dialog with a window of its own, otherwise a title.
TWindowHandle FindWindowSpec(const std::string& Spec) {
  if (!WindowSystemAvailable() || Spec.empty()) return 0;
  const std::string rest = Spec.substr(1);
  switch (Spec[0]) {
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
        if (WindowTitle(w) == Spec) return w;
      return 0;
  }
}

std::string HandleText(TWindowHandle Window) {
  return "%" + IntToVarText(static_cast<long long>(Window));
}

// WINDOW SEND: the keystroke text typed into the window, one key every OPTION SKDELAY ms.
void SendKeys(TWindowHandle Window, const std::string& Keys) {
  Engine.OkFlag = Window != 0;
  if (Window == 0 || Keys.empty()) return;
  ActivateWindow(Window);
  FlushWindowSystem();
  if (!CanInjectInput()) {
    Engine.OkFlag = false;
    return;
  }
  // Modifiers pressed by escape pairs and not yet released.
  bool shift = false, control = false, alt = false;
  auto typeCharacter = [&](unsigned char Character) {
    const unsigned long keySym = KeySymOfCharacter(Character);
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
  for (size_t i = 0; i < Keys.size(); ++i) {
    Delay(Engine.Settings.SendKeysDelay);
    const auto c = static_cast<unsigned char>(Keys[i]);
    if (c != 0x7F) {
      if (c >= 32)
        typeCharacter(c);
      else
        PressAndRelease(VirtualKeySym(c));
      continue;
    }
    if (i + 1 >= Keys.size()) break;  // an escape without its code at the end: nothing
    const auto code = static_cast<unsigned char>(Keys[++i]);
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
void ClickWindow(TWindowHandle Window, int X, int Y, int Button) {
  if (Window == 0) return;
  ActivateWindow(Window);
  TWindowRect rect;
  if (!WindowRect(Window, rect) || !CanInjectInput()) return;
  InjectPointerMove(rect.Left + X, rect.Top + Y);
  FlushWindowSystem();
  Delay(80);
  InjectButton(Button, true);
  FlushWindowSystem();
  Delay(40);
  InjectButton(Button, false);
  FlushWindowSystem();
}

void FlashWindow(TWindowHandle Window, int Count, int Interval) {
  if (Window == 0) return;
  for (int i = 0; i < Count && !Engine.StopFlag; ++i) {
    if (i > 0) Delay(Interval);
    SetWindowAttention(Window, true);
    FlushWindowSystem();
    Delay(Interval);
    SetWindowAttention(Window, false);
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
std::string NoDisplay(std::string Result = {}) {
  Engine.OkFlag = false;
  return Result;
}

}  // namespace

void CmdWindow() {
  const std::string word = NextParameter();
  const int sub = FindKeyword(word, kWindowWords);
  if (sub == -1) return;
  switch (sub) {
    case kActivate:
    case kMaximize:
    case kIconize:
    case kNormal:
    case kPosition:
    case kOnTop:
    case kClose:
    case kSend:
    case kHide:
    case kSetText:
    case kRClick:
    case kClick:
    case kFlash:
      break;
    default:
      ScriptError(14);
      return;
  }
  const std::string spec = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  int numbers[4] = {-1, -1, -1, -1};
  std::string text;
  switch (sub) {
    case kPosition:
      for (int& n : numbers) n = ParamToIntDef(NextParameter(), -1);
      break;
    case kSend:
      text = RequiredParameter();
      break;
    case kSetText:
      text = NextParameter();
      break;
    case kRClick:
    case kClick:
      numbers[0] = RequiredInteger();
      numbers[1] = RequiredInteger();
      break;
    case kFlash:
      numbers[0] = std::clamp(ParamToIntDef(NextParameter(), 1), 0, 100000);
      numbers[1] = std::clamp(ParamToIntDef(NextParameter(), 500), 0, 3600000);
      break;
  }
  if (Engine.ErrorCode != 0) return;
  if (!WindowSystemAvailable()) {
    Engine.OkFlag = false;
    return;
  }
  const TWindowHandle window = FindWindowSpec(spec);
  switch (sub) {
    case kActivate:
      if (window) ActivateWindow(window);
      Engine.OkFlag = window != 0;
      break;
    case kMaximize:
    case kIconize:
    case kNormal:
    case kHide:
      if (window)
        ShowWindowState(window, sub == kMaximize  ? 3
                                : sub == kIconize ? 2
                                : sub == kNormal  ? 1
                                                  : 0);
      Engine.OkFlag = window != 0;
      break;
    case kPosition:
      // The parameters are top, left, width, height.
      if (window) MoveWindow(window, numbers[1], numbers[0], numbers[2], numbers[3]);
      Engine.OkFlag = window != 0;
      break;
    case kOnTop:
      if (window) SetWindowOnTop(window);
      break;
    case kClose:
      if (window) CloseWindow(window);
      break;
    case kSend:
      SendKeys(window, text);
      break;
    case kSetText:
      if (window) SetWindowTitle(window, text);
      break;
    case kRClick:
    case kClick:
      ClickWindow(window, numbers[0], numbers[1], sub == kRClick ? 3 : 1);
      break;
    case kFlash:
      FlashWindow(window, numbers[0], numbers[1]);
      break;
  }
  FlushWindowSystem();
}

void ListWindows(TListRef& List, const std::string& Letters) {
  List.SetItems({});
  if (!WindowSystemAvailable()) {
    Engine.OkFlag = false;
    return;
  }
  std::vector<std::string> items;
  const std::string letters = UpperCase(Letters);
  for (TWindowHandle w : TopLevelWindows()) {
    TFieldList fields;
    for (char c : letters) {
      if (c == 'C') fields.Add("#" + WindowClass(w));
      if (c == 'I') fields.Add(HandleText(w));
      if (c == 'N') fields.Add(WindowTitle(w));
    }
    items.push_back(fields.Text());
  }
  List.SetItems(std::move(items));
  List.SetIndex(0);
}

std::string FnWinexists() {
  const std::string spec = NextArgument();
  const std::string child = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  TWindowHandle w = FindWindowSpec(spec);
  if (w && !child.empty()) w = ChildWithTitle(w, child);
  return w ? HandleText(w) : std::string();
}

std::string FnWinpos() {
  const std::string spec = NextArgument();
  const std::string letters = UpperCase(NextArgument());
  if (letters.find_first_not_of("LTWHS") != std::string::npos) {
    ScriptError(13);
    return {};
  }
  if (!WindowSystemAvailable()) return NoDisplay();
  const TWindowHandle w = FindWindowSpec(spec);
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
  const std::string spec = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  return WindowTitle(FindWindowSpec(spec));
}

std::string FnWinclass() {
  const std::string spec = NextArgument();
  if (!WindowSystemAvailable()) return NoDisplay();
  return WindowClass(FindWindowSpec(spec));
}

std::string FnWindow() {
  const std::string spec = NextArgument();
  const std::string word = UpperCase(NextArgument());
  static const std::pair<const char*, TWindowRelation> kRelations[] = {
      {"CHILD", TWindowRelation::Child}, {"OWNER", TWindowRelation::Owner},
      {"FIRST", TWindowRelation::First}, {"LAST", TWindowRelation::Last},
      {"PREV", TWindowRelation::Prev},   {"NEXT", TWindowRelation::Next},
  };
  for (const auto& [name, relation] : kRelations) {
    if (word != name) continue;
    if (!WindowSystemAvailable()) return NoDisplay("%0");
    return HandleText(RelatedWindow(FindWindowSpec(spec), relation));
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
  NextArgument();  // window spec
  NextArgument();  // message
  NextArgument();  // wparam
  const std::string lparam = NextArgument();
  Engine.OkFlag = false;
  const std::string buffer =
      IntToVarText(static_cast<long long>(reinterpret_cast<uintptr_t>(ScriptTextBuffer())));
  if (lparam == buffer) return std::string(ScriptTextBuffer(), strnlen(ScriptTextBuffer(), 256));
  return "0";
}
