#pragma once
// Starting programs for RUN and SHELL.
#include <string>

// Starts File with a verb ("open", "" or "explore"): a program found by its path or in the search
// path runs with Parameters split into arguments (blanks separate, double quotes group, never a
// shell); a document, folder or address is handed to the desktop's opener. The priority class
// (PriorityClass) applies to the new process unless it is normal. With Wait, messages are
// processed in slices of 100 ms until the program ends, and its exit code is the result; without,
// the result is 0. -1 when it cannot be started.
int RunAndWait(const std::string& verb, const std::string& file, const std::string& parameters,
               int priority, bool wait, const std::string& folder);

// The program part of a command line runs to the first blank; a double quote is removed and the
// scan goes on after the next one, which is removed as well (with none, the rest of the line is
// the program). The rest, after the blanks, is the parameter text.
void SplitCommandLine(const std::string& line, std::string& program, std::string& parameters);
