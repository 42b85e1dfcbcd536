#pragma once
// The interpreter loop and the jumps of the flow commands.
#include <string>

#include "script/ScriptEngine.h"

// Runs Engine.Lines from Engine.CurrentLine until STOP, EXIT outside a subroutine, the end of the
// script, or an error that no trap takes. Leaves the error code and the line number (the current
// line after the last advance) for the error box.
void InterpretScript();

// Runs the current line once (Engine.Line holds its text).
void ExecuteLine();

// Indexes the label lines of Engine.Lines and empties the line codes (done once a run, before
// the loop starts).
void BuildLabelIndex();

// The code of the line that Engine.Line shows, or null when it shows other text.
TLineCode* CurrentLineCode();

// Continues after the line ":Name" (ignoring case). Does nothing while an error is pending; an
// unknown label is error 12 and leaves the current line as it was. True when it jumped.
bool JumpToLabel(const std::string& name);

// Forward scans of a false IF/ELSIF, of ELSE (and ELSIF after a branch ran), and of a false
// WHILE. Each looks only at the first characters of the raw lines.
void SkipToElse();
void SkipToEnd();
void SkipToWend();
