#pragma once
// The parameter reader. A line is evaluated as text, left to right, while its parameters are
// read: %-references and @-function calls are replaced by their values (which are never expanded
// again), double quotes protect their contents and are removed, and commas separate parameters.
// The reader scans Engine.Line from Engine.Pos; the text it has expanded is kept beside the line,
// so the part of the line not yet read stays in place however long the values grow.
#include <string>
#include <string_view>

#include "script/Keywords.h"
#include "script/ScriptEngine.h"

// The next comma-separated parameter of the current command, expanded; "" past the line's end.
std::string NextParameter();
// NextParameter, or fallback when that is empty.
std::string ParameterOrDefault(const std::string& fallback);
// NextParameter; an empty result is error 2.
std::string RequiredParameter();

// Reads a command's sub-command word: the row of Table it selects. Else null, after error 2 for
// an empty word and error 14 for any other.
template <typename Row>
const Row* ReadSubCommand(const TKeywordTable<Row>& table);

// Arguments of the @-function being evaluated: like NextParameter, but a ")" ends an argument as
// well and is not stepped over, so an argument asked for after the last one is "".
std::string NextArgument();
std::string ArgumentOrDefault(const std::string& fallback);

// Replaces the %-reference at the scan position by its value and moves the scan past the
// reference. A "%" that starts no reference stays and is stepped over.
void SubstituteVariable();

// Evaluates the @-function call at the scan position and replaces it by its result.
void EvaluateFunction();

template <typename Row>
const Row* ReadSubCommand(const TKeywordTable<Row>& table) {
  const int at = FindKeyword(NextParameter(), table.Keywords);
  if (at == -1) return nullptr;
  const Row* row = table.At(at);
  if (!row) ScriptError(14);
  return row;
}
