// LIST PRINT: the items as lines of text on the printer the user chooses.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "script/ScriptApp.h"
#include "script/ScriptLists.h"

// Returns true when the user cancels the dialog. False means that there is no application, or that
// the painter or a new page failed. Long lines are not wrapped.
bool PrintLines(const std::vector<std::string>& lines, const std::string& fontName, int size) {
  if (!EnsureApplication()) return false;
  QPrinter printer;
  QPrintDialog dialog(&printer, ScriptOwnerWindow());
  if (dialog.exec() != QDialog::Accepted) return true;  // nothing asked to print
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QFont font(AnsiToQString(fontName), std::max(size, 1));
  painter.setFont(font);
  const QFontMetrics metrics(font, &printer);
  const int height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
  int y = 0;
  for (const std::string& line : lines) {
    // With a height of 100 and a spacing of 30, lines start at 0, 30 and 60, and the fourth opens
    // a new page since 90 + 30 > 100. The y > 0 test keeps a line taller than the page from
    // leaving a blank page before it.
    if (y > 0 && y + metrics.lineSpacing() > height) {
      if (!printer.newPage()) return false;
      y = 0;
    }
    painter.drawText(0, y + metrics.ascent(), AnsiToQString(line));
    y += metrics.lineSpacing();
  }
  return painter.end();
}
