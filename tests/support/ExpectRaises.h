#pragma once
// Checks that an action raises an exception of a given class with a given message, for the
// system's errors whose text is part of the behaviour (resource strings among them):
//   EXPECT_TRUE(RaisesMessage<Exception>([&] { list.GetItem(3); }, LoadResString(65289)));
#include <gtest/gtest.h>

#include <string>

template <class E, class F>
testing::AssertionResult RaisesMessage(F&& action, const std::string& message) {
  try {
    action();
  } catch (const E& e) {
    if (e.what() == message) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "raised \"" << e.what() << "\" instead of \"" << message << "\"";
  }
  return testing::AssertionFailure() << "raised nothing; expected \"" << message << "\"";
}
