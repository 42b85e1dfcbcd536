#pragma once
// An event command as the interpreter sees it: the type of its handler and its row in the table
// of every command, one row per command code, sorted by code, giving the handler and how the
// command waits for the message window. A code that is not in the table is skipped; a row
// without a handler does nothing (the line only marks a place, like a label).
//
// The rows live in LGD_ScriptTable.cpp, the one unit that sees every family of handlers (the
// EC_ files) and the top of game/: the interpreter and the handlers see only this header. A new
// family of commands is one file of handlers plus its rows.
#include <cstdint>
#include <span>

class TLcfgBaseScripter;
class TLcfgScriptData;
class TLcfEventScriptLine;

// A command handler. The frame's line index already points past the line. A handler that ends
// the frame must not touch the frame or the line afterwards.
using TEventCommandHandler = void (*)(TLcfgBaseScripter& scripter, TLcfgScriptData& frame,
                                      const TLcfEventScriptLine& line);

// How a command waits for the message window before it starts.
enum TEventCommandFlags : uint8_t {
  kRunsAnyTime = 0,
  // Waits while the window shows, but may start while it closes after a message.
  kStartsWhileMessageCloses = 1,
  // Waits until the window is gone.
  kWaitsForMessageGone = 2,
};

struct TEventCommand {
  int32_t Code;
  TEventCommandHandler Handler;
  uint8_t Flags;
};

// Every row, sorted by code.
std::span<const TEventCommand> EventCommandTable();
// The row of a code, or null (binary search).
const TEventCommand* FindEventCommand(int32_t code);
