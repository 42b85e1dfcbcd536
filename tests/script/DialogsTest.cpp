// Dialogs in-process: the DIALOG command run line by line on an offscreen display, with the
// widgets, the window region and the pixels of the dialogs looked at directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "ScriptTestSupport.h"
#include "script/Commands.h"
#include "script/DialogCommand.h"
#include "script/DialogElements.h"
#include "script/Dlgwin.h"
#include "script/PellHandle.h"
#include "script/Pellctrls.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRegistry.h"
#include "script/ScriptRun.h"
#include "script/Variables.h"

namespace {

// Every kind is added with a name and a position only, so its width and height have to come from
// the defaults. At 96 pixels per inch the line height is 96 / 6 + 2 = 18, which makes a CHECK 18
// pixels high and a LIST 8 * 18 = 144.
TEST_F(Dialogs, DefaultSizesOfTheKindsAndTheLineHeight) {
  const int l = LineHeight();
  EXPECT_EQ(l, ScreenPixelsPerInch() / 6 + 2);
  ASSERT_EQ(Dialog("CREATE,Sizes,10,10,600,500"), 0);
  const struct {
    const char* Add;
    const char* Name;
    int Width, Height;
  } kCases[] = {
      {"BUTTON,B", "B", 64, 24},        {"CHECK,C", "C", 180, l},
      {"COMBO,CB", "CB", 180, l},       {"LIST,L", "L", 180, 8 * l},
      {"GROUP,G", "G", 180, 40},        {"TAB,T", "T", 220, 140},
      {"SHAPE,S", "S", 50, 50},         {"CALENDAR,CA", "CA", 185, 108},
      {"SPIN,SP", "SP", 100, 24},       {"TRACKBAR,TB", "TB", 180, 24},
      {"COLORGRID,CG", "CG", 100, 100}, {"BITMAP,BM", "BM", 32, 32},
      {"TEXT,TX", "TX", -1, l},         {"PROGRESS,PR", "PR", 150, 24},
      {"TIME,TI", "TI", 100, 24},       {"SCOPE,SC", "SC", 100, 40},
      {"PIECHART,PC", "PC", 50, 50},    {"LEVEL,LV", "LV", 24, 150},
      {"GRADIENT,GR", "GR", 50, 50},    {"BITBTN,BB", "BB", 32, 32},
      {"ANIICON,AI", "AI", 32, 32},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Add);
    ASSERT_EQ(Dialog(std::string("ADD,") + c.Add + ",300,300"), 0);
    QWidget* w = Widget(c.Name);
    ASSERT_NE(w, nullptr);
    // The width of -1 marks TEXT, which sizes itself to its caption, so there is no fixed number
    // to compare.
    if (c.Width >= 0) {
      EXPECT_EQ(w->width(), c.Width);
    }
    EXPECT_EQ(w->height(), c.Height);
    // @DLGPOS answers in the order of the letters asked for. Both coordinates are 300 here, so
    // this check would not notice top and left being swapped.
    EXPECT_EQ(Eval(std::string("@DLGPOS(") + c.Name + ",TL)"), "300|300");
  }
  // A text added with its name only: auto-sized, at 10,10, one line high.
  ASSERT_EQ(Dialog("ADD,TEXT,ONLY"), 0);
  EXPECT_EQ(Eval("@DLGPOS(ONLY,TLH)"), "10|10|" + std::to_string(l));
}

TEST_F(Dialogs, WildSizesAreHeldWithinTheScreen) {
  ASSERT_EQ(Dialog("CREATE,Huge,10,10,2000000000,2000000000"), 0);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // The limit is twice the screen or 2048, whichever is larger: a screen 800 pixels wide allows
  // 2048, one of 1920 allows 3840. Only the upper bound is checked, because the screen differs
  // between machines.
  EXPECT_LE(Current().ClientWidth(), std::max(2 * screen.width(), 2048));
  EXPECT_LE(Current().ClientHeight(), std::max(2 * screen.height(), 2048));
  ASSERT_EQ(Dialog("ADD,STYLE,HUGE,Arial,2000000000"), 0);
  ASSERT_EQ(Dialog("ADD,TEXT,T,10,10,,,Big,,HUGE"), 0);
  // The font size has a limit of its own, 1000 points, and an excessive size is cut to it without
  // an error.
  EXPECT_EQ(Widget("T")->font().pointSize(), 1000);
}

TEST_F(Dialogs, ButtonWithoutCaptionShowsItsName) {
  Dialog("CREATE,B,10,10,200,100");
  Dialog("ADD,BUTTON,Apply");
  // The element is found under its name in capitals, while the caption keeps the letters as the
  // script wrote them.
  EXPECT_EQ(static_cast<QPushButton*>(Widget("APPLY"))->text(), QStringLiteral("Apply"));
}

// The expected geometry repeats the layout arithmetic, since the font height h differs between
// systems. With h = 17 the rows share 100 - 17 - 5 = 78 pixels: each is 78 / 5 = 15 high, and half
// of the remainder 3, rounded down to 1, moves the first row to 1 + 17 + 1 = 19.
TEST_F(Dialogs, RadioLaysOutItsButtonsInRows) {
  Dialog("CREATE,R,10,10,300,200");
  ASSERT_EQ(Dialog("ADD,RADIO,R,10,10,120,100,Pick,a|b|c|d|e"), 0);
  Dialog("SHOW");
  auto* radio = static_cast<TPellRadioGroup*>(Widget("R"));
  const int h = radio->fontMetrics().height();
  const int rowHeight = (100 - h - 5) / 5;
  const int top = (100 - h - 5) % 5 / 2 + h + 1;
  ASSERT_EQ(radio->Buttons().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const QRect r = radio->Buttons()[static_cast<size_t>(i)]->geometry();
    // The buttons start 8 pixels from the left and are 10 narrower than the group: 120 - 10 = 110.
    EXPECT_EQ(r, QRect(8, i * rowHeight + top, 110, rowHeight)) << i;
  }
  // An index past the items selects the last; a negative one none.
  radio->SetItems({"x", "y", "z"});
  radio->SetItemIndex(7);
  EXPECT_EQ(radio->ItemIndex(), 2);
  radio->SetItemIndex(-5);
  EXPECT_EQ(radio->ItemIndex(), -1);
  // Without a height, 18 for every item and one more.
  ASSERT_EQ(Dialog("ADD,RADIO,R2,150,10,100,,,one|two"), 0);
  // Two items and one more make 3 * 18 = 54.
  EXPECT_EQ(Widget("R2")->height(), 54);
}

TEST_F(Dialogs, VerticalTrackbarKeepsTheComplement) {
  Dialog("CREATE,T,10,10,300,300");
  ASSERT_EQ(Dialog("ADD,TRACKBAR,TB,10,10,150,40,,,,VERTICAL"), 0);
  // VERTICAL swaps the two sizes: the command gives width 150 and height 40, and the widget is 40
  // wide and 150 high.
  EXPECT_EQ(Widget("TB")->size(), QSize(40, 150));
  ASSERT_EQ(Dialog("SET,TB,30"), 0);
  // The slider holds 100 minus the script's value, so 30 is stored as 70. Code that reads the
  // widget directly has to turn the number round again, as @DLGTEXT does in the next check.
  EXPECT_EQ(static_cast<QSlider*>(Widget("TB"))->value(), 70);
  EXPECT_EQ(Eval("@DLGTEXT(TB)"), "30");
  Dialog("CLEAR,TB");
  EXPECT_EQ(Eval("@DLGTEXT(TB)"), "0");
}

TEST_F(Dialogs, CalendarTakesMonthDayYearInThatOrder) {
  Dialog("CREATE,C,10,10,300,300");
  Dialog("ADD,CALENDAR,CAL");
  ASSERT_EQ(Dialog("SET,CAL,1|15|2020"), 0);
  // A day past the end of the month is pulled back to its last day, 29 in February 2020, without
  // an error. The month is padded to two places when read, hence the leading space in the text.
  ASSERT_EQ(Dialog("SET,CAL,2|30|2020"), 0);
  EXPECT_EQ(Eval("@DLGTEXT(CAL)"), " 2|29|2020");
  // A month out of range is refused instead of being pulled back: error 14, and the date set
  // before stays.
  EXPECT_EQ(Dialog("SET,CAL,13|1|2020"), 14);
  EXPECT_EQ(Eval("@DLGTEXT(CAL)"), " 2|29|2020");
  EXPECT_EQ(Dialog("SET,CAL,12|31|9999"), 0);
  EXPECT_EQ(Eval("@DLGTEXT(CAL)"), "12|31|9999");
}

TEST_F(Dialogs, SpinRangeWithTheBoundsTheWrongWayRoundSetsOnlyTheMaximum) {
  Dialog("CREATE,S,10,10,300,300");
  // The bounds 10|5 come in the wrong order. The 5 still becomes the maximum, so the starting
  // value 7 is held down to 5.
  ASSERT_EQ(Dialog("ADD,SPIN,A,10,10,,,10|5,7"), 0);
  EXPECT_EQ(Eval("@DLGTEXT(A)"), "5");
  ASSERT_EQ(Dialog("ADD,SPIN,B,40,10,,,1|20,5"), 0);
  EXPECT_EQ(Eval("@DLGTEXT(B)"), "5");
  // With a proper range of 1 to 20, a value set later is held to the maximum as well, again with
  // no error checked for or needed.
  Dialog("SET,B,99");
  EXPECT_EQ(Eval("@DLGTEXT(B)"), "20");
}

TEST_F(Dialogs, OptionWordsStylesAndCursors) {
  Dialog("CREATE,O,10,10,300,300");
  EXPECT_EQ(Dialog("ADD,STYLE,BIG,Arial,14,BI,RED,WHITE"), 0);
  // Style names are compared without regard to case, so "big" collides with BIG and gives error 3.
  EXPECT_EQ(Dialog("ADD,STYLE,big"), 3);
  EXPECT_EQ(Dialog("ADD,STYLE,TINY,,4"), 14);
  // An option word that is not accepted gives error 16, but the element has been made by then and
  // keeps what the other words gave it. That is why the font of E can be read in the next check.
  EXPECT_EQ(Dialog("ADD,EDIT,E,10,10,,,,,BIG,PASSWORD,HOURGLASS"), 16);
  EXPECT_EQ(Widget("E")->font().pointSize(), 14);
  EXPECT_EQ(Dialog("ADD,CHECK,C1,40,10,,,,,,SQLW"), 0);
  EXPECT_EQ(Widget("C1")->cursor().shape(), Qt::BusyCursor);
  // Only SQLW is a cursor word, SQLWAIT is not.
  EXPECT_EQ(Dialog("ADD,CHECK,C2,70,10,,,,,,SQLWAIT"), 16);
  // A kind that takes nothing of a style still accepts its name.
  EXPECT_EQ(Dialog("ADD,SHAPE,SH,130,10,,,,,,BIG"), 0);
  // A text ignores words it does not know.
  EXPECT_EQ(Dialog("ADD,TEXT,T,100,10,,,x,,NONSENSE"), 0);
  // An unknown kind is error 14, whereas a known kind with an unusable name, here one that starts
  // with a digit, is error 23.
  EXPECT_EQ(Dialog("ADD,NOSUCHKIND,X"), 14);
  EXPECT_EQ(Dialog("ADD,EDIT,9LIVES"), 23);
}

TEST_F(Dialogs, CursorWords) {
  const struct {
    const char* Word;
    int Cursor;
  } kCases[] = {{"NONE", -1},    {"ARROW", -2},   {"CROSS", -3},   {"IBEAM", -4},
                {"SIZE", -5},    {"NESW", -6},    {"NS", -7},      {"NWSE", -8},
                {"WE", -9},      {"UP", -10},     {"WAIT", -11},   {"DRAG", -12},
                {"NODROP", -13}, {"HSPLIT", -14}, {"VSPLIT", -15}, {"MULTIDRAG", -16},
                {"SQLW", -17},   {"NO", -18},     {"APPST", -19},  {"HELP", -20},
                {"HAND", 1},     {"CUSTOM", -22}, {"WHATEVER", 0}};
  // An unknown word gives 0, which no cursor word in the table uses, so a caller can tell the two
  // apart. The values do not form one unbroken run: HAND is 1, and CUSTOM follows HELP's -20 with
  // -22.
  for (const auto& c : kCases) EXPECT_EQ(CursorFromName(c.Word), c.Cursor) << c.Word;
}

TEST_F(Dialogs, CreateStyleWords) {
  // The border depends on the order of the words. RESIZABLE after SMALLCAP gives the sizable tool
  // window; in the reverse order SMALLCAP has the last say and the border is a plain tool window.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,NOMIN,SMALLCAP,RESIZABLE"), 0);
  EXPECT_EQ(Current().Border, TBorderStyle::SizeToolWin);
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,RESIZABLE,SMALLCAP"), 0);
  EXPECT_EQ(Current().Border, TBorderStyle::ToolWindow);
  // An unknown word leaves error 14 but does not end the reading: the dialog is made and ONTOP,
  // which comes later, still takes effect.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,BOGUS,ONTOP"), 14);
  EXPECT_TRUE(Current().OnTop);
  // COLOR needs a value that can be read as a colour. A missing one and an unknown one both give
  // error 16, not the 14 of an unknown style word.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,COLOR"), 16);
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,COLOR NOTACOLOUR"), 16);
  // What follows the seven letters of SAVEPOS is appended to "DialogPos", so that several dialogs
  // can keep positions of their own.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,SAVEPOSTWO"), 0);
  EXPECT_EQ(Current().SavedPositionName, "DialogPosTWO");
  // Six letters are the word too; no characters follow the seventh.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,SAVEPO"), 0);
  EXPECT_EQ(Current().SavedPositionName, "DialogPos");
  // A design-mode dialog keeps no position: SAVEPOS is accepted without an error, but the name
  // stays empty.
  EXPECT_EQ(Dialog("CREATE,W,10,10,100,50,DESIGN,SAVEPOS"), 0);
  EXPECT_EQ(Current().SavedPositionName, "");
}

TEST_F(Dialogs, ElementsInsideContainersAreReadBackRelativeToTheDialog) {
  Dialog("CREATE,N,10,10,400,300");
  ASSERT_EQ(Dialog("ADD,TAB,T,10,10,300,250,One|Two"), 0);
  ASSERT_EQ(Dialog("ADD,GROUP,G,50,30,200,150,Frame"), 0);
  ASSERT_EQ(Dialog("ADD,EDIT,E,80,60,100"), 0);
  TDialogElement* e = Current().FindElement("E");
  ASSERT_NE(e->Container, nullptr);
  // The commands name no container. The edit's point, top 80 and left 60, lies within the group,
  // which covers 50 to 200 down and 30 to 230 across, and the group lies within the tab.
  EXPECT_EQ(e->Container->Name, "G");
  EXPECT_EQ(e->Container->Container->Name, "T");
  // The widget's own position counts from its container: left 60 - 30 = 30 and top 80 - 50 = 30.
  // Scripts see and give positions relative to the dialog, so both @DLGPOS and SETPOS must
  // convert.
  EXPECT_EQ(e->Widget->pos(), QPoint(30, 30));
  EXPECT_EQ(Eval("@DLGPOS(E,TL)"), "80|60");
  ASSERT_EQ(Dialog("SETPOS,E,100,70"), 0);
  EXPECT_EQ(Eval("@DLGPOS(E,TL)"), "100|70");
  // Removing the group takes the edit with it.
  ASSERT_EQ(Dialog("REMOVE,G"), 0);
  EXPECT_EQ(Current().FindElement("E"), nullptr);
  EXPECT_EQ(Dialog("REMOVE,E"), 23);
}

TEST_F(Dialogs, ScaleTurnsScriptUnitsIntoScreenPixels) {
  // Half the screen's resolution makes one script unit two pixels, whatever the resolution is. It
  // is set before CREATE so that the dialog's own size is converted too.
  Engine.Settings.Scale = ScreenPixelsPerInch() / 2;
  Dialog("CREATE,S,10,10,100,50");
  EXPECT_EQ(Current().ClientWidth(), 200);
  EXPECT_EQ(Eval("@DLGPOS(,WH)"), "100|50");
  Dialog("ADD,BUTTON,B,5,6,30,12");
  // The script gives top before left and QRect takes x first: top 5 and left 6, doubled, become x
  // 12 and y 10. Reading the position back halves the pixels again.
  EXPECT_EQ(Widget("B")->geometry(), QRect(12, 10, 60, 24));
  EXPECT_EQ(Eval("@DLGPOS(B,TLWH)"), "5|6|30|12");
}

TEST_F(Dialogs, AssignmentToAnElementName) {
  Dialog("CREATE,A,10,10,200,100");
  Dialog("ADD,EDIT,NAME");
  // AssignVariable is called directly here, without the reset that Dialog() and Eval() do first,
  // so the code has to be cleared by hand for the next check to mean anything.
  Engine.ErrorCode = 0;
  AssignVariable("NAME", "Carol");
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_EQ(Eval("@DLGTEXT(NAME)"), "Carol");
  // The Eval() just before has set the error code to 0, so the 5 can only come from this
  // assignment to a name that is neither a variable nor an element.
  AssignVariable("NOSUCH", "x");
  EXPECT_EQ(Engine.ErrorCode, 5);
}

TEST_F(Dialogs, ADialogFreedByItsOwnCloseBoxLeavesTheMainOneCurrent) {
  Dialog("CREATE,Main,10,10,200,100");
  Dialog("CREATE,Second,20,20,100,50");
  // Shown modally once, it may close from then on.
  Current().MayClose = true;
  Dialog("SHOW");
  // A guarded pointer is needed because the dialog deletes itself after closing; it turns null at
  // that moment, which the last check relies on.
  QPointer<TPellDialog> second = &Current();
  second->close();
  // The number after the bar is the dialog the event came from. Dialogs count from 0, so Second is
  // 1, and the event can still be read after its dialog has closed.
  EXPECT_EQ(Eval("@EVENT(D)"), "CLOSE|1");
  EXPECT_EQ(DialogList().Count(), 1);
  EXPECT_EQ(Dialog("TITLE,Still here"), 0);
  EXPECT_EQ(Eval("@DLGTEXT()"), "Still here");
  // Number 1 is no longer in the list, although the widget itself has not been deleted yet.
  EXPECT_EQ(Dialog("SELECT,1"), 18);
  // Deferred deletions wait for an event loop, and none runs in a test, so they are delivered
  // explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
}

TEST_F(Dialogs, NoDialogIsError22) {
  EXPECT_EQ(Dialog("TITLE,x"), 22);
  // The command word is checked before the dialog is looked for, so a wrong word gives 14 even
  // when no dialog exists.
  EXPECT_EQ(Dialog("NOSUCHWORD"), 14);
  Dialog("CREATE,One,10,10,100,50");
  EXPECT_EQ(Dialog("SET,NOSUCH,1"), 23);
  EXPECT_EQ(Dialog("SET,,1"), 23);
}

TEST_F(Dialogs, SavedPositionOfTwentyBytes) {
  // The setting's last character is dropped to get the key name that the registry functions are
  // given here.
  const std::string key =
      Engine.Settings.RegistryKey.substr(0, Engine.Settings.RegistryKey.size() - 1);
  // Builds the 20 stored bytes: the state in byte 0, three zero bytes, then top, left, width and
  // height as four 32-bit integers from byte 4 on, in the machine's byte order.
  auto stored = [&](int top, int left, int width, int height, char state) {
    std::string data(20, '\0');
    data[0] = state;
    const int values[4] = {top, left, width, height};
    std::memcpy(data.data() + 4, values, 16);
    return data;
  };
  RegistryWriteValue(1, key, "DialogPos", {kRegBinary, stored(70, 90, 300, 200, 0)});
  // P is made after another dialog so that CLOSE can close it; the first dialog is the main one.
  Dialog("CREATE,Main,10,10,100,60");
  Dialog("CREATE,P,20,30,120,80,SAVEPOS,RESIZABLE");
  Dialog("SHOW");
  // The stored top 70 and left 90 win over the 20,30 of the CREATE line. QPoint takes x first,
  // hence (90, 70).
  EXPECT_EQ(Current().pos(), QPoint(90, 70));
  EXPECT_EQ(Current().size(), QSize(300, 200));
  // An empty element name addresses the dialog itself. Only top and left are given, so the size
  // stays 300 by 200, and that is what CLOSE has to write.
  Dialog("SETPOS,,15,25");
  Dialog("CLOSE");
  const auto saved = RegistryReadValue(1, key, "DialogPos");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Data, stored(15, 25, 300, 200, 0));
  // Another size, or a height of 40 or less, is not a position.
  for (const std::string& bad : {std::string(19, '\x01'), stored(70, 90, 300, 40, 0)}) {
    RegistryWriteValue(1, key, "DialogPos", {kRegBinary, bad});
    Dialog("CREATE,P,20,30,120,80,SAVEPOS");
    Dialog("SHOW");
    // The rejected data is ignored as a whole, and the dialog opens at the top 20 and left 30 of
    // its CREATE line.
    EXPECT_EQ(Current().pos(), QPoint(30, 20));
    // With the name emptied, closing does not store a position for this dialog.
    Current().SavedPositionName.clear();
    Dialog("CLOSE");
  }
}

TEST_F(Dialogs, MenuShortcutTexts) {
  // The key code sits in the low byte and the modifiers are added as bits: 0x2000 for Shift,
  // 0x4000 for Ctrl, 0x8000 for Alt. 'O' is 0x4F, so Ctrl+O is 0x404F. The function keys count up
  // from F1 at 112, which puts F10 at 121. Case and the order of the modifiers do not matter.
  EXPECT_EQ(ParseShortcutText("Ctrl+O"), 'O' | 0x4000);
  EXPECT_EQ(ParseShortcutText("F10"), 121);
  EXPECT_EQ(ParseShortcutText("F2"), 113);
  EXPECT_EQ(ParseShortcutText("shift+ctrl+del"), 46 | 0x2000 | 0x4000);
  EXPECT_EQ(ParseShortcutText("Alt+Enter"), 13 | 0x8000);
  EXPECT_EQ(ShortcutKeySequence(ParseShortcutText("Ctrl+O")), QKeySequence(Qt::CTRL | Qt::Key_O));
}

// A BMP file of the picture, with Prefix bytes before it.
std::string WritePicture(const std::filesystem::path& folder, const QImage& picture,
                         const QByteArray& prefix = {}) {
  // The picture is encoded in memory first, so that the prefix and the picture can be written to
  // the file together.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  const std::string path = (folder / "picture.bmp").string();
  // The file object closes and flushes the file when the function returns, so the caller can load
  // it at once.
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::WriteOnly);
  file.write(prefix + bytes);
  return path;
}

// A blue picture of 12 by 8 with a red block covering x 2 to 7 and y 2 to 5. The corner has to
// stay blue: the tests of transparent pictures rely on the top-left pixel's colour.
QImage TwoColourPicture() {
  QImage picture(12, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  QPainter p(&picture);
  p.fillRect(2, 2, 6, 4, QColor(255, 0, 0));
  return picture;
}

TEST_F(Dialogs, PictureElementDrawsItsBitmapAndTakesAnOffset) {
  const test_support::TTempFolder scratch("dialog-picture");
  const std::filesystem::path folder = scratch.Path();
  const std::string path = WritePicture(folder, TwoColourPicture(), "junk");
  Dialog("CREATE,P,10,10,100,60");
  // The number after the bar is how many bytes to skip before the picture, here the four of
  // "junk". The sizes of 0 let the element take the picture's own 12 by 8.
  ASSERT_EQ(Dialog("ADD,BITMAP,BM,10,20,0,0," + path + "|4"), 0);
  EXPECT_EQ(Widget("BM")->size(), QSize(12, 8));
  Dialog("SHOW");
  const QImage shot = Snapshot();
  // The element lies at left 20 and top 10, so this is the picture's pixel (0, 0), which is blue;
  // the next one is its pixel (4, 4), inside the red block.
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(24, 14), QColor(255, 0, 0));
  // Without the offset the file is no picture.
  Dialog("SET,BM," + path);
  EXPECT_FALSE(Engine.OkFlag);
  Dialog("CLEAR,BM");
  EXPECT_TRUE(static_cast<TPellBitmap*>(Widget("BM"))->Picture().isNull());
}

// An icon file of one 16 x 16 image in one colour.
std::string WriteIcon(const std::filesystem::path& folder, QColor color) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(icon.save(&buffer, "ICO"));
  const std::string path = (folder / "icon.ico").string();
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

TEST_F(Dialogs, PictureElementTakesAnIconWhenTheFileIsNoBitmap) {
  const test_support::TTempFolder scratch("dialog-icon");
  const std::filesystem::path folder = scratch.Path();
  const std::string path = WriteIcon(folder, QColor(255, 0, 0));
  Dialog("CREATE,I,10,10,100,60");
  ASSERT_EQ(Dialog("ADD,BITMAP,BM,10,10,0,0," + path), 0);
  auto* bitmap = static_cast<TPellBitmap*>(Widget("BM"));
  // The element remembers which sort of picture it loaded; the size follows the icon just as it
  // follows a bitmap.
  EXPECT_FALSE(bitmap->PictureIsBitmap);
  EXPECT_EQ(bitmap->size(), QSize(16, 16));
  Dialog("SHOW");
  EXPECT_EQ(Snapshot().pixelColor(15, 15), QColor(255, 0, 0));
  // A file that does not exist loads nothing and is no error.
  EXPECT_EQ(Dialog("SET,BM," + (folder / "missing.ico").string()), 0);
  EXPECT_FALSE(Engine.OkFlag);
}

// The element cursor word CUSTOM gives the cursor DIALOG CURSOR,CUSTOM loaded, to the elements
// made before the load and after it; until one is loaded, and after a file that does not load,
// it is the size-all cursor.
TEST_F(Dialogs, CustomCursorOfTheElements) {
  const test_support::TTempFolder scratch("dialog-cursor");
  const std::filesystem::path folder = scratch.Path();
  const std::string file = WriteIcon(folder, QColor(0, 0, 255));
  Dialog("CREATE,C,10,10,200,100");
  ASSERT_EQ(Dialog("ADD,BUTTON,B,10,10,,,Go,,CUSTOM"), 0);
  EXPECT_EQ(Widget("B")->cursor().shape(), Qt::SizeAllCursor);
  // Loading the file does two things: it sets the application's override cursor, checked below,
  // and changes the elements that already carry the word CUSTOM.
  ASSERT_EQ(Dialog("CURSOR,CUSTOM," + file), 0);
  ASSERT_EQ(Dialog("ADD,EDIT,E,40,10,,,,,CUSTOM"), 0);
  for (const char* name : {"B", "E"}) {
    SCOPED_TRACE(name);
    const QCursor cursor = Widget(name)->cursor();
    // This must stop the test when it fails, because another cursor shape has no pixmap to read
    // the pixel from.
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().toImage().pixelColor(8, 8), QColor(0, 0, 255));
  }
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
  // A file that does not load is no error, but the cursor loaded before is dropped, both from the
  // elements and as the override cursor.
  ASSERT_EQ(Dialog("CURSOR,CUSTOM," + (folder / "missing.cur").string()), 0);
  EXPECT_EQ(Widget("B")->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// SORTED lists and combo boxes and the script's sorted lists keep one order: without regard to
// case, lines equal but for case in the order they came.
TEST_F(Dialogs, SortedListsComboBoxesAndScriptListsShareOneOrder) {
  Dialog("CREATE,S,10,10,300,200");
  ASSERT_EQ(Dialog("ADD,LIST,L,10,10,100,100,,SORTED"), 0);
  ASSERT_EQ(Dialog("ADD,COMBO,CB,120,10,100,,,,SORTED"), 0);
  // The error code is not cleared here first, so an error left by an earlier command would show up
  // as this one's. The checks before each call make sure that it starts from 0.
  auto list = [](const std::string& line) {
    RunCommandLine(CmdList, line);
    return Engine.ErrorCode;
  };
  ASSERT_EQ(list("LIST CREATE,1,SORTED"), 0);
  for (const std::string name : {"L", "CB", "1"}) {
    SCOPED_TRACE(name);
    for (const char* item : {"b", "A", "a", "B", "c"})
      ASSERT_EQ(list("LIST ADD," + name + "," + item), 0);
    // "A" came before "a" and "b" before "B", so each pair stays in that order. ASSIGN below
    // brings the pairs the other way round, and they come out the other way round.
    EXPECT_EQ(Eval("@TEXT(" + name + ")"), "A\r\na\r\nb\r\nB\r\nc");
    ASSERT_EQ(list("LIST ASSIGN," + name + ",c@CR()B@CR()b@CR()a@CR()A"), 0);
    EXPECT_EQ(Eval("@TEXT(" + name + ")"), "a\r\nA\r\nB\r\nb\r\nc");
  }
}

// STATUS reads its text and then one option word, a style: its font is used; any other word is
// error 16.
TEST_F(Dialogs, StatusReadsItsTextThenOneStyleWord) {
  Dialog("CREATE,S,10,10,200,100");
  ASSERT_EQ(Dialog("ADD,STYLE,BIG,Arial,20"), 0);
  ASSERT_EQ(Dialog("ADD,STATUS,ST,ready,BIG"), 0);
  EXPECT_EQ(Widget("ST")->font().pointSize(), 20);
  // The word after the text is read as a style and not as a hint, so the tooltip stays empty.
  EXPECT_EQ(Widget("ST")->toolTip(), QString());
  // The error does not undo the element: ST2 exists with its text.
  EXPECT_EQ(Dialog("ADD,STATUS,ST2,ready,NOSUCHWORD"), 16);
  EXPECT_EQ(static_cast<TPellStatus*>(Widget("ST2"))->Text(), QStringLiteral("ready"));
}

// Tab-separated columns of a LIST line up at tab stops every 16 quarters of the font's average
// character width.
TEST_F(Dialogs, ListLinesLineUpAtTheirTabStops) {
  Dialog("CREATE,T,10,10,300,200");
  ASSERT_EQ(Dialog("ADD,LIST,L,10,10,280,100"), 0);
  ASSERT_EQ(Dialog("SET,L,@TAB()X@CR()ab@TAB()X"), 0);
  Dialog("SHOW");
  auto* list = static_cast<TPellList*>(Widget("L"));
  QApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  // The background is taken from the right-hand edge of the first line, where its short text does
  // not reach.
  const QColor background = shot.pixelColor(shot.width() - 1, 1);
  // The columns of a row that hold ink.
  auto ink = [&](int row) {
    std::vector<bool> columns(static_cast<size_t>(shot.width()), false);
    const QRect r = list->visualItemRect(list->item(row));
    for (int x = 0; x < shot.width(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (shot.pixelColor(x, y) != background) columns[static_cast<size_t>(x)] = true;
    return columns;
  };
  const std::vector<bool> first = ink(0), second = ink(1);
  // The X of the first line is its only ink: where the first tab stop lies.
  int stop = 0;
  while (stop < shot.width() && !first[static_cast<size_t>(stop)]) ++stop;
  // The text of a list line begins after the style's focus margin and one more pixel, and the tab
  // stops are measured from there.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  // The two pixels of tolerance leave room for the blank edge of the letter and for rounding.
  EXPECT_NEAR(stop, margin + list->TabStopDistance(), 2.0);
  // The second line's X begins there too, after a gap that follows "ab".
  int x = 0;
  while (x < stop && !second[static_cast<size_t>(x)]) ++x;
  // The ink of "ab" has to begin well before the stop. Together with the blank column just before
  // the stop, this shows that the second X stands apart from "ab" and not directly behind it.
  EXPECT_LT(x, stop - 2);
  EXPECT_FALSE(second[static_cast<size_t>(stop - 1)]);
  EXPECT_TRUE(second[static_cast<size_t>(stop)] || second[static_cast<size_t>(stop + 1)]);
}

TEST_F(Dialogs, SnapshotOfShapesAndBackground) {
  Dialog("CREATE,Shapes,10,10,120,80,COLOR 0|255|0");
  ASSERT_EQ(Dialog("ADD,SHAPE,S,10,10,40,30,255|0|0,0|0|0"), 0);
  Dialog("SHOW");
  const QImage shot = Snapshot();
  EXPECT_EQ(shot.size(), QSize(120, 80));
  EXPECT_EQ(shot.pixelColor(100, 70), QColor(0, 255, 0));
  // The middle of the shape: 10 + 40 / 2 = 30 across and 10 + 30 / 2 = 25 down. It stays inside
  // when SET turns the rectangle into a circle, so the same pixel shows the new fill.
  EXPECT_EQ(shot.pixelColor(30, 25), QColor(255, 0, 0));
  // The parts of a shape's value are divided by semicolons, since a colour already uses the bar.
  // The empty middle part gives no line colour.
  Dialog("SET,S,0|0|255;;CIRCLE");
  EXPECT_EQ(Snapshot().pixelColor(30, 25), QColor(0, 0, 255));
}

TEST_F(Dialogs, SeeThroughDialogKeepsOnlyItsElements) {
  const test_support::TTempFolder scratch("dialog-shape");
  const std::filesystem::path folder = scratch.Path();
  const std::string path = WritePicture(folder, TwoColourPicture());
  Dialog("CREATE,See,10,10,200,120,INVISIBLE");
  Dialog("ADD,SHAPE,S,10,10,40,40,,,,ELLIPSE,INV");
  Dialog("ADD,BUTTON,B,70,10");
  Dialog("ADD,BITMAP,BM,10,100,0,0," + path + ",,INV");
  Dialog("SHOW");
  // The mask counts from the dialog's corner. The button has top 70, left 10 and the default size
  // of 64 by 24, so (15, 75) lies on it, while (150, 100) is bare surface and is cut away.
  const QRegion mask = Current().mask();
  EXPECT_TRUE(mask.contains(QPoint(30, 30)));
  EXPECT_FALSE(mask.contains(QPoint(11, 11)));  // outside the ellipse
  EXPECT_TRUE(mask.contains(QPoint(15, 75)));   // the button
  EXPECT_FALSE(mask.contains(QPoint(150, 100)));
  // The picture's transparent colour is its top-left pixel's (blue): only red stays.
  EXPECT_TRUE(mask.contains(QPoint(103, 13)));
  EXPECT_FALSE(mask.contains(QPoint(100, 10)));

  // A normal dialog only punches the transparent pixels of its pictures out.
  Dialog("CREATE,Holes,10,10,200,120");
  Dialog("ADD,BITMAP,BM,10,100,0,0," + path + ",,INV");
  Dialog("SHOW");
  const QRegion holes = Current().mask();
  // Bare surface that an INVISIBLE dialog would lose stays in the mask of a normal one.
  EXPECT_TRUE(holes.contains(QPoint(150, 100)));
  EXPECT_FALSE(holes.contains(QPoint(100, 10)));
  EXPECT_TRUE(holes.contains(QPoint(103, 13)));
}

TEST_F(Dialogs, DroppedFilesAreReportedAndListed) {
  Dialog("CREATE,Drop,10,10,100,50,DRAGDROP");
  Dialog("SHOW");
  // The drag events keep only a pointer to this object, so it has to outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.txt")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/two.txt"))});
  ASSERT_TRUE(Current().acceptDrops());
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Current(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Current(), &drop);
  EXPECT_EQ(Eval("@EVENT()"), "DRAGDROP");
  EXPECT_EQ(DialogList().TakeDroppedFiles(),
            (std::vector<std::string>{"/tmp/one.txt", "/tmp/two.txt"}));
  // Taking the files empties the list, so a second call finds nothing.
  EXPECT_TRUE(DialogList().TakeDroppedFiles().empty());
}

TEST_F(Dialogs, ResizeAndPaintEvents) {
  Dialog("CREATE,R,10,10,100,50,RESIZABLE,PAINT");
  Dialog("SHOW");
  QApplication::processEvents();
  // Showing the dialog raises events of its own. They are processed and the one left is read away,
  // so that the next one read comes from SETPOS.
  Eval("@EVENT()");
  // The element, top and left are left empty: the dialog itself is meant, its place is kept, and
  // only its size changes.
  Dialog("SETPOS,,,,300,200");
  EXPECT_EQ(Eval("@EVENT()"), "RESIZE");
  EXPECT_EQ(Eval("@DLGPOS(,WH)"), "300|200");
  // repaint() paints at once instead of queuing the work, so the event is there without a pass
  // through the event loop.
  Current().Surface()->repaint();
  EXPECT_EQ(Eval("@EVENT()"), "PAINT");
}

TEST_F(Dialogs, StatesOfElements) {
  Dialog("CREATE,S,10,10,200,100");
  Dialog("ADD,CHECK,C");
  EXPECT_EQ(Dialog("DISABLE,C"), 0);
  EXPECT_FALSE(Widget("C")->isEnabled());
  Dialog("ENABLE,C");
  EXPECT_TRUE(Widget("C")->isEnabled());
  Dialog("HIDE,C");
  // isHidden() looks at the element's own state. The dialog is never shown in this test, so
  // isVisible() would be false after HIDE and after SHOW alike.
  EXPECT_TRUE(Widget("C")->isHidden());
  Dialog("SHOW,C");
  EXPECT_FALSE(Widget("C")->isHidden());
  EXPECT_EQ(Dialog("ENABLE,NOSUCH"), 23);
  EXPECT_EQ(Dialog("FOCUS,NOSUCH"), 23);
  EXPECT_EQ(Dialog("DETACH"), 0);
  EXPECT_EQ(Dialog("CLEAR,C"), 0);
  Dialog("ADD,BUTTON,B,40");
  EXPECT_EQ(Dialog("CLEAR,B"), 23);
  EXPECT_EQ(Eval("@DLGTEXT(B)"), "");
  // Eval() clears the error code before it evaluates, so this 23 was left by @DLGTEXT and not by
  // the CLEAR above. Without this check, an empty answer would look the same as an empty text.
  EXPECT_EQ(Engine.ErrorCode, 23);
}

TEST_F(Dialogs, DisplayControlKindsTakeTheirValuesAndStyles) {
  ASSERT_EQ(Dialog("CREATE,Show,10,10,400,300"), 0);
  ASSERT_EQ(Dialog("ADD,STYLE,DARK,Arial,8,,0|0|255,255|0|0"), 0);
  // CLICKME is taken without an error, as CLICKER is for the LEVEL below.
  ASSERT_EQ(Dialog("ADD,PROGRESS,P,10,10,,,40,,DARK,VERTICAL,SMOOTH,CLICKME"), 0);
  auto* bar = qobject_cast<TPellProgress*>(Widget("P"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Position(), 40);
  EXPECT_EQ(bar->Orientation(), 1);
  EXPECT_TRUE(bar->Smooth());
  // Colours are stored with blue in the high byte and red in the low one. The style's first
  // colour, 0|0|255, becomes 0xFF0000 and is the bar's colour; its second, 255|0|0, becomes
  // 0x0000FF and is the selection colour.
  EXPECT_EQ(bar->Color(), 0xFF0000u);
  EXPECT_EQ(bar->SelectionColor(), 0x0000FFu);
  EXPECT_EQ(Dialog("SET,P,70"), 0);
  EXPECT_EQ(bar->Position(), 70);
  EXPECT_EQ(Dialog("CLEAR,P"), 0);
  EXPECT_EQ(bar->Position(), 0);

  ASSERT_EQ(Dialog("ADD,LEVEL,L,10,200,,,30,,CLICKER"), 0);
  EXPECT_EQ(Dialog("SET,L,150"), 0);
  // Values out of range are held to 0 to 100 without an error: 150 becomes 100 here, and -5
  // becomes 0 for the pie below.
  EXPECT_EQ(qobject_cast<TPellIndicator*>(Widget("L"))->Position(), 100);
  ASSERT_EQ(Dialog("ADD,PIECHART,PI,10,250,,,25"), 0);
  EXPECT_EQ(Dialog("SET,PI,-5"), 0);
  EXPECT_EQ(qobject_cast<TPellPieChart*>(Widget("PI"))->Position(), 0);
  ASSERT_EQ(Dialog("ADD,SCOPE,SC,100,10,,,,,SLOW"), 0);
  auto* scope = qobject_cast<TPellScope*>(Widget("SC"));
  EXPECT_TRUE(scope->Active());
  EXPECT_EQ(scope->Interval(), 100);
  EXPECT_EQ(scope->Basecolor, 0x008000u);
  EXPECT_EQ(Dialog("SET,SC,80"), 0);
  EXPECT_EQ(scope->Position, 80);

  ASSERT_EQ(Dialog("ADD,GRADIENT,G,150,10,,,0|0|255,-1,,LEFTTORIGHT"), 0);
  auto* gradient = qobject_cast<TPellGradient*>(Widget("G"));
  EXPECT_EQ(gradient->ColorCount(), 255);
  EXPECT_EQ(gradient->ColorFrom(), 0xFF0000u);
  EXPECT_EQ(gradient->ColorTo(), 0u);
  EXPECT_EQ(gradient->Direction(), TDirection::LeftToRight);
  // FITTODIALOG comes last, after the two colours and the direction. It replaces the position and
  // size given at ADD with the whole surface of the dialog.
  EXPECT_EQ(Dialog("SET,G,-1;255|255|255;ELLIPTICOUT;FITTODIALOG"), 0);
  EXPECT_EQ(gradient->ColorTo(), 0xFFFFFFu);
  EXPECT_EQ(gradient->Direction(), TDirection::EllipticOut);
  EXPECT_EQ(gradient->geometry(), Current().Surface()->rect());

  ASSERT_EQ(Dialog("ADD,TIME,T,200,10,,,,LOWER"), 0);
  // The time changes from run to run, so only the length of the text is checked.
  EXPECT_EQ(qobject_cast<TPellTimeBox*>(Widget("T"))->text().size(), 8);
  EXPECT_EQ(Dialog("ADD,TIME,T2,230,10,,,,SIDEWAYS"), 16);
}

TEST_F(Dialogs, GradientDirectionWords) {
  const struct {
    const char* Word;
    int Direction;
  } kCases[] = {{"TOPTOBOTTOM", 0},    {"BOTTOMTOTOP", 1},    {"LEFTTORIGHT", 2},
                {"RIGHTTOLEFT", 3},    {"EDGESTOCENTER", 4},  {"CENTERTOEDGES", 5},
                {"HCENTERTOEDGES", 6}, {"EDGESTOHCENTER", 7}, {"VCENTERTOEDGES", 8},
                {"EDGESTOVCENTER", 9}, {"TOPLEFT", 10},       {"BOTTOMLEFT", 11},
                {"TOPRIGHT", 12},      {"BOTTOMRIGHT", 13},   {"ELLIPTICIN", 14},
                {"ELLIPTICOUT", 15},   {"SIDEWAYS", -1},      {"TOTTOM", -1}};
  // A word that names no direction gives -1. Zero is a real direction, TOPTOBOTTOM, so a caller
  // has to test for a negative result and not for zero.
  for (const auto& c : kCases) EXPECT_EQ(GradientDirectionOf(c.Word), c.Direction) << c.Word;
}

TEST_F(Dialogs, HintsUseTheStatusBarFont) {
  ASSERT_NE(EnsureApplication(), nullptr);
  EXPECT_EQ(QToolTip::font(), QApplication::font("QStatusBar"));
}

TEST_F(Dialogs, EveryKindCanBeAdded) {
  ASSERT_EQ(Dialog("CREATE,All,10,10,600,500"), 0);
  const char* kKinds[] = {"BITMAP", "TAB",      "SCOPE",    "LEVEL",    "PIECHART",
                          "TEXT",   "STATUS",   "PROGRESS", "GROUP",    "GRADIENT",
                          "SHAPE",  "BUTTON",   "BITBTN",   "TASKICON", "EDIT",
                          "CHECK",  "RADIO",    "LIST",     "COMBO",    "TRACKBAR",
                          "SPIN",   "CALENDAR", "TIME",     "ANIICON",  "COLORGRID"};
  int n = 0;
  for (const char* kind : kKinds) {
    // Each element gets a name of its own, and nothing but the name is given, so every kind has to
    // manage on its defaults alone.
    const std::string name = "E" + std::to_string(++n);
    EXPECT_EQ(Dialog(std::string("ADD,") + kind + "," + name), 0) << kind;
    EXPECT_NE(Current().FindElement(name), nullptr) << kind;
  }
  EXPECT_EQ(Dialog("ADD,SLIDER,S"), 14);
}

TEST_F(Dialogs, TrayIconStaysOutOfATraylessDesktopAndTakesIconAndTip) {
  const test_support::TTempFolder scratch("dialog-tray");
  const std::filesystem::path folder = scratch.Path();
  const std::string icon = WriteIcon(folder, QColor(0, 255, 0));
  Dialog("CREATE,Tray,10,10,100,60");
  ASSERT_EQ(Dialog("ADD,TASKICON,TRAY,," + std::string(70, 't')), 0);
  auto* tray = qobject_cast<TPellTaskIcon*>(Widget("TRAY"));
  ASSERT_NE(tray, nullptr);
  // Without a picture the dialog's own icon; the tip is cut to what the tray takes.
  EXPECT_FALSE(tray->Icon().isNull());
  // Of the 70 characters given, 63 are kept; the cut is silent.
  EXPECT_EQ(tray->TrayToolTip(), QString(63, u't'));
  Dialog("SHOW");
  EXPECT_FALSE(tray->isVisible());
  // The offscreen desktop has no tray: the icon stays out, and enabling tries again.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_FALSE(tray->Active());
  // Disabling and enabling succeed even though the icon cannot appear: a missing tray is a state,
  // not an error.
  EXPECT_EQ(Dialog("DISABLE,TRAY"), 0);
  EXPECT_EQ(Dialog("ENABLE,TRAY"), 0);
  EXPECT_FALSE(tray->Active());
  // A value that is no picture becomes the tip; an icon file gives the icon.
  EXPECT_EQ(Dialog("SET,TRAY,Working"), 0);
  EXPECT_EQ(tray->TrayToolTip(), "Working");
  // A value that loads as a picture changes the icon only; the tip set just before has to survive.
  EXPECT_EQ(Dialog("SET,TRAY," + icon), 0);
  EXPECT_TRUE(Engine.OkFlag);
  EXPECT_EQ(tray->Icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0, 255, 0));
  EXPECT_EQ(tray->TrayToolTip(), "Working");
  // It has no text, and a picture from a program file is not read.
  EXPECT_EQ(Eval("@DLGTEXT(TRAY)"), "");
  EXPECT_EQ(Engine.ErrorCode, 23);
  ASSERT_EQ(Dialog("ADD,TASKICON,EXE," + (folder / "tool.exe").string()), 0);
}

TEST_F(Dialogs, SeeThroughDialogKeepsThePiePixelsThatAreNotItsFace) {
  Dialog("CREATE,Pie,10,10,200,120,INVISIBLE");
  ASSERT_EQ(Dialog("ADD,PIECHART,PI,10,10,50,50,30"), 0);
  Dialog("SHOW");
  const QRegion mask = Current().mask();
  const QImage pie = qobject_cast<TPellPieChart*>(Widget("PI"))->Bitmap();
  // The mask counts from the dialog's corner and the pie's pixels from its own, so this offset
  // joins the two.
  const QPoint at = Widget("PI")->mapTo(&Current(), QPoint(0, 0));
  // Every pixel of the pie that differs from its top-left one is kept; the others are not.
  for (int y = 0; y < pie.height(); ++y)
    for (int x = 0; x < pie.width(); ++x)
      ASSERT_EQ(mask.contains(at + QPoint(x, y)), pie.pixel(x, y) != pie.pixel(0, 0))
          << x << "," << y;
  // These two fixed points keep the loop above honest: with a pie of a single colour and an empty
  // mask it would pass without showing anything.
  EXPECT_TRUE(mask.contains(at + QPoint(25, 15)));
  EXPECT_FALSE(mask.contains(at + QPoint(0, 0)));
}

}  // namespace
