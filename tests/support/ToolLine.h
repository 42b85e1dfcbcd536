#pragma once
// Checks the line a command-line tool prints on stderr for a bad input file: one line, starting
// with the tool's name (and command) and a colon, naming the file before the phrase that says in
// English what is wrong.
#include <gtest/gtest.h>

#include <string>

inline testing::AssertionResult IsToolLine(const std::string& output, const std::string& start,
                                           const std::string& file, const std::string& phrase) {
  const size_t fileAt = output.find(file);
  const size_t phraseAt = output.find(phrase);
  if (output.rfind(start + ": ", 0) != 0)
    return testing::AssertionFailure() << "does not start with \"" << start << ": \": " << output;
  if (output.find('\n') != output.size() - 1)
    return testing::AssertionFailure() << "not one line: " << output;
  if (fileAt == std::string::npos)
    return testing::AssertionFailure() << "does not name " << file << ": " << output;
  if (phraseAt == std::string::npos)
    return testing::AssertionFailure() << "does not say \"" << phrase << "\": " << output;
  if (phraseAt < fileAt)
    return testing::AssertionFailure() << "says what is wrong before the file: " << output;
  return testing::AssertionSuccess();
}
