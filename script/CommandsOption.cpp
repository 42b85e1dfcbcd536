// OPTION: the run-wide settings.
#include <sys/resource.h>

#include <algorithm>

#include "script/Commands.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

constexpr const char* kOptionWords =
    "FILENAMESLEEPTIMEFIELDSEPREGKEYPRIORITYSKDELAYERRORTRAPSCALEDECIMALSEPCENTURYWINDOWREGBUF"
    "COLORDLGFONTDLG";
constexpr const char* kColorDialogWords = "STANDARDAUTONOCUSTOMNORMALHEXONLYRGBONLYWEBONLY";
constexpr const char* kFontDialogWords = "NORMALEXTENDEDFORCE";
constexpr const char* kFontDialogFlags =
    "ANSIOTRUETDEFAUFIXEDFORCENOFACNOOEMNOSIMNOSIZNOSTYNOVECSHOWHWYSIWLIMITSCALA";
constexpr int kExtendedFontResult = 2;  // flag 2, also what DEFAU keeps
constexpr int kLimitFlag = 13;

// The process priority for a priority class, as a nice value.
void ApplyPriority(int Class) {
  if (Engine.Sandboxed) return;
  const int nice = Class == 64 ? 19 : Class == 128 ? -10 : Class == 256 ? -20 : 0;
  setpriority(PRIO_PROCESS, 0, nice);  // without the privilege to raise it, it stays as it was
}

void ColorDialogOption() {
  TScriptSettings& s = Engine.Settings;
  const std::string word = ParameterOrDefault("STANDARD");
  switch (FindKeyword(word, kColorDialogWords)) {
    case 1:
      s.ColorDialogDisplay = "NORMAL";
      s.ColorDialogCustom = "AUTO";
      break;
    case 9:
      s.ColorDialogCustom = "AUTO";
      break;
    case 13:
      s.ColorDialogCustom = "NOCUSTOM";
      break;
    case 15:
      s.ColorDialogCustom = "CUSTOM";
      break;
    case 21:
      s.ColorDialogDisplay = "NORMAL";
      break;
    case 27:
      s.ColorDialogDisplay = "HEXONLY";
      break;
    case 34:
      s.ColorDialogDisplay = "RGBONLY";
      break;
    case 41:
      s.ColorDialogDisplay = "WEBONLY";
      break;
    default:
      ScriptError(14);
  }
}

void FontDialogForce() {
  TScriptSettings& s = Engine.Settings;
  const std::string word = ParameterOrDefault("ERROR");
  const int at = FindKeyword(std::string_view(word).substr(0, 5), kFontDialogFlags);
  if (at <= 0 || (at - 1) % 5 != 0) {
    ScriptError(14);
    return;
  }
  const int flag = (at - 1) / 5;
  if (flag == kExtendedFontResult) {
    s.FontDialogFlags &= 1u << kExtendedFontResult;
    return;
  }
  const bool on = ParameterOrDefault("0")[0] != '0';
  if (on)
    s.FontDialogFlags |= static_cast<uint16_t>(1u << flag);
  else
    s.FontDialogFlags &= static_cast<uint16_t>(~(1u << flag));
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

void FontDialogOption() {
  TScriptSettings& s = Engine.Settings;
  const std::string word = ParameterOrDefault("NORMAL");
  switch (FindKeyword(word, kFontDialogWords)) {
    case 1:
      s.FontDialogFlags &= static_cast<uint16_t>(~(1u << kExtendedFontResult));
      break;
    case 7:
      s.FontDialogFlags |= 1u << kExtendedFontResult;
      break;
    case 15:
      FontDialogForce();
      break;
    default:
      ScriptError(14);
  }
}

}  // namespace

void CmdOption() {
  const std::string word = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  TScriptSettings& s = Engine.Settings;
  switch (FindKeyword(word, kOptionWords)) {
    case 1:
      s.ShortFileNames = UpperCase(NextParameter()) == "SHORT";
      break;
    case 9:
      s.SleepTime = std::max(0, ParamToIntDef(NextParameter(), 50));
      break;
    case 18:
      s.FieldSeparator = ParameterOrDefault("|")[0];
      break;
    case 26:
      s.RegistryKey = "Software\\" + ParameterOrDefault("Gorvath\\Pell\\4.0\\UserScripts") + "\\";
      break;
    case 32:
      s.Priority = PriorityClass(UpperCase(NextParameter()));
      ApplyPriority(s.Priority);
      break;
    case 40:
      s.SendKeysDelay = std::max(0, ParamToIntDef(NextParameter(), 10));
      break;
    case 47:
      Engine.ErrorTrapLabel = NextParameter();
      break;
    case 56:
      s.Scale = std::max(0, ParamToIntDef(NextParameter(), 96));
      break;
    case 61:
      s.DecimalSeparator = ParameterOrDefault(".")[0];
      break;
    case 71: {
      const int window = StrToIntCode(ParameterOrDefault("0"));
      if (window < 0 || window > 99)
        ScriptError(14);
      else
        s.CenturyWindow = window;
      break;
    }
    case 84:
      // A buffer of no bytes (or fewer) would read nothing at all.
      s.RegistryBuffer = std::clamp(ParamToIntDef(NextParameter(), 256), 1, 1 << 20);
      break;
    case 90:
      ColorDialogOption();
      break;
    case 98:
      FontDialogOption();
      break;
    default:
      ScriptError(14);
  }
}
