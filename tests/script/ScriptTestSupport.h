#pragma once
// Running plain script lines in-process with every message box recorded instead of shown.
#include <filesystem>
#include <string>
#include <vector>

struct TShownBox {
  std::string Caption;
  std::string Text;
  int Type;
  bool operator==(const TShownBox&) const = default;
};

// The boxes of the last run (the final error box included).
extern std::vector<TShownBox> ShownBoxes;

// Runs the lines with the parameter string; returns the boxes shown.
std::vector<TShownBox> RunLines(const std::vector<std::string>& Lines, const char* Params = "host");

// Sets up the current line for the parameter reader, as the loop does for a command whose word
// ends at WordEnd.
void StartLine(const std::string& Text, size_t WordEnd = 0);

// An empty folder below the temporary folder, named Prefix followed by the running test's name
// (what an earlier run left there is removed first).
std::filesystem::path EmptyFolderForTest(const std::string& Prefix);
