// The screen and the mouse, from the window system through Qt: MOUSEPOS and MOUSEDOWN, and the
// screen's measures for SYSINFO.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/GuiModule.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

bool PrimaryScreenMetrics(TScreenMetrics& metrics) {
  // The application object must exist before Qt can be asked for a screen. When either is missing
  // the result is false and metrics stays untouched.
  const QScreen* screen = EnsureApplication() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return false;
  const QRect r = screen->geometry();
  metrics.Width = r.width();
  metrics.Height = r.height();
  // Qt reports a fractional density; it is rounded to the nearest whole number, 95.6 to 96.
  metrics.PixelsPerInch = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  return true;
}

std::string FnMousepos() {
  const std::string letters = UpperCase(ArgumentOrDefault("XY"));
  if (!EnsureApplication()) {
    Engine.OkFlag = false;
    return {};
  }
  // Read once, so that X and Y belong to the same moment. The fields follow the order of the
  // letters: "YX" gives Y first.
  const QPoint at = QCursor::pos();
  TFieldList fields;
  for (char c : letters) {
    if (c == 'X') fields.Add(at.x());
    if (c == 'Y') fields.Add(at.y());
  }
  return fields.Text();
}

std::string FnMousedown() {
  const std::string letters = UpperCase(ArgumentOrDefault("L"));
  if (!EnsureApplication()) {
    Engine.OkFlag = false;
    return {};
  }
  // This is the button state Qt knows from the events it has processed.
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  TFieldList fields;
  for (char c : letters) {
    // A button that is up adds no field at all: "LMR" with left and right held gives just L and R,
    // and empty text means none of those asked for is down.
    if ((c == 'L' && (buttons & Qt::LeftButton)) || (c == 'M' && (buttons & Qt::MiddleButton)) ||
        (c == 'R' && (buttons & Qt::RightButton)))
      fields.Add(std::string(1, c));
  }
  return fields.Text();
}
