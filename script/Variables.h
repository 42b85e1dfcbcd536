#pragma once
// The variable store: %1-%9, %A-%Z and the coded one- and two-byte names, 291 strings in all;
// %0 reads the host program's file name.
#include <string>
#include <string_view>

// The value of variable 1-291 ("" for any other index).
const std::string& VariableValue(int index);

// Stores a value by name. "%" and one or two characters name a variable (an index outside 1-291,
// %0 included, is error 5); any other name is an element of the current dialog (error 5 when it
// has none of that name; nothing without a dialog).
void AssignVariable(std::string_view name, std::string value);

// Assigns the fields of Text, split at Separator, to the ";"-separated Names in order; an empty
// name discards its field, and names left over when the text runs out receive "".
void SplitFields(std::string text, std::string_view names, char separator);
