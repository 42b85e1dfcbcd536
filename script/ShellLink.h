#pragma once
// Shell links as desktop entries (the freedesktop.org format): what LINK CREATE writes and what
// the file listings read back as a shortcut's target.
#include <string>
#include <vector>

struct TShellLink {
  std::string Target;      // full path of the file, folder or program the link starts
  std::string Name;        // the link's name
  std::string Icon;        // icon file, may be empty
  std::string WorkFolder;  // working folder, may be empty
  std::string Arguments;   // the parameter text for a program, may be empty
  bool Program = false;    // the target is a program to run, not a document or folder to open
};

// The text of a desktop entry file for the link (UTF-8, the script's texts converted).
std::string DesktopEntryText(const TShellLink& link);

// One argument of a desktop entry's Exec value, quoted where its characters ask for it.
std::string QuoteExecArgument(const std::string& utf8);

// The first word of an Exec value (already unescaped as a string value), its quoting removed.
std::string ExecProgram(const std::string& exec);

// A string value of a desktop entry with its escapes (\s \n \t \r \\) resolved, and the other way.
std::string UnescapeEntryValue(const std::string& value);
std::string EscapeEntryValue(const std::string& value);
