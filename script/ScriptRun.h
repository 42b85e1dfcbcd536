#pragma once
// A whole run: the RunScript export, the reset before a run and the release after it.
#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) void RunScript(const char* params,
                                                                 const char* script);

// Decodes a compiled script and runs it (RunScript without its exception barrier). An empty or
// missing script returns at once.
void RunCompiledScript(const char* params, const char* script);

// Runs lines that are already plain script text (tests, benchmarks and fuzzing start here).
void RunPlainScript(const char* params, std::vector<std::string> lines);

// Resets every run-wide state and assigns the parameter words: the words of Params go to the
// names of ";;%1;%2;%3;%4;%5;%6;%7;%8;%9" from character FirstName (1-based) on, so with 2 the
// first word is dropped and the next nine become %1-%9.
void StartScript(const char* params, int firstName);

// Releases everything a run acquired: dialogs, lines, lists, timers, files, extensions.
void EndScript();

// The text of the final error box.
std::string RunTimeErrorText(int code, int line);
