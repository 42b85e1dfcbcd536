// The functions that ask the user: message boxes through the box handler, and the input box and
// the common dialogs shown for real (offscreen) and answered from their own event loop, as a
// user would. The common dialogs and the dialog readers need a dialog: a stand-in gives one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "StandInDialogs.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"

namespace {

// Runs Action on the next modal dialog, from inside that dialog's event loop.
void OnNextModal(std::function<void(QDialog&)> action) {
  // Must be called before Evaluate, since a modal dialog blocks the call that opens it. The timer
  // then ticks inside that dialog's own event loop. It needs the application object, which SetUp
  // makes sure of.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A tick that finds no dialog, or one not shown yet, leaves the timer running, so the action
    // simply waits for a later tick.
    if (!dialog || !dialog->isVisible()) return;
    // Stopped before the action runs, because an action that keeps the event loop turning must not
    // be started a second time by another tick.
    timer->stop();
    // Deletion is put off because this lambda, with the action it captured, belongs to the timer's
    // connection and is still executing.
    timer->deleteLater();
    action(*dialog);
  });
  timer->start(5);
}

void Accept(QDialog& dialog) {
  dialog.accept();
}
void Reject(QDialog& dialog) {
  dialog.reject();
}

// What the last box showed, and the button the next one answers.
struct TBoxSeen {
  std::string Caption, Text;
  // -1 means that no box was recorded: the types expected below are all 0 or more, and assigning
  // {} to LastBox brings the -1 back.
  int Type = -1;
};
TBoxSeen LastBox;
int NextAnswer = 1;

// Stands in for a real box as Engine.MessageBoxHandler: nothing is shown, the call is kept in
// LastBox and the button number in NextAnswer is returned at once.
int RecordBox(const std::string& caption, const std::string& text, int type) {
  LastBox = {caption, text, type};
  return NextAnswer;
}

class FunctionBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs the handler that answers 1; a test that wants to record boxes replaces it
    // afterwards.
    StartFunctionRun();
    // A fatal failure in SetUp makes gtest skip the test body, so no widget is created without an
    // application object.
    ASSERT_NE(EnsureApplication(), nullptr);
    // The caption expected wherever an expression gives none.
    Engine.ScriptTitle = "Script title";
  }
  void TearDown() override {
    Engine.Dialogs.reset();
    StartFunctionRun();
  }
  void WithDialog() {
    Engine.Dialogs = std::make_unique<TStandInDialogs>(TStandInDialogs::kWithWindow);
  }
};

TEST_F(FunctionBoxes, MessageBoxesTellCaptionTypeAndButton) {
  // Answer is what the handler returns, Result is what the expression yields: for @ASK the answer
  // 6 becomes "1" and 7 becomes an empty text, while @MSGBOX passes the number through.
  struct TCase {
    std::string Expression;
    int Answer;
    std::string Caption, Text;
    int Type;
    std::string Result;
  };
  // An absent or empty caption falls back to the script title. An absent or empty type gives 1,
  // but a negative or unreadable one gives 0. The square brackets around some calls are plain text
  // that makes an empty result visible as [].
  const std::vector<TCase> cases = {
      {"@MSGBOX(hello)", 1, "Script title", "hello", 1, "1"},
      {"@MSGBOX(hello,Caption,4)", 6, "Caption", "hello", 4, "6"},
      {"@MSGBOX(hello,,35)", 2, "Script title", "hello", 35, "2"},
      {"@MSGBOX(hello,c,0)", 1, "c", "hello", 0, "1"},
      {"@MSGBOX(hello,c,-5)", 1, "c", "hello", 0, "1"},
      {"@MSGBOX(hello,c,x)", 1, "c", "hello", 0, "1"},
      {"@MSGBOX(\"a,b\",\"c,d\",)", 1, "c,d", "a,b", 1, "1"},
      {"@ASK(sure?)", 6, "Script title", "sure?", 36, "1"},
      {"[@ASK(sure?)]", 7, "Script title", "sure?", 36, "[]"},
      {"@QUERY(go?)", 1, "Script title", "go?", 33, "1"},
      {"[@QUERY(go?)]", 2, "Script title", "go?", 33, "[]"},
  };
  Engine.MessageBoxHandler = RecordBox;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    // All rows share the run begun in SetUp, so the error code, the recorded box and the answer
    // are set anew. With an old LastBox a row could pass although no box was shown.
    Engine.ErrorCode = 0;
    LastBox = {};
    NextAnswer = c.Answer;
    EXPECT_EQ(Evaluate(c.Expression), c.Result);
    EXPECT_EQ(Engine.ErrorCode, 0);
    EXPECT_EQ(LastBox.Caption, c.Caption);
    EXPECT_EQ(LastBox.Text, c.Text);
    EXPECT_EQ(LastBox.Type, c.Type);
  }
  // A box whose arguments failed is not shown.
  LastBox = {};
  Evaluate("@MSGBOX(@SUM(x,1))");
  EXPECT_EQ(Engine.ErrorCode, 25);
  // Still the -1 from the reset above, so the handler was not called.
  EXPECT_EQ(LastBox.Type, -1);
}

TEST_F(FunctionBoxes, InputBox) {
  // Typed text and OK.
  OnNextModal([](QDialog& form) {
    EXPECT_EQ(form.objectName(), "InputBox");
    EXPECT_EQ(form.windowTitle(), "Script title");
    // At 96 pixels per inch the client area is 270 by 98.
    EXPECT_EQ(form.size(), QSize(270, 98));
    auto* edit = form.findChild<QLineEdit*>("InputEdit");
    // A fatal assertion returns from this lambda only, not from the test around it.
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Bob");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    // The comma checks that the typed text comes back whole and is not split like an argument
    // list.
    edit->setText("Alice, Carol");
    form.findChild<QAbstractButton*>("InputOK")->click();
  });
  // @OK() stands behind @INPUT in the same line, so it reads the flag this box has just set: 1
  // after OK, nothing after Cancel.
  EXPECT_EQ(Evaluate("[@INPUT(Name?,Bob)]@OK()"), "[Alice, Carol]1");
  EXPECT_EQ(Engine.ErrorCode, 0);

  // Cancel keeps the proposed text and clears the OK flag.
  OnNextModal([](QDialog& form) { form.findChild<QAbstractButton*>("InputCancel")->click(); });
  EXPECT_EQ(Evaluate("[@INPUT(Name?,Bob)]@OK()"), "[Bob]");

  // A password is masked.
  OnNextModal([](QDialog& form) {
    auto* edit = form.findChild<QLineEdit*>("InputEdit");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText("secret");
    // Accepts the dialog without clicking its OK button; the typed text must be returned all the
    // same.
    form.accept();
  });
  // The empty second argument keeps the place of the proposed text, so that "password" is read as
  // the third.
  EXPECT_EQ(Evaluate("@INPUT(Word?,,password)"), "secret");

  // An empty prompt is an error. No action is queued, because no dialog is expected to open.
  Evaluate("@INPUT(,x)");
  EXPECT_EQ(Engine.ErrorCode, 11);
}

TEST_F(FunctionBoxes, ColorDialog) {
  WithDialog();
  struct TCase {
    std::string Display;  // OPTION COLORDLG display mode
    std::string Expression;
    QColor Chosen;  // invalid: keep the initial colour
    std::string Result;
  };
  // The order of the parts depends on the notation. QColor(1, 2, 3) is $00030201 in hex, blue
  // first, but #010203 for the web and 010203 in the normal display, red first. The normal display
  // prefers a name where there is one: 0|0|128 comes back as NAVY.
  const std::vector<TCase> cases = {
      {"NORMAL", "@COLORDLG(RED)", QColor(), "RED"},
      {"NORMAL", "@COLORDLG(\"0|0|128\")", QColor(), "NAVY"},
      {"NORMAL", "@COLORDLG()", QColor(1, 2, 3), "010203"},
      {"HEXONLY", "@COLORDLG()", QColor(1, 2, 3), "$00030201"},
      {"RGBONLY", "@COLORDLG()", QColor(1, 2, 3), "1|2|3"},
      {"WEBONLY", "@COLORDLG()", QColor(1, 2, 3), "#010203"},
      {"WEBONLY", "@COLORDLG(#A0B0C0)", QColor(), "#A0B0C0"},
      {"HEXONLY", "@COLORDLG($C0B0A0)", QColor(), "$00C0B0A0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Display + " " + c.Expression);
    Engine.Settings.ColorDialogDisplay = c.Display;
    const QColor chosen = c.Chosen;
    OnNextModal([chosen](QDialog& dialog) {
      // OnNextModal checks only for a QDialog, so this cast relies on the expression opening a
      // colour dialog. The font and file tests rely on their expressions in the same way.
      auto& colors = static_cast<QColorDialog&>(dialog);
      if (chosen.isValid()) colors.setCurrentColor(chosen);
      colors.accept();
    });
    // The added "1" is the result of @OK().
    EXPECT_EQ(Evaluate(c.Expression + "@OK()"), c.Result + "1");
    EXPECT_EQ(Engine.ErrorCode, 0);
  }

  // Cancelled: nothing, and the OK flag cleared.
  OnNextModal(Reject);
  EXPECT_EQ(Evaluate("[@COLORDLG(RED)]@OK()"), "[]");
}

TEST_F(FunctionBoxes, ColorDialogCustomColoursFromAndBackToAList) {
  WithDialog();
  // Scripts count lists from 1 and the engine from 0: the 3 in @COLORDLG(,3) is Lists[2].
  Engine.Lists[2] = std::make_unique<TScriptList>();
  Engine.Lists[2]->Items = {"RED", "0|255|0", "nonsense", "$FF0000"};
  OnNextModal([](QDialog& dialog) {
    // Each entry goes to the slot of its own position, so the unreadable third one does not move
    // the fourth up: $FF0000, blue first, is found in slot 3.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(0, 255, 0));
    EXPECT_EQ(QColorDialog::customColor(3), QColor(0, 0, 255));
    QColorDialog::setCustomColor(5, QColor(0x12, 0x34, 0x56));
    dialog.accept();
  });
  Evaluate("@COLORDLG(,3)");
  EXPECT_EQ(Engine.ErrorCode, 0);
  // Slots 0, 1, 3 and 5 are written back in that order and the others add no entry, so the colour
  // set in slot 5 becomes the fourth item.
  EXPECT_EQ(Engine.Lists[2]->Items,
            (std::vector<std::string>{"FF0000", "00FF00", "0000FF", "123456"}));

  // Without custom colours the list stays as it was.
  Engine.Settings.ColorDialogCustom = "NOCUSTOM";
  // A colour name shows whether the list was written, since writing back would turn RED into
  // FF0000.
  Engine.Lists[2]->Items = {"RED"};
  OnNextModal(Accept);
  Evaluate("@COLORDLG(,3)");
  EXPECT_EQ(Engine.Lists[2]->Items, std::vector<std::string>{"RED"});
}

TEST_F(FunctionBoxes, FontDialog) {
  WithDialog();
  // The name and size given, the effects given; the family is the one the system offers for it.
  OnNextModal([](QDialog& dialog) {
    auto& fonts = static_cast<QFontDialog&>(dialog);
    EXPECT_EQ(fonts.currentFont().pointSize(), 12);
    EXPECT_TRUE(fonts.currentFont().underline());
    EXPECT_TRUE(fonts.currentFont().strikeOut());
    fonts.accept();
  });
  const std::string result = Evaluate("@FONTDLG(Courier,12,US)");
  EXPECT_EQ(Engine.ErrorCode, 0);
  ASSERT_NE(result.find('|'), std::string::npos) << result;
  // Compared from the first bar on, because the family in front of it depends on the installed
  // fonts.
  EXPECT_EQ(result.substr(result.find('|')), "|12|US");

  // The extended result adds the colour's name: the given one, else the window text colour.
  Engine.Settings.FontDialogFlags = 1u << 2;
  OnNextModal(Accept);
  std::string extended = Evaluate("@FONTDLG(,,,RED)");
  EXPECT_EQ(extended.substr(extended.rfind('|')), "|RED");
  OnNextModal(Accept);
  extended = Evaluate("@FONTDLG()");
  // Without arguments the size is 8 and the effects are empty, hence the two bars in a row.
  EXPECT_EQ(extended.substr(extended.find('|')), "|8||WINDOWTEXT");

  // The size limits of OPTION FONTDLG FORCE LIMIT.
  Engine.Settings.FontDialogFlags = 1u << 13;
  Engine.Settings.FontDialogMinSize = 9;
  Engine.Settings.FontDialogMaxSize = 20;
  OnNextModal(Accept);
  extended = Evaluate("@FONTDLG(,48)");
  // The requested 48 is cut to the maximum of 20. The flags were replaced, not added to, so no
  // colour follows the empty effects field.
  EXPECT_EQ(extended.substr(extended.find('|')), "|20|");

  OnNextModal(Reject);
  EXPECT_EQ(Evaluate("[@FONTDLG()]@OK()"), "[]");
}

TEST_F(FunctionBoxes, FolderBrowser) {
  WithDialog();
  const std::string folder = std::filesystem::temp_directory_path().string();
  OnNextModal([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Choose a directory");
    EXPECT_EQ(static_cast<QFileDialog&>(dialog).fileMode(), QFileDialog::Directory);
    dialog.accept();
  });
  // The start folder is passed with a trailing slash and must come back without it; the empty
  // first argument gives the default title checked above.
  EXPECT_EQ(Evaluate("@DIRDLG(," + folder + "/)@OK()"), folder + "1");

  OnNextModal([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Where?");
    dialog.reject();
  });
  EXPECT_EQ(Evaluate("[@DIRDLG(Where?,/)]@OK()"), "[]");
}

TEST_F(FunctionBoxes, FileDialog) {
  WithDialog();
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct TCase {
    std::string Arguments;
    QStringList Filters;
    QFileDialog::AcceptMode Mode;
    QFileDialog::FileMode Files;
  };
  // A lone pattern gets a label from the first three letters of its extension, so *.jpeg becomes
  // "JPE files". In a list of labels and patterns, semicolons turn into blanks, *.* becomes *, and
  // the brackets already in a label are replaced: "Texts (*.txt)" with *.txt;*.log gives "Texts
  // (*.txt *.log)".
  const std::vector<TCase> cases = {
      {"", {"All files (*)"}, QFileDialog::AcceptOpen, QFileDialog::AnyFile},
      {"*.txt", {"TXT files (*.txt)"}, QFileDialog::AcceptOpen, QFileDialog::AnyFile},
      {"*.jpeg,,,MULTI",
       {"JPE files (*.jpeg)"},
       QFileDialog::AcceptOpen,
       QFileDialog::ExistingFiles},
      {"\"Texts (*.txt)|*.txt;*.log|All|*.*\",Save as,,save",
       {"Texts (*.txt *.log)", "All (*)"},
       QFileDialog::AcceptSave,
       QFileDialog::AnyFile},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    // The row can be captured by reference because Evaluate returns only after the dialog has
    // closed, within the same pass of the loop.
    OnNextModal([&c](QDialog& dialog) {
      auto& files = static_cast<QFileDialog&>(dialog);
      EXPECT_EQ(files.nameFilters(), c.Filters);
      EXPECT_EQ(files.acceptMode(), c.Mode);
      EXPECT_EQ(files.fileMode(), c.Files);
      files.reject();
    });
    EXPECT_EQ(Evaluate("[@FILEDLG(" + c.Arguments + ")]@OK()"), "[]");
    EXPECT_EQ(Engine.ErrorCode, 0);
  }
  OnNextModal([&folder](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Pick");
    auto& files = static_cast<QFileDialog&>(dialog);
    files.setDirectory(QString::fromStdString(folder));
    files.selectFile(QStringLiteral("chosen.txt"));
    dialog.accept();
  });
  // The test creates no chosen.txt; in save mode a name without a file behind it can be accepted.
  // SAVE is written in lower case in the table above, and both spellings work.
  EXPECT_EQ(Evaluate("@FILEDLG(*.txt,Pick,chosen.txt,SAVE)@OK()"), folder + "/chosen.txt1");
}

TEST_F(FunctionBoxes, DialogReaders) {
  WithDialog();
  struct TCase {
    std::string Expression, Result;
    int Error;
  };
  const std::vector<TCase> cases = {
      {"@DLGTEXT(NAME)", "Alice", 0},
      {"[@DLGTEXT(OTHER)]", "[]", 23},
      {"@DLGPOS(NAME,TLWH)", "5|6|70|18", 0},
      {"@DLGPOS(,hw)", "200|300", 0},
      {"@DLGPOS(NAME,TX)", "", 13},
      {"@DLGPOS(OTHER,T)", "", 23},
      {"@FOCUS()", "NAME", 0},
      {"[@DDEITEM(item)]@OK()", "[]", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    Engine.ErrorCode = 0;
    const std::string result = Evaluate(c.Expression);
    EXPECT_EQ(Engine.ErrorCode, c.Error);
    // The text of a failing row is not compared, so the "[]" beside error 23 has no effect.
    if (c.Error == 0) {
      EXPECT_EQ(result, c.Result);
    }
  }
}

TEST_F(FunctionBoxes, LastClick) {
  // The fields are x, y and button, as @CLICK() shows by giving 40|30.
  Engine.LastClick = {40, 30, "RIGHT"};
  struct TCase {
    std::string Expression, Result;
  };
  // Each R takes the next four numbers as top, left, bottom and right. In the last row the first R
  // uses 0,0,99,99 and gives 1, X gives 40, and the second R uses 31,0,99,99 and gives nothing,
  // because y is 30 and the top is 31.
  const std::vector<TCase> cases = {
      {"@CLICK()", "40|30"},
      {"@CLICK(byx)", "RIGHT|30|40"},
      {"@CLICK(R,30,40,30,40)", "1"},  // bounds included
      {"@CLICK(R,0,0,29,100)", ""},    // below the bottom
      {"@CLICK(RXR,0,0,99,99,31,0,99,99)", "1|40|"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(Evaluate(c.Expression), c.Result);
    EXPECT_EQ(Engine.ErrorCode, 0);
  }
}

}  // namespace
