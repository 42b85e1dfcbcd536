// OPTION: the run-wide settings.
#include <sys/resource.h>

#include <algorithm>

#include "script/Commands.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// Words of exactly five letters, where a word's place is its bit in FontDialogFlags: ANSIO is bit
// 0, FIXED bit 3. A word inserted in the middle would shift the bits behind it, and the two
// constants below with them.
constexpr const char* kFontDialogFlags =
    "ANSIOTRUETDEFAUFIXEDFORCENOFACNOOEMNOSIMNOSIZNOSTYNOVECSHOWHWYSIWLIMITSCALA";
constexpr int kExtendedFontResult = 2;  // flag 2, also what DEFAU keeps
// The place of LIMIT in the list above.
constexpr int kLimitFlag = 13;

// The process priority for a priority class, as a nice value.
void ApplyPriority(int priorityClass) {
  if (Engine.Sandboxed) return;
  const int nice = priorityClass == 64    ? 19
                   : priorityClass == 128 ? -10
                   : priorityClass == 256 ? -20
                                          : 0;
  // Process 0 means the calling process, so this changes the script's own priority.
  setpriority(PRIO_PROCESS, 0, nice);  // without the privilege to raise it, it stays as it was
}

// OPTION COLORDLG word: a display mode, a custom-colour mode, or (STANDARD) both back to their
// defaults; null leaves that mode as it is.
struct TColorDialogWord {
  const char* Word;
  const char* Display;
  const char* Custom;
};

constexpr TColorDialogWord kColorDialogRows[] = {
    {"STANDARD", "NORMAL", "AUTO"},    {"AUTO", nullptr, "AUTO"},
    {"NOCUSTOM", nullptr, "NOCUSTOM"}, {"CUSTOM", nullptr, "CUSTOM"},
    {"NORMAL", "NORMAL", nullptr},     {"HEXONLY", "HEXONLY", nullptr},
    {"RGBONLY", "RGBONLY", nullptr},   {"WEBONLY", "WEBONLY", nullptr},
};
// CUSTOM is found as the tail of NOCUSTOM and so is not spelled out again.
constexpr auto kColorDialogWords =
    KeywordTable("STANDARDAUTONOCUSTOMNORMALHEXONLYRGBONLYWEBONLY", kColorDialogRows);

void ColorDialogOption() {
  const TColorDialogWord* row = kColorDialogWords.Find(ParameterOrDefault("STANDARD"));
  if (!row) {
    ScriptError(14);
    return;
  }
  TScriptSettings& s = Engine.Settings;
  // The two modes are set independently: HEXONLY changes the display and keeps the custom-colour
  // mode, while STANDARD, also used when no word is given, resets both.
  if (row->Display) s.ColorDialogDisplay = row->Display;
  if (row->Custom) s.ColorDialogCustom = row->Custom;
}

void FontDialogForce() {
  TScriptSettings& s = Engine.Settings;
  // ERROR is not among the flag words, so a missing parameter ends in error 14 like an unknown
  // one.
  const std::string word = ParameterOrDefault("ERROR");
  // Only the first five letters count, so FIXEDPITCH is read as FIXED.
  const int at = FindKeyword(std::string_view(word).substr(0, 5), kFontDialogFlags);
  // Positions count from 1 and must fall on the start of a word. FIXED is at 16, and 15 / 5 gives
  // flag 3; TDEFA is at 10, inside TRUET, and 9 % 5 is 4, so it is refused.
  if (at <= 0 || (at - 1) % 5 != 0) {
    ScriptError(14);
    return;
  }
  const int flag = (at - 1) / 5;
  if (flag == kExtendedFontResult) {
    // DEFAU clears every flag except the extended result, which has its own sub-commands, and
    // reads no on/off parameter.
    s.FontDialogFlags &= 1u << kExtendedFontResult;
    return;
  }
  // Only the first character decides: a leading 0, or no parameter, switches the flag off, and
  // anything else switches it on.
  const bool on = ParameterOrDefault("0")[0] != '0';
  if (on)
    s.FontDialogFlags |= static_cast<uint16_t>(1u << flag);
  else
    s.FontDialogFlags &= static_cast<uint16_t>(~(1u << flag));
  // Two more parameters, the smallest and largest size, are read only when LIMIT is switched on,
  // and are stored only if both are numbers.
  if (flag == kLimitFlag && on) {
    const int low = StrToIntCode(NextParameter());
    const int high = StrToIntCode(NextParameter());
    if (low == kBadInteger || high == kBadInteger) {
      ScriptError(14);
      return;
    }
    s.FontDialogMinSize = low;
    s.FontDialogMaxSize = high;
  }
}

void FontDialogNormal() {
  Engine.Settings.FontDialogFlags &= static_cast<uint16_t>(~(1u << kExtendedFontResult));
}

void FontDialogExtended() {
  Engine.Settings.FontDialogFlags |= 1u << kExtendedFontResult;
}

using TFontDialogCommand = TSubCommand<>;

constexpr TFontDialogCommand kFontDialogRows[] = {
    {"NORMAL", FontDialogNormal},
    {"EXTENDED", FontDialogExtended},
    {"FORCE", FontDialogForce},
};
constexpr auto kFontDialogCommands = KeywordTable("NORMALEXTENDEDFORCE", kFontDialogRows);

void FontDialogOption() {
  const TFontDialogCommand* command = kFontDialogCommands.Find(ParameterOrDefault("NORMAL"));
  if (command)
    command->Run();
  else
    ScriptError(14);
}

// Any word but SHORT, or none, goes back to long names without an error.
void FileNameOption() {
  Engine.Settings.ShortFileNames = UpperCase(NextParameter()) == "SHORT";
}

void SleepTimeOption() {
  // A negative time counts as 0.
  Engine.Settings.SleepTime = std::max(0, ParamToIntDef(NextParameter(), 50));
}

void FieldSeparatorOption() {
  // Just the first character is kept. PARSE splits its text at it, and REGISTRY WRITE splits
  // binary data at it.
  Engine.Settings.FieldSeparator = ParameterOrDefault("|")[0];
}

void RegistryKeyOption() {
  // The closing backslash lets Place append a key directly: "Tools" gives "Software\Tools\", and
  // the key "Fonts" then makes "Software\Tools\Fonts".
  Engine.Settings.RegistryKey =
      "Software\\" + ParameterOrDefault("Gorvath\\Pell\\4.0\\UserScripts") + "\\";
}

void PriorityOption() {
  TScriptSettings& s = Engine.Settings;
  // The setting is recorded even in a sandboxed run, where ApplyPriority does nothing.
  s.Priority = PriorityClass(UpperCase(NextParameter()));
  ApplyPriority(s.Priority);
}

void SendKeysDelayOption() {
  Engine.Settings.SendKeysDelay = std::max(0, ParamToIntDef(NextParameter(), 10));
}

void ErrorTrapOption() {
  Engine.ErrorTrapLabel = NextParameter();
}

void ScaleOption() {
  Engine.Settings.Scale = std::max(0, ParamToIntDef(NextParameter(), 96));
}

void DecimalSeparatorOption() {
  Engine.Settings.DecimalSeparator = ParameterOrDefault(".")[0];
}

void CenturyWindowOption() {
  const int window = StrToIntCode(ParameterOrDefault("0"));
  // The window is 0 to 99; anything outside is error 14 and keeps the old one.
  if (window < 0 || window > 99)
    ScriptError(14);
  else
    Engine.Settings.CenturyWindow = window;
}

void RegistryBufferOption() {
  // A buffer of no bytes (or fewer) would read nothing at all.
  Engine.Settings.RegistryBuffer = std::clamp(ParamToIntDef(NextParameter(), 256), 1, 1 << 20);
}

using TOptionCommand = TSubCommand<>;

constexpr TOptionCommand kOptionRows[] = {
    {"FILENAME", FileNameOption},           {"SLEEPTIME", SleepTimeOption},
    {"FIELDSEP", FieldSeparatorOption},     {"REGKEY", RegistryKeyOption},
    {"PRIORITY", PriorityOption},           {"SKDELAY", SendKeysDelayOption},
    {"ERRORTRAP", ErrorTrapOption},         {"SCALE", ScaleOption},
    {"DECIMALSEP", DecimalSeparatorOption}, {"CENTURYWINDOW", CenturyWindowOption},
    {"REGBUF", RegistryBufferOption},       {"COLORDLG", ColorDialogOption},
    {"FONTDLG", FontDialogOption},
};
constexpr auto kOptionCommands = KeywordTable(
    "FILENAMESLEEPTIMEFIELDSEPREGKEYPRIORITYSKDELAYERRORTRAPSCALEDECIMALSEPCENTURYWINDOWREGBUF"
    "COLORDLGFONTDLG",
    kOptionRows);

}  // namespace

void CmdOption() {
  const std::string word = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  const TOptionCommand* command = kOptionCommands.Find(word);
  if (command)
    command->Run();
  else
    ScriptError(14);
}
