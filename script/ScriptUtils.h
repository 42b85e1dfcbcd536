#pragma once
// Text and number helpers shared by the interpreter, the commands and the @-functions. Script
// texts are 8-bit bytes; case folding touches only the letters a-z, so the coded variable names
// (bytes 0x80-0xC2) never change.
#include <optional>
#include <string>
#include <string_view>

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);  // equal ignoring the case of a-z
// Without leading and trailing blanks and control characters (codes 0-32).
std::string TrimText(std::string_view text);
// Without leading and trailing blanks only.
std::string TrimBlanks(std::string_view text);

// A whole decimal number: optional leading blanks, an optional sign, digits, nothing after, in
// the 32-bit range. Nothing for any other text.
std::optional<int> ParseWholeNumber(std::string_view text);

// Empty text: 0; not a whole number, or beginning with "E" or "e": kBadInteger; else the value.
int StrToIntCode(std::string_view text);
// The value, or fallback when the text is empty or not a whole number.
int ParamToIntDef(std::string_view text, int fallback);
std::string IntToVarText(long long value);

// An existing name becomes its full path; a name without a folder is put in the host program's
// folder; anything else stays as it is.
std::string ExpandScriptFileName(const std::string& name);

// "HIGH" 128, "REALTIME" 256, "IDLE" 64, anything else 32 (normal).
int PriorityClass(std::string_view word);

// Lets the platform process pending window messages (when an application object exists) and
// hands over events that extension libraries posted from other threads.
void ProcessMessages();
// Processes window messages until Ms milliseconds have passed.
void Delay(int ms);
