// The @-function names. The eight packed keyword strings are searched by the first character of
// the name; an entry without a handler is a function not available in this build, and its name
// is answered like an unknown one (error 7, then the extension functions). The functions that
// need windows are reached through the window module (GuiFunction). One entry a line.
#include "script/Functions.h"
#include "script/GuiModule.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"

namespace {

// Short form of kExternalEffect for the last column of the tables. The entries that carry it are
// the four common dialogs (COLORDLG, DIRDLG, FILEDLG, FONTDLG) and INPUT, DDEITEM, MCI and
// SENDMSG; the rest hold 0, MSGBOX, ASK and QUERY among them.
constexpr unsigned X = kExternalEffect;

// The number in an entry is the one-based position of its name in the group's packed string in
// FunctionGroups, where neighbours may share letters. In "ASCHRASK" ASC is at 1, CHR at 3 because
// it reuses the C, and ASK at 6. Letters put into or taken out of the string move the position of
// each name behind them, so string and table have to change together.
const TFunctionEntry kGroupAC[] = {
    {"ASC", 1, FnAsc, 0},
    {"CHR", 3, FnChr, 0},
    {"ASK", 6, GuiFunction<&TGuiEntries::FnAsk>, 0},
    {"CLICK", 9, FnClick, 0},
    {"COUNT", 14, FnCount, 0},
    {"CR", 19, FnCr, 0},
    {"CURDIR", 21, FnCurdir, 0},
    {"ALT", 27, FnAlt, 0},
    {"CTRL", 30, FnCtrl, 0},
    {"BOTH", 34, FnBoth, 0},
    {"COLORDLG", 38, GuiFunction<&TGuiEntries::FnColordlg>, X},
    {"BINFILE", 46, FnBinfile, 0},
};

// DIRDLG ends in the letters DLGPOS begins with: it starts at 30, its D-L-G at 33, and that is the
// position of DLGPOS.
const TFunctionEntry kGroupD[] = {
    {"DIV", 1, FnDiv, 0},
    {"DDEITEM", 4, GuiFunction<&TGuiEntries::FnDdeitem>, X},
    {"DIFF", 11, FnDiff, 0},
    {"DLGTEXT", 15, FnDlgtext, 0},
    {"DATETIME", 22, FnDatetime, 0},
    {"DIRDLG", 30, GuiFunction<&TGuiEntries::FnDirdlg>, X},
    {"DLGPOS", 33, FnDlgpos, 0},
};

// FILE occurs twice in this string, at 6 and again as the start of FILEDLG at 56; its entry holds
// the first place. ENV at 9 reuses the last letter of FILE.
const TFunctionEntry kGroupEG[] = {
    {"EQUAL", 1, FnEqual, 0},
    {"FILE", 6, FnFile, 0},
    {"ENV", 9, FnEnv, 0},
    {"EVENT", 12, FnEvent, 0},
    {"EXT", 17, FnExt, 0},
    {"GREATER", 20, FnGreater, 0},
    {"FADD", 27, FnFadd, 0},
    {"FSUB", 31, FnFsub, 0},
    {"FMUL", 35, FnFmul, 0},
    {"FDIV", 39, FnFdiv, 0},
    {"FLN", 43, FnFln, 0},
    {"FEXP", 46, FnFexp, 0},
    {"FORMAT", 50, FnFormat, 0},
    {"FILEDLG", 56, GuiFunction<&TGuiEntries::FnFiledlg>, X},
    {"ESC", 63, FnEsc, 0},
    {"ERROR", 66, FnError, 0},
    {"FSQT", 71, FnFsqt, 0},
    {"FSIN", 75, FnFsin, 0},
    {"FCOS", 79, FnFcos, 0},
    {"FATN", 83, FnFatn, 0},
    {"FONTDLG", 87, GuiFunction<&TGuiEntries::FnFontdlg>, X},
    {"FOCUS", 94, FnFocus, 0},
};

const TFunctionEntry kGroupHM[] = {
    {"INIREAD", 1, FnIniread, 0},
    {"INPUT", 8, GuiFunction<&TGuiEntries::FnInput>, X},
    {"ITEM", 13, FnItem, 0},
    {"MATCH", 16, FnMatch, 0},
    {"LEN", 21, FnLen, 0},
    {"MCI", 24, FnMci, X},
    {"INDEX", 26, FnIndex, 0},
    {"KEY", 31, FnKey, 0},
    {"HEX", 34, FnHex, 0},
    {"MOUSEPOS", 37, GuiFunction<&TGuiEntries::FnMousepos>, 0},
    {"MSGBOX", 45, GuiFunction<&TGuiEntries::FnMsgbox>, 0},
    {"LOWER", 51, FnLower, 0},
    {"MOD", 56, FnMod, 0},
    {"MOUSEDOWN", 59, GuiFunction<&TGuiEntries::FnMousedown>, 0},
};

// No letters are shared in this group, so each position is the previous one plus the length of the
// previous name: OK at 1, NAME at 3, NEXT at 7.
const TFunctionEntry kGroupNO[] = {
    {"OK", 1, FnOk, 0},    {"NAME", 3, FnName, 0},  {"NEXT", 7, FnNext, 0},
    {"NOT", 11, FnNot, 0}, {"NULL", 14, FnNull, 0}, {"NUMERIC", 18, FnNumeric, 0},
};

const TFunctionEntry kGroupPR[] = {
    {"PRED", 1, FnPred, 0},        {"POS", 5, FnPos, 0},
    {"PROD", 8, FnProd, 0},        {"QUERY", 12, GuiFunction<&TGuiEntries::FnQuery>, 0},
    {"REGREAD", 17, FnRegread, 0}, {"RETCODE", 24, FnRetcode, 0},
    {"PATH", 31, FnPath, 0},       {"RANDOM", 35, FnRandom, 0},
};

// SUBSTR at 8 and STRDEL at 11 share three letters, STR. STRINS, SYSINFO, SHIFT, TAB, TEXT and
// TRIM show the one-letter case.
const TFunctionEntry kGroupST[] = {
    {"SUM", 1, FnSum, 0},
    {"SUCC", 4, FnSucc, 0},
    {"SUBSTR", 8, FnSubstr, 0},
    {"STRDEL", 11, FnStrdel, 0},
    {"STRINS", 17, FnStrins, 0},
    {"SYSINFO", 22, FnSysinfo, 0},
    {"SHIFT", 29, FnShift, 0},
    {"TAB", 33, FnTab, 0},
    {"TEXT", 36, FnText, 0},
    {"TRIM", 39, FnTrim, 0},
    {"SENDMSG", 43, GuiFunction<&TGuiEntries::FnSendmsg>, X},
    {"STRBUF", 50, FnStrbuf, 0},
    {"SHORTNAME", 56, FnShortname, 0},
    {"TIMER", 65, FnTimer, 0},
};

// WINACTIVE starts at 38 and its last two letters, at 45, open VERINFO; WINATPOINT at 72 begins
// with the final W of WINDOW.
const TFunctionEntry kGroupUZ[] = {
    {"ZERO", 1, FnZero, 0},
    {"UPPER", 5, FnUpper, 0},
    {"WINEXISTS", 10, GuiFunction<&TGuiEntries::FnWinexists>, 0},
    {"WINDIR", 19, FnWindir, 0},
    {"WINPOS", 25, GuiFunction<&TGuiEntries::FnWinpos>, 0},
    {"VOLINFO", 31, FnVolinfo, 0},
    {"WINACTIVE", 38, GuiFunction<&TGuiEntries::FnWinactive>, 0},
    {"VERINFO", 45, FnVerinfo, 0},
    {"WINTEXT", 52, GuiFunction<&TGuiEntries::FnWintext>, 0},
    {"WINCLASS", 59, GuiFunction<&TGuiEntries::FnWinclass>, 0},
    {"WINDOW", 67, GuiFunction<&TGuiEntries::FnWindow>, 0},
    {"WINATPOINT", 72, GuiFunction<&TGuiEntries::FnWinatpoint>, 0},
};

// N is deduced from the array, so the entry count follows the table without being written down.
// The group keeps a pointer to the array, which must therefore have static lifetime, as the kGroup
// tables do.
template <size_t N>
constexpr TKeywordGroup<TFunctionEntry> Group(const char* keywords, const TFunctionEntry (&e)[N]) {
  return {keywords, e, N};
}

}  // namespace

// One group for each range of first letters, in alphabetical order: A-C, D, E-G, H-M, N-O, P-R,
// S-T, U-Z. A new name goes into the group of its first letter, both in the string and in the
// table.
const TKeywordGroup<TFunctionEntry> FunctionGroups[8] = {
    Group("ASCHRASKCLICKCOUNTCRCURDIRALTCTRLBOTHCOLORDLGBINFILE", kGroupAC),
    Group("DIVDDEITEMDIFFDLGTEXTDATETIMEDIRDLGPOS", kGroupD),
    Group("EQUALFILENVEVENTEXTGREATERFADDFSUBFMULFDIVFLNFEXPFORMATFILEDLGESCERRORFSQTFSINFCOSFATN"
          "FONTDLGFOCUS",
          kGroupEG),
    Group("INIREADINPUTITEMATCHLENMCINDEXKEYHEXMOUSEPOSMSGBOXLOWERMODMOUSEDOWN", kGroupHM),
    Group("OKNAMENEXTNOTNULLNUMERIC", kGroupNO),
    Group("PREDPOSPRODQUERYREGREADRETCODEPATHRANDOM", kGroupPR),
    Group("SUMSUCCSUBSTRDELSTRINSYSINFOSHIFTABTEXTRIMSENDMSGSTRBUFSHORTNAMETIMER", kGroupST),
    Group("ZEROUPPERWINEXISTSWINDIRWINPOSVOLINFOWINACTIVERINFOWINTEXTWINCLASSWINDOWINATPOINT",
          kGroupUZ),
};
