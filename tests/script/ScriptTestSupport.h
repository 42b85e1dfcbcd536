#pragma once
// What the script tests share: running plain script lines in-process with every message box
// recorded instead of shown, running one command or evaluating one expression the way the
// interpreter would; tests that work on files take the shared temporary folder of TempFolder.h.
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

struct TShownBox {
  std::string Caption;
  std::string Text;
  int Type;
  bool operator==(const TShownBox&) const = default;
};

// The boxes of the last run (the final error box included).
extern std::vector<TShownBox> ShownBoxes;

// Runs the lines with the parameter string; returns the boxes shown.
std::vector<TShownBox> RunLines(const std::vector<std::string>& lines, const char* params = "host");

// The texts of the boxes, in order.
std::vector<std::string> BoxTexts(const std::vector<TShownBox>& boxes);

// Sets up the current line for the parameter reader, as the loop does for a command whose word
// ends at wordEnd.
void StartLine(const std::string& text, size_t wordEnd = 0);

// Runs one command line with its handler, as the loop does (the word ends at the first blank).
void RunCommandLine(void (*handler)(), const std::string& line);

// Resets the runtime as a run does (StartScript with the parameter string "host"); message boxes
// are answered with their first button.
void StartFunctionRun();

// The parameter "INFO <expression>" yields, after every call in it was evaluated. The error
// code is left in Engine.ErrorCode.
std::string Evaluate(const std::string& expression);
