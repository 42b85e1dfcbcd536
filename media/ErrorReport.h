#pragma once
// Failures as a command-line program prints them. The runtime's own error texts are the ones it
// shows in its message boxes, several of them French; on a terminal each is printed after the
// file it concerns and a short English phrase, so that "data file with a wrong header" reads
// plainly. The message boxes keep the texts as they are.
#include <exception>
#include <string>
#include <string_view>

#include "media/SysUtils.h"

// The platform's out-of-memory text, said when an allocation fails.
inline constexpr const char* kOutOfMemoryText = "Mémoire insuffisante.";

// The short English phrase for one of the runtime's own error texts; empty for a text that is
// already English or not one of them.
std::string_view EnglishPhrase(std::string_view systemText);

// A text of the runtime on one terminal line: its English phrase first, when it has one.
std::string DescribeText(std::string_view systemText);

// The line a program prints for a failure (without the program's name): the file it concerns,
// unless the text names it already; the English phrase, when there is one; then the text. The
// reader's reason, when it gave one, follows the phrase in brackets (or the text, without a
// phrase). The file is the one the failing reader or writer named, else InputFile (the file the
// program was working on, when it has one).
std::string DescribeError(const std::exception& error, const std::string& inputFile = {});

// Runs Body; a runtime exception that leaves it names File, unless a reader inside named a file
// already (the innermost file is the one that failed). The exception keeps its type and text.
template <class TBody>
decltype(auto) NamingFile(const std::string& file, TBody&& body) {
  try {
    return body();
  } catch (Exception& e) {
    if (e.FileName.empty()) e.FileName = file;
    throw;
  }
}
