/*
 * Turns a word of script text into its table entry. The word is upper-cased, its first character
 * picks a group, the group's packed string gives a position, and the entry registered at that
 * position is the result. The group rules must match how the tables are divided, because a word is
 * searched for in one group only.
 */
#include "script/Keywords.h"

#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

int FindKeyword(std::string_view word, std::string_view keywords) {
  if (word.empty()) {
    ScriptError(2);
    return -1;
  }
  const size_t at = keywords.find(UpperCase(word));
  // A match at offset 0 gives 1, which leaves 0 free to mean absent.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

const TKeywordGroup<TCommandEntry>& CommandGroupOf(std::string_view upperWord) {
  // The unsigned cast sends bytes from 0x80 up to the last group instead of making them negative.
  // An empty word counts as 0 and takes the first group.
  const unsigned char c = upperWord.empty() ? 0 : static_cast<unsigned char>(upperWord[0]);
  if (c > 'R') return CommandGroups[3];
  if (c >= 'N') return CommandGroups[2];
  if (c >= 'F') return CommandGroups[1];
  return CommandGroups[0];
}

const TKeywordGroup<TFunctionEntry>& FunctionGroupOf(std::string_view upperName) {
  const unsigned char c = upperName.empty() ? 0 : static_cast<unsigned char>(upperName[0]);
  if (c > 'T') return FunctionGroups[7];
  if (c >= 'S') return FunctionGroups[6];
  if (c >= 'P') return FunctionGroups[5];
  if (c >= 'N') return FunctionGroups[4];
  if (c >= 'H') return FunctionGroups[3];
  if (c >= 'E') return FunctionGroups[2];
  if (c == 'D') return FunctionGroups[1];
  return FunctionGroups[0];
}

namespace {

template <typename Entry>
const Entry* EntryAt(const TKeywordGroup<Entry>& group, int position) {
  // Covers both the absent word (0) and the empty one (-1).
  if (position <= 0) return nullptr;
  for (size_t i = 0; i < group.Count; ++i)
    if (group.Entries[i].Position == position) return &group.Entries[i];
  return nullptr;
}

}  // namespace

const TCommandEntry* FindCommand(std::string_view word) {
  const std::string upper = UpperCase(word);
  const auto& group = CommandGroupOf(upper);
  return EntryAt(group, FindKeyword(upper, group.Keywords));
}

const TFunctionEntry* FindFunction(std::string_view name) {
  const std::string upper = UpperCase(name);
  const auto& group = FunctionGroupOf(upper);
  return EntryAt(group, FindKeyword(upper, group.Keywords));
}
