#pragma once
// The command handlers. Each is listed in the command table (CommandTable.cpp) at its keyword's
// position; a handler reads its parameters from the current line and reports through Engine.
// DIALOG, WINDOW, EXITWIN, FONT and BEEP belong to the window module (see GuiModule.h).

// Flow commands (Interpreter.cpp).
void CmdGoto();
void CmdGosub();
void CmdExit();
void CmdStop();
void CmdIf();
void CmdElsif();
void CmdElse();
void CmdEnd();
void CmdRepeat();
void CmdUntil();
void CmdWhile();
void CmdWend();
void CmdRem();

// Messages, titles, parameters and the generator (CommandsMessages.cpp).
void CmdInfo();
void CmdWarn();
void CmdTitle();
void CmdParse();
void CmdShift();
void CmdRandom();

// Run-wide options (CommandsOption.cpp).
void CmdOption();

// Ini files (CommandsIni.cpp).
void CmdIniFile();

// Files and folders (CommandsFiles.cpp).
void CmdFile();
void CmdDirectory();
void CmdBinFile();

// Script lists and the clipboard (CommandsList.cpp).
void CmdList();
void CmdClipboard();

// The registry (CommandsRegistry.cpp).
void CmdRegistry();

// Programs and waiting (CommandsPrograms.cpp).
void CmdRun();
void CmdRunH();
void CmdRunM();
void CmdRunZ();
void CmdShell();
void CmdWait();

// Extension libraries (CommandsExternal.cpp).
void CmdExternal();

// Script timers (CommandsTimer.cpp).
void CmdTimer();
// The 99 ms tick of timer Index (0-8), given the wall clock (a date-time value of local time) and
// a clock in milliseconds that only moves forward (suspends included). A wall clock that moved
// otherwise than that clock since the last tick was set or changed its zone: running countdowns
// and chronometers keep their remaining and elapsed spans.
void ScriptTimerTick(int index, double wallNow, long long steadyMs);
long long SteadyClockMs();

// The windows of other programs (CommandsWindow.cpp).
void CmdWindow();

// Shell links, DDE, help files and the task bar (CommandsDesktop.cpp).
void CmdLink();
void CmdDde();
void CmdWinHelp();
void CmdTaskbar();

// Shutting down, fonts and the bell (CommandsSession.cpp).
void CmdExitWin();
void CmdFont();
void CmdBeep();

// Wave sounds (CommandsSound.cpp).
void CmdPlay();

// Dialog windows (DialogCommand.cpp).
void CmdDialog();
