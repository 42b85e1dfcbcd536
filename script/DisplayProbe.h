#pragma once
// Whether windows can be made, decided before the application object is: Qt ends the process
// when none of its platforms can start (a display that does not answer, a platform it has no
// plugin for), so the runtime tries the display itself first.
#include <string>

struct TDisplayProbe {
  // The platform to start Qt with (an entry of QT_QPA_PLATFORM, or the platform Qt itself would
  // choose); empty when none can be reached.
  std::string Platform;
  // Why none can be reached, for the one line that says so.
  std::string Why;
};

// Tries the platforms Qt would try, in its order: QT_QPA_PLATFORM's entries (joined by ";"),
// else Wayland (where a Wayland display is named or the session is one) and then X11. A
// platform is taken when Qt has its plugin and, for X11 and Wayland, when its display accepts
// a connection.
TDisplayProbe ProbeDisplay();
