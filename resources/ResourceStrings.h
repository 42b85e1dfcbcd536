#pragma once
// The program's string table: the terms, captions and error messages it carries itself, by the
// numeric ids 65248 to 65311 that the rest of the runtime names them by.
#include <string>

// The text of a string id in UTF-8; the empty string for an id the table does not hold.
const std::string& LoadResString(int id);

// The save scene's own texts: a save that could not be written, a slot that could not be loaded,
// and a slot whose file does not read as a save.
constexpr int kSaveFailedString = 65296;
constexpr int kLoadFailedString = 65297;
constexpr int kDamagedSlotString = 65298;

// The first and last id of the table.
constexpr int kFirstResString = 65248;
constexpr int kLastResString = 65311;
