#pragma once
// Keyword lookup. Every command, sub-command and function word is found as the first occurrence
// of the upper-cased word in a packed keyword string; the 1-based position selects the keyword.
// A word that is only the leading part of a keyword finds it as well ("INI" runs INIFILE), and a
// word found at a position where no keyword begins selects nothing.
#include <cstddef>
#include <string>
#include <string_view>

// The 1-based position of the word's first occurrence in Keywords, 0 when absent. An empty word
// is error 2 and gives -1.
int FindKeyword(std::string_view Word, std::string_view Keywords);

// A command handler reads its own parameters (NextParameter and friends) from the current line
// and reports through Engine (error code, OK flag).
using TCommandProc = void (*)();
// A function handler reads its arguments (NextArgument, ArgumentOrDefault) and returns the text
// that replaces the call in the line.
using TFunctionProc = std::string (*)();

struct TCommandEntry {
  const char* Name;
  int Position;       // where the name begins in its group's keyword string
  TCommandProc Proc;  // null while the command is not built: the word is then unknown
  unsigned Flags;     // kExternalEffect
};

struct TFunctionEntry {
  const char* Name;
  int Position;
  TFunctionProc Proc;
  unsigned Flags;
};

template <typename Entry>
struct TKeywordGroup {
  const char* Keywords;
  const Entry* Entries;
  size_t Count;
};

// The four command groups (by the word's first character) and the eight function groups.
extern const TKeywordGroup<TCommandEntry> CommandGroups[4];
extern const TKeywordGroup<TFunctionEntry> FunctionGroups[8];

// The command group of an upper-cased word: above "R" S, "N"-"R" R, "F"-"M" G, else D.
const TKeywordGroup<TCommandEntry>& CommandGroupOf(std::string_view UpperWord);
// The function group of an upper-cased name: above "T", "S"-"T", "P"-"R", "N"-"O", "H"-"M",
// "E"-"G", "D", else A-C.
const TKeywordGroup<TFunctionEntry>& FunctionGroupOf(std::string_view UpperName);

// The table entry that a word selects (null when it selects none). The entry may still lack a
// handler.
const TCommandEntry* FindCommand(std::string_view Word);
const TFunctionEntry* FindFunction(std::string_view Name);
