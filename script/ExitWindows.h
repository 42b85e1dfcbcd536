#pragma once
// EXITWIN on Linux: the session and power calls of the login manager (logind) over the system
// bus, chosen by the shutdown flags (bit 0 shut down, bit 1 reboot, bit 2 force, bit 3 power off).
#include <string>

struct TLogindCall {
  std::string Interface;  // "org.freedesktop.login1.Manager" or "org.freedesktop.login1.Session"
  std::string Method;     // "PowerOff", "Reboot" or "Terminate" (of the run's own session)
};

// The flags of an EXITWIN word ("" is SHUTDOWN); -1 for a word that is not one of them.
int ExitWindowsFlags(const std::string& word);

// The call that stands for the flags: reboot when bit 1 is set, else power off when bit 0 or 3
// is, else the end of the user's session. Forcing (bit 2) has no separate call: logind's calls
// do not wait for programs to agree.
TLogindCall LogindCallFor(int flags);

// Makes the call; true when logind accepted it. Tests put a recorder here so that nothing ever
// reaches the bus.
extern bool (*ExitWindowsHandler)(const TLogindCall& call);
