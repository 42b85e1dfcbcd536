#pragma once
// The program's string table: the terms, captions and error messages it carries itself, by the
// numeric ids 65248 to 65311 that the rest of the runtime names them by.
#include <string>

// The text of a string id in UTF-8; the empty string for an id the table does not hold.
const std::string& LoadResString(int id);

// The first and last id of the table.
constexpr int kFirstResString = 65248;
constexpr int kLastResString = 65311;
