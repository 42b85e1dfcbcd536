// Dialogs worked as a user works them: presses, releases and keys enter through the window
// system's event path (WindowInput.h) on an offscreen display, and the script reads the events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "WindowInput.h"
#include "script/PellHandle.h"
#include "script/Pellctrls.h"

namespace {

QPoint Centre(const QRect& r) {
  return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

// Where a press lands on an element: a point in its own coordinates, and the widget it is given
// in (the element itself, or a part of it).
struct TPressPoint {
  QWidget* In;
  QPoint At;
};

using TWhere = std::function<TPressPoint(QWidget* element)>;

TPressPoint AtCentre(QWidget* w) {
  return {w, Centre(w->rect())};
}

TPressPoint OnSecondTab(QWidget* w) {
  QTabBar* bar = static_cast<TPellTab*>(w)->Bar();
  return {bar, Centre(bar->tabRect(1))};
}

TPressPoint OnFirstButton(QWidget* w) {
  QWidget* button = static_cast<TPellRadioGroup*>(w)->Buttons().front();
  return {button, Centre(button->rect())};
}

TPressPoint OnUpArrow(QWidget* w) {
  auto* spin = static_cast<QSpinBox*>(w);
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.subControls = QStyle::SC_SpinBoxUp;
  option.buttonSymbols = spin->buttonSymbols();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  return {w, Centre(spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp,
                                                  spin))};
}

class DialogInput : public Dialogs {
 protected:
  // Makes the dialogs of this test: a hidden main one, so that each further one can be closed.
  void SetUp() override {
    Dialogs::SetUp();
    ASSERT_EQ(Dialog("CREATE,Main,0,0,50,50"), 0);
  }
  // A dialog of its own for one element, shown.
  static void NewDialog(const std::string& styleWords) {
    ASSERT_EQ(Dialog("CREATE,Press,10,10,400,300" + styleWords), 0);
  }
  static void CloseDialog() {
    Dialog("CLOSE");
    Eval("@EVENT()");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Each kind pressed with the left button in a plain dialog, in a dialog with the CLICK style and
// in a design-mode dialog: the event each kind reports of its own. A press lands on what lies
// under the mouse; only the bare surface of a CLICK or design-mode dialog reports CLICK.
TEST_F(DialogInput, EachKindReportsItsOwnEventWhenPressed) {
  const struct {
    const char* Add;  // after "ADD,"
    const char* Name;
    const char* Set;  // a value given before the press, or null
    TWhere Where;
    const char* Plain;
    const char* ClickStyle;
    const char* Design;
    bool DesignMouseDown;  // design mode reports it through the mouse-button-down handler
  } kCases[] = {
      {"BUTTON,B,10,10,80,24", "B", nullptr, AtCentre, "BBUTTON", "BBUTTON", "BCLICK", false},
      {"BITBTN,BB,10,10,40,40,,Go", "BB", nullptr, AtCentre, "BBBUTTON", "BBBUTTON", "BBCLICK",
       false},
      {"CHECK,C,10,10,100,,Tick,,,CLICK", "C", nullptr, AtCentre, "CCLICK", "CCLICK", "CCLICK",
       false},
      {"CHECK,C,10,10,100,,Tick", "C", nullptr, AtCentre, "", "", "CCLICK", false},
      {"RADIO,R,10,10,100,,Pick,one|two,,,CLICK", "R", nullptr, OnFirstButton, "RCLICK", "RCLICK",
       "RCLICK", false},
      {"EDIT,E,10,10,100", "E", nullptr, AtCentre, "", "", "ECLICK", true},
      {"TEXT,T,10,10,80,,Label,,CLICK", "T", nullptr, AtCentre, "TCLICK", "TCLICK", "TCLICK", true},
      {"TEXT,T,10,10,80,,Label", "T", nullptr, AtCentre, "", "", "TCLICK", true},
      {"BITMAP,BM,10,10,40,40,,,CLICK", "BM", nullptr, AtCentre, "BMCLICK", "BMCLICK", "BMCLICK",
       true},
      {"GROUP,G,10,10,100,60,Frame", "G", nullptr, AtCentre, "", "", "GCLICK", true},
      {"TAB,TB,10,10,200,100,One|Two", "TB", nullptr, OnSecondTab, "TWOCLICK", "TWOCLICK",
       "TBCLICK", true},
      {"LIST,L,10,10,100,100,,CLICK", "L",
       "a@CR()b@CR()c@CR()d@CR()e@CR()f@CR()g@CR()h@CR()i@CR()j@CR()k@CR()l", AtCentre, "LCLICK",
       "LCLICK", "LCLICK", true},
      {"COMBO,CB,10,10,100,,,,CLICK", "CB", nullptr, AtCentre, "", "", "CBCLICK", true},
      {"TRACKBAR,TR,10,10,180,24,,,,CLICK", "TR", nullptr, AtCentre, "TRCLICK", "TRCLICK",
       "TRCLICK", false},
      {"SPIN,SP,10,10,100,24,0|10,0,,CLICK", "SP", nullptr, OnUpArrow, "SPCLICK", "SPCLICK",
       "SPCLICK", false},
      {"CALENDAR,CA,10,10,250,180,,,CLICK", "CA", "1|1|2020", AtCentre, "CACLICK", "CACLICK",
       "CACLICK", false},
      {"TIME,TM,10,10,100,24,,CLICK", "TM", nullptr, AtCentre, "TMCLICK", "TMCLICK", "TMCLICK",
       false},
      {"SCOPE,SC,10,10,100,40,0,,CLICK", "SC", nullptr, AtCentre, "SCCLICK", "SCCLICK", "SCCLICK",
       false},
      {"PIECHART,PI,10,10,50,50,0,,CLICK", "PI", nullptr, AtCentre, "PICLICK", "PICLICK", "PICLICK",
       false},
      {"LEVEL,LV,10,10,24,100,0,,CLICK", "LV", nullptr, AtCentre, "LVCLICK", "LVCLICK", "LVCLICK",
       false},
      {"PROGRESS,PR,10,10,150,24,0,,CLICK", "PR", nullptr, AtCentre, "PRCLICK", "PRCLICK",
       "PRCLICK", false},
      {"GRADIENT,GR,10,10,50,50,,,,CLICK", "GR", nullptr, AtCentre, "GRCLICK", "GRCLICK", "GRCLICK",
       false},
      {"SHAPE,SH,10,10,50,50,,,,CLICK", "SH", nullptr, AtCentre, "SHCLICK", "SHCLICK", "SHCLICK",
       false},
      {"ANIICON,AI,10,10,32,32,,,CLICK", "AI", nullptr, AtCentre, "AICLICK", "AICLICK", "AICLICK",
       false},
      {"COLORGRID,CG,10,10,100,100", "CG", nullptr, AtCentre, "", "", "CGCLICK", false},
      {"STATUS,ST,ready", "ST", nullptr, AtCentre, "", "", "STCLICK", false},
  };
  const struct {
    const char* Style;
    int Column;  // 0 plain, 1 CLICK style, 2 design mode
  } kDialogs[] = {{"", 0}, {",CLICK", 1}, {",DESIGN", 2}};
  for (const auto& d : kDialogs) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.Add) + d.Style);
      NewDialog(d.Style);
      ASSERT_EQ(Dialog(std::string("ADD,") + c.Add), 0);
      if (c.Set) {
        ASSERT_EQ(Dialog(std::string("SET,") + c.Name + "," + c.Set), 0);
      }
      Dialog("SHOW");
      QApplication::processEvents();
      Eval("@EVENT()");
      const TPressPoint press = c.Where(Widget(c.Name));
      WindowInput::Click(press.In, press.At);
      const char* expected[] = {c.Plain, c.ClickStyle, c.Design};
      EXPECT_EQ(Eval("@EVENT()"), expected[d.Column]);
      if (d.Column == 2) {
        EXPECT_EQ(Eval("@CLICK(B)"), c.DesignMouseDown ? "LEFT" : "");
      }
      CloseDialog();
    }
    // The bare surface.
    SCOPED_TRACE(std::string("surface") + d.Style);
    NewDialog(d.Style);
    Dialog("SHOW");
    WindowInput::Click(Current().Surface(), QPoint(300, 200));
    EXPECT_EQ(Eval("@EVENT()"), d.Column == 0 ? "" : "CLICK");
    EXPECT_EQ(Eval("@CLICK(XY)"), d.Column == 0 ? "-1|-1" : "300|200");
    CloseDialog();
  }
}

TEST_F(DialogInput, ANewerEventReplacesAnUnreadOne) {
  NewDialog("");
  Dialog("ADD,BUTTON,ONE");
  Dialog("ADD,BUTTON,TWO,40");
  Dialog("SHOW");
  WindowInput::Click(Widget("ONE"));
  WindowInput::Click(Widget("TWO"));
  EXPECT_EQ(Eval("@EVENT(D)"), "TWOBUTTON|1");
  EXPECT_EQ(Eval("@EVENT()"), "");
}

TEST_F(DialogInput, MouseClicksRecordButtonAndPosition) {
  NewDialog(",CLICK");
  Dialog("ADD,TEXT,LABEL,20,20,80,,Click me,,CLICK");
  Dialog("SHOW");
  WindowInput::Click(Widget("LABEL"), QPoint(5, 6), Qt::RightButton);
  EXPECT_EQ(Eval("@EVENT()"), "LABELCLICK");
  EXPECT_EQ(Eval("@CLICK(XYB)"), "5|6|RIGHT");
  WindowInput::Click(Current().Surface(), QPoint(150, 70), Qt::MiddleButton);
  EXPECT_EQ(Eval("@EVENT()"), "CLICK");
  EXPECT_EQ(Eval("@CLICK(XYB)"), "150|70|CENTER");
  // A button's own click carries no position.
  Dialog("ADD,BUTTON,B,100,20");
  WindowInput::Click(Widget("B"));
  EXPECT_EQ(Eval("@EVENT()"), "BBUTTON");
  EXPECT_EQ(Eval("@CLICK(XYB)"), "-1|-1|");
}

TEST_F(DialogInput, KeysActivateButtonsAndReportHelpAndCancel) {
  NewDialog("");
  Dialog("ADD,EDIT,E");
  Dialog("SHOW");
  QWidget* edit = static_cast<TPellEdit*>(Widget("E"))->Editor();
  auto key = [&](int k) {
    edit->setFocus();
    WindowInput::Key(edit, k);
    return Eval("@EVENT()");
  };
  EXPECT_EQ(key(Qt::Key_F1), "");
  Dialog("ADD,BUTTON,HELP,40");
  Dialog("ADD,BUTTON,CANCEL,70");
  EXPECT_EQ(key(Qt::Key_F1), "HELPBUTTON");
  EXPECT_EQ(key(Qt::Key_Escape), "CANCELBUTTON");
  EXPECT_EQ(key(Qt::Key_A), "");
  // The space bar on a button that has the focus clicks it.
  Widget("HELP")->setFocus();
  WindowInput::NamedKey(Widget("HELP"), QStringLiteral("Space"));
  EXPECT_EQ(Eval("@EVENT()"), "HELPBUTTON");
}

TEST_F(DialogInput, ListAndEditEvents) {
  NewDialog("");
  Dialog("ADD,LIST,L,10,10,100,100,,CLICK,DBLCLICK");
  Dialog("SET,L,a@CR()b");
  Dialog("ADD,EDIT,E,10,150,100,,,,EXIT");
  Dialog("SHOW");
  Current().activateWindow();
  QApplication::processEvents();
  auto* list = static_cast<QListWidget*>(Widget("L"));
  WindowInput::Click(list->viewport(), Centre(list->visualItemRect(list->item(1))));
  EXPECT_EQ(Eval("@EVENT()"), "LCLICK");
  EXPECT_EQ(Eval("@DLGTEXT(L)"), "b");
  WindowInput::DoubleClick(list->viewport(), Centre(list->visualItemRect(list->item(0))));
  EXPECT_EQ(Eval("@EVENT()"), "LDBLCLICK");
  EXPECT_EQ(Eval("@DLGTEXT(L)"), "a");
  // Set by the script, the list reports nothing.
  Dialog("SET,L,c@CR()d");
  EXPECT_EQ(Eval("@EVENT()"), "");
  // The edit left for the list by a click below its lines: EXIT.
  WindowInput::Click(static_cast<TPellEdit*>(Widget("E"))->Editor());
  Eval("@EVENT()");
  WindowInput::Click(list->viewport(), QPoint(10, list->viewport()->height() - 5));
  EXPECT_EQ(Eval("@EVENT()"), "EEXIT");
}

// A list gets the focus when the dialog is shown and keeps its lines as they are; the user's
// keys then choose a line.
TEST_F(DialogInput, AListThatGetsTheFocusChoosesNoLineByItself) {
  NewDialog("");
  Dialog("ADD,TEXT,T,10,10,,,Lines");
  Dialog("ADD,LIST,L,30,10,100,100,,CLICK");
  Dialog("SET,L,one@CR()two");
  Dialog("SHOW");
  Current().activateWindow();
  QApplication::processEvents();
  auto* list = static_cast<QListWidget*>(Widget("L"));
  ASSERT_EQ(Current().focusWidget(), list);
  EXPECT_EQ(Eval("@EVENT()"), "");
  EXPECT_EQ(Eval("[@DLGTEXT(L)] @INDEX(L)"), "[] -1");
  WindowInput::Key(list, Qt::Key_Down);
  EXPECT_EQ(Eval("@EVENT()"), "LCLICK");
  EXPECT_EQ(Eval("@DLGTEXT(L)"), "one");
}

// The focused element comes from the dialog's own focus, also while another window is the
// active one.
TEST_F(DialogInput, FocusGoesToTheNamedElementAndIsReadBack) {
  NewDialog("");
  Dialog("ADD,TEXT,LABEL");
  Dialog("ADD,EDIT,FIRST,30");
  Dialog("ADD,EDIT,SECOND,60");
  Dialog("SHOW");
  QApplication::processEvents();
  // The first windowed element comes after the label, so it has the focus.
  EXPECT_EQ(Eval("@FOCUS()"), "FIRST");
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(Current().isActiveWindow());
  ASSERT_EQ(Dialog("FOCUS,SECOND"), 0);
  EXPECT_EQ(Eval("@FOCUS()"), "SECOND");
}

// A design-mode dialog with the handle on an element, worked with the mouse and the keys.
class DesignHandle : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    ASSERT_EQ(Dialog("CREATE,Design,10,10,300,200,DESIGN"), 0);
    ASSERT_EQ(Dialog("ADD,BUTTON,B,10,10,60,24"), 0);
    ASSERT_EQ(Dialog("ADD,TEXT,T,100,100,80,,Label"), 0);
    Dialog("SHOW");
    QApplication::processEvents();
  }
  static TPellHandle* Handle() { return Current().DesignHandle(); }
  static QWidget* Surface() { return Current().Surface(); }
};

TEST_F(DesignHandle, AttachDragAndChangeEvent) {
  ASSERT_NE(Handle(), nullptr);
  EXPECT_FALSE(Handle()->isVisible());
  ASSERT_EQ(Dialog("ATTACH,B"), 0);
  EXPECT_EQ(Handle()->Child(), Widget("B"));
  EXPECT_TRUE(Handle()->isVisible());
  EXPECT_EQ(Handle()->geometry(), QRect(8, 8, 65, 29));
  // The bottom-right corner dragged 10 right and 6 down.
  WindowInput::Drag(Surface(), {71, 35}, {81, 41});
  EXPECT_EQ(Eval("@EVENT()"), "BCHANGE");
  EXPECT_EQ(Eval("@DLGPOS(B,TLWH)"), "10|10|68|28");
  // Dragged back past its top-left corner, it keeps 5 x 5 pixels.
  WindowInput::Drag(Surface(), {79, 39}, {0, 0});
  EXPECT_EQ(Eval("@EVENT()"), "BCHANGE");
  EXPECT_EQ(Eval("@DLGPOS(B,WH)"), "5|5");
  // An arrow key moves it by one pixel and reports on release.
  ASSERT_EQ(Current().focusWidget(), Handle());
  WindowInput::Key(Handle(), Qt::Key_Left);
  EXPECT_EQ(Eval("@EVENT()"), "BCHANGE");
  EXPECT_EQ(Eval("@DLGPOS(B,L)"), "9");
  // Other keys move nothing and report nothing.
  WindowInput::Key(Handle(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(Eval("@EVENT()"), "");
}

TEST_F(DesignHandle, AClickElsewhereReachesTheElementBeneathAndDetaches) {
  ASSERT_EQ(Dialog("ATTACH,B"), 0);
  WindowInput::Click(Surface(), {110, 105});
  EXPECT_EQ(Eval("@EVENT()"), "TCLICK");
  EXPECT_EQ(Eval("@CLICK(XYB)"), "10|5|LEFT");
  EXPECT_EQ(Handle()->Child(), nullptr);
  EXPECT_FALSE(Handle()->isVisible());
  // On the bare surface: the dialog's own click.
  ASSERT_EQ(Dialog("ATTACH,T"), 0);
  WindowInput::Click(Surface(), {250, 20});
  EXPECT_EQ(Eval("@EVENT()"), "CLICK");
  EXPECT_EQ(Handle()->Child(), nullptr);
  // A button clicked: its click handler reports, without a position; by the space bar too.
  WindowInput::Click(Widget("B"));
  EXPECT_EQ(Eval("@EVENT()"), "BCLICK");
  EXPECT_EQ(Eval("@CLICK(XYB)"), "-1|-1|");
  Widget("B")->setFocus();
  WindowInput::NamedKey(Widget("B"), QStringLiteral("Space"));
  EXPECT_EQ(Eval("@EVENT()"), "BCLICK");
}

// The right and middle buttons pressed on the attached element go on to it; only the left one
// drags.
TEST_F(DesignHandle, RightAndMiddlePressesOnTheAttachedElementGoOn) {
  const struct {
    Qt::MouseButton Button;
    const char* Word;
  } kCases[] = {{Qt::RightButton, "RIGHT"}, {Qt::MiddleButton, "CENTER"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Word);
    ASSERT_EQ(Dialog("ATTACH,T"), 0);
    WindowInput::Click(Surface(), {120, 105}, c.Button);
    EXPECT_EQ(Eval("@EVENT()"), "TCLICK");
    EXPECT_EQ(Eval("@CLICK(XYB)"), std::string("20|5|") + c.Word);
    EXPECT_EQ(Handle()->Child(), nullptr);
  }
  ASSERT_EQ(Dialog("ATTACH,T"), 0);
  WindowInput::Click(Surface(), {120, 105});
  EXPECT_EQ(Eval("@EVENT()"), "TCHANGE");
  EXPECT_EQ(Handle()->Child(), Widget("T"));
}

TEST_F(DesignHandle, DetachAndRemoveTakeTheHandleOff) {
  ASSERT_EQ(Dialog("ATTACH,B"), 0);
  ASSERT_EQ(Dialog("DETACH,ANYTHING"), 0);
  EXPECT_EQ(Handle()->Child(), nullptr);
  ASSERT_EQ(Dialog("ATTACH,T"), 0);
  EXPECT_EQ(Dialog("ATTACH,NOSUCH"), 23);
  ASSERT_EQ(Dialog("REMOVE,T"), 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The handle outlives the element it was on.
  ASSERT_NE(Handle(), nullptr);
  EXPECT_EQ(Handle()->Child(), nullptr);
  ASSERT_EQ(Dialog("ATTACH,B"), 0);
  EXPECT_EQ(Handle()->Child(), Widget("B"));
}

TEST_F(DesignHandle, DeleteKeyReportsDelete) {
  ASSERT_EQ(Dialog("ATTACH,B"), 0);
  WindowInput::Key(Handle(), Qt::Key_Delete);
  EXPECT_EQ(Eval("@EVENT()"), "DELETE");
}

TEST_F(DesignHandle, ADialogOutsideDesignModeHasNoHandle) {
  ASSERT_EQ(Dialog("CREATE,Plain,10,10,100,60"), 0);
  ASSERT_EQ(Dialog("ADD,BUTTON,B"), 0);
  EXPECT_EQ(Current().DesignHandle(), nullptr);
  EXPECT_EQ(Dialog("ATTACH,B"), 0);
}

}  // namespace
