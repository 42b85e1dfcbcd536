// The @-function names. The eight packed keyword strings are searched by the first character of
// the name; an entry without a handler is a function not available in this build, and its name
// is answered like an unknown one (error 7, then the extension functions).
#include "script/Functions.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"

namespace {

constexpr unsigned X = kExternalEffect;

const TFunctionEntry kGroupAC[] = {
    {"ASC", 1, nullptr, 0},       {"CHR", 3, nullptr, 0},    {"ASK", 6, nullptr, 0},
    {"CLICK", 9, nullptr, 0},     {"COUNT", 14, nullptr, 0}, {"CR", 19, nullptr, 0},
    {"CURDIR", 21, nullptr, 0},   {"ALT", 27, nullptr, 0},   {"CTRL", 30, nullptr, 0},
    {"BOTH", 34, nullptr, 0},     {"COLORDLG", 38, nullptr, X}, {"BINFILE", 46, nullptr, 0},
};

const TFunctionEntry kGroupD[] = {
    {"DIV", 1, nullptr, 0},       {"DDEITEM", 4, nullptr, X}, {"DIFF", 11, nullptr, 0},
    {"DLGTEXT", 15, nullptr, 0},  {"DATETIME", 22, nullptr, 0}, {"DIRDLG", 30, nullptr, X},
    {"DLGPOS", 33, nullptr, 0},
};

const TFunctionEntry kGroupEG[] = {
    {"EQUAL", 1, nullptr, 0},     {"FILE", 6, nullptr, 0},     {"ENV", 9, nullptr, 0},
    {"EVENT", 12, nullptr, 0},    {"EXT", 17, nullptr, 0},     {"GREATER", 20, nullptr, 0},
    {"FADD", 27, nullptr, 0},     {"FSUB", 31, nullptr, 0},    {"FMUL", 35, nullptr, 0},
    {"FDIV", 39, nullptr, 0},     {"FLN", 43, nullptr, 0},     {"FEXP", 46, nullptr, 0},
    {"FORMAT", 50, nullptr, 0},   {"FILEDLG", 56, nullptr, X}, {"ESC", 63, nullptr, 0},
    {"ERROR", 66, nullptr, 0},    {"FSQT", 71, nullptr, 0},    {"FSIN", 75, nullptr, 0},
    {"FCOS", 79, nullptr, 0},     {"FATN", 83, nullptr, 0},    {"FONTDLG", 87, nullptr, X},
    {"FOCUS", 94, nullptr, 0},
};

const TFunctionEntry kGroupHM[] = {
    {"INIREAD", 1, FnIniRead, 0},   {"INPUT", 8, nullptr, X},    {"ITEM", 13, nullptr, 0},
    {"MATCH", 16, nullptr, 0},    {"LEN", 21, nullptr, 0},     {"MCI", 24, nullptr, X},
    {"INDEX", 26, nullptr, 0},    {"KEY", 31, nullptr, 0},     {"HEX", 34, nullptr, 0},
    {"MOUSEPOS", 37, nullptr, 0}, {"MSGBOX", 45, nullptr, 0},  {"LOWER", 51, nullptr, 0},
    {"MOD", 56, nullptr, 0},      {"MOUSEDOWN", 59, nullptr, 0},
};

const TFunctionEntry kGroupNO[] = {
    {"OK", 1, nullptr, 0},   {"NAME", 3, nullptr, 0},  {"NEXT", 7, nullptr, 0},
    {"NOT", 11, nullptr, 0}, {"NULL", 14, nullptr, 0}, {"NUMERIC", 18, nullptr, 0},
};

const TFunctionEntry kGroupPR[] = {
    {"PRED", 1, nullptr, 0},      {"POS", 5, nullptr, 0},      {"PROD", 8, nullptr, 0},
    {"QUERY", 12, nullptr, 0},    {"REGREAD", 17, nullptr, 0}, {"RETCODE", 24, nullptr, 0},
    {"PATH", 31, nullptr, 0},     {"RANDOM", 35, nullptr, 0},
};

const TFunctionEntry kGroupST[] = {
    {"SUM", 1, nullptr, 0},        {"SUCC", 4, nullptr, 0},     {"SUBSTR", 8, nullptr, 0},
    {"STRDEL", 11, nullptr, 0},    {"STRINS", 17, nullptr, 0},  {"SYSINFO", 22, nullptr, 0},
    {"SHIFT", 29, nullptr, 0},     {"TAB", 33, nullptr, 0},     {"TEXT", 36, nullptr, 0},
    {"TRIM", 39, nullptr, 0},      {"SENDMSG", 43, nullptr, X}, {"STRBUF", 50, nullptr, 0},
    {"SHORTNAME", 56, nullptr, 0}, {"TIMER", 65, nullptr, 0},
};

const TFunctionEntry kGroupUZ[] = {
    {"ZERO", 1, nullptr, 0},        {"UPPER", 5, nullptr, 0},     {"WINEXISTS", 10, nullptr, 0},
    {"WINDIR", 19, nullptr, 0},     {"WINPOS", 25, nullptr, 0},   {"VOLINFO", 31, nullptr, 0},
    {"WINACTIVE", 38, nullptr, 0},  {"VERINFO", 45, nullptr, 0},  {"WINTEXT", 52, nullptr, 0},
    {"WINCLASS", 59, nullptr, 0},   {"WINDOW", 67, nullptr, 0},   {"WINATPOINT", 72, nullptr, 0},
};

template <size_t N>
constexpr TKeywordGroup<TFunctionEntry> Group(const char* Keywords, const TFunctionEntry (&E)[N]) {
  return {Keywords, E, N};
}

}  // namespace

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
