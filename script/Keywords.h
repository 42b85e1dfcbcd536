#pragma once
// Keyword lookup. Every command, sub-command and function word is found as the first occurrence
// of the upper-cased word in a packed keyword string; the 1-based position selects the keyword.
// A word that is only the leading part of a keyword finds it as well ("INI" runs INIFILE), and a
// word found at a position where no keyword begins selects nothing.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The 1-based position of the word's first occurrence in Keywords, 0 when absent. An empty word
// is error 2 and gives -1.
int FindKeyword(std::string_view word, std::string_view keywords);

// The words of one packed keyword string: a command's sub-commands, or the words one of its
// parameters takes. Keywords is the language's own string; each row names its word once, beside
// what the word does (a handler, a value), and a word selects the row whose own word first occurs
// where the given word first occurs. So a leading part selects its keyword ("APP" selects
// APPEND), and a word found inside another keyword selects what the lookup finds there: "EOF"
// first occurs inside "SIZEOF" in "READPOSSIZEOFEOF", and its row is selected at that position.
// Row is any struct whose first member is `const char* Word`. Build one with KeywordTable, which
// checks the rows against the string while compiling.
template <typename Row>
struct TKeywordTable {
  std::string_view Keywords;
  std::span<const Row> Rows;

  // The row at a 1-based position that FindKeyword gave; null when no row's word is there
  // (and for 0 and -1).
  constexpr const Row* At(int position) const {
    if (position <= 0) return nullptr;
    for (const Row& row : Rows)
      if (Keywords.find(row.Word) + 1 == static_cast<size_t>(position)) return &row;
    return nullptr;
  }
  // The row a word selects, or null. An empty word is error 2.
  const Row* Find(std::string_view word) const { return At(FindKeyword(word, Keywords)); }
};

// A row whose word runs a handler with the given arguments, the row of most sub-command tables.
template <typename... Args>
struct TSubCommand {
  const char* Word;
  void (*Run)(Args...);
};

// A table whose rows are only words (the word is all that matters to the command).
struct TKeywordRow {
  const char* Word;
};

// Every row's word must occur in Keywords, and no two rows may be selected at one position; a
// table that breaks this does not compile.
template <typename Row, size_t N>
consteval TKeywordTable<Row> KeywordTable(std::string_view keywords, const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const size_t at = keywords.find(rows[i].Word);
    if (at == std::string_view::npos) throw "a row's word is not in the keyword string";
    for (size_t j = 0; j < i; ++j)
      if (keywords.find(rows[j].Word) == at) throw "two rows are selected at one position";
  }
  return {keywords, std::span<const Row>(rows, N)};
}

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
const TKeywordGroup<TCommandEntry>& CommandGroupOf(std::string_view upperWord);
// The function group of an upper-cased name: above "T", "S"-"T", "P"-"R", "N"-"O", "H"-"M",
// "E"-"G", "D", else A-C.
const TKeywordGroup<TFunctionEntry>& FunctionGroupOf(std::string_view upperName);

// The table entry that a word selects (null when it selects none). The entry may still lack a
// handler.
const TCommandEntry* FindCommand(std::string_view word);
const TFunctionEntry* FindFunction(std::string_view name);
