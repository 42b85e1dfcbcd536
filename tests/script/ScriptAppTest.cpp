// The runtime's application object and its message boxes, as hosts and ravelin-run see them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"

namespace {

// Needs a process in which no application exists yet, so it has to come before any test that calls
// EnsureApplication.
TEST(ScriptApp, CreatesTheApplicationOnceWhenNoneExists) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  QApplication* app = EnsureApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(QCoreApplication::instance(), app);
  EXPECT_EQ(EnsureApplication(), app);
}

struct TSeenBox {
  int Type = -1;
  QString Caption, Text;
  std::vector<int> Codes;  // in button order
  int DefaultCode = 0;
};

// Shows a box of the type, records what it shows, and presses the button at Press (in order).
int ShowAndPress(int type, size_t press, TSeenBox& seen) {
  // The timer is queued before ScriptMessageBox blocks, so it fires inside the box's own modal
  // loop, when the box is the active modal widget. The click at the end closes the box and lets
  // the call return; the reference to seen stays valid until then.
  QTimer::singleShot(0, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.Type = box->property("ravelinType").toInt();
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    const QList<QAbstractButton*> list = box->buttons();
    std::vector<QAbstractButton*> buttons(list.begin(), list.end());
    // QMessageBox does not promise its buttons in the order they were added, so the order property
    // restores it before press is used as an index.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
      return a->property("ravelinOrder").toInt() < b->property("ravelinOrder").toInt();
    });
    for (QAbstractButton* b : buttons) seen.Codes.push_back(b->property("ravelinCode").toInt());
    if (box->defaultButton())
      seen.DefaultCode = box->defaultButton()->property("ravelinCode").toInt();
    buttons.at(press)->click();
  });
  return ScriptMessageBox("Caption \xE9", "one\r\ntwo\rthree \x80", type);
}

TEST(ScriptApp, MessageBoxButtonsCodesAndTexts) {
  ASSERT_NE(EnsureApplication(), nullptr);
  // A handler left by another test would answer in place of the Qt box.
  Engine.MessageBoxHandler = nullptr;
  struct TCase {
    int Type;
    size_t Press;
    std::vector<int> Codes;
    int Default;
    int Result;
  };
  // The low four bits choose the buttons, bits 8 to 11 the default. 0x202 gives set 2, codes 3, 4,
  // 5, with the third (5) as default; pressing index 2 returns 5.
  const TCase cases[] = {
      {64, 0, {1}, 1, 1},          {33, 1, {1, 2}, 1, 2}, {36, 1, {6, 7}, 6, 7},
      {0x123, 0, {6, 7, 2}, 7, 6},  // the default is the second button
      {0x202, 2, {3, 4, 5}, 5, 5}, {5, 0, {4, 2}, 4, 4},  {6, 2, {2, 10, 11}, 2, 11},
  };
  for (const TCase& c : cases) {
    TSeenBox seen;
    EXPECT_EQ(ShowAndPress(c.Type, c.Press, seen), c.Result) << c.Type;
    EXPECT_EQ(seen.Type, c.Type);
    EXPECT_EQ(seen.Codes, c.Codes) << c.Type;
    EXPECT_EQ(seen.DefaultCode, c.Default) << c.Type;
    EXPECT_EQ(seen.Caption, QString::fromUtf8("Caption \u00e9"));
    EXPECT_EQ(seen.Text, QString::fromUtf8("one\ntwo\nthree \u20ac"));
  }
}

TEST(ScriptApp, AnsiTextRoundTrips) {
  std::string all;
  // NUL is left out; every other byte must survive, even those Windows-1252 leaves unassigned.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(QStringToAnsi(AnsiToQString(all)), all);
  EXPECT_EQ(AnsiToQString("\x80\x9f\xe9"), QString::fromUtf8("\u20ac\u0178\u00e9"));
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\u4e00")), "?");
}

}  // namespace
