#pragma once
// A play script: what a person at the keyboard would do, one command a line, for a headless run.
//   wait N                          N frames without input
//   hold BUTTON N                   the button held N frames
//   press BUTTON                    held one frame, released one frame
//   press BUTTON until COND [max N] pressed on every other frame until COND holds
//   until COND [max N]              frames without input until COND holds
//   expect COND                     COND must hold now
//   key KEY                         a key of the display (F1..F12) pressed for one frame
//   snap FILE.png                   the board now, as a PNG file
//   quit                            ends the run
// "#" starts a comment. BUTTON is a logical button by name (down left right up decision cancel
// shift ctrl num0..num9 add subtract multiply divide decimal); COND is "scene NAME", "msg open",
// "msg closed", "switch N on|off", "var N = V", "map ID" or "at X Y". "max" defaults to 600.
#include <cstdint>
#include <string>
#include <vector>

#include "media/SysUtils.h"

// A line that cannot be read; the message names the line.
class EPlayScript : public Exception {
 public:
  explicit EPlayScript(const std::string& message) : Exception(message) {}
};

enum class TPlayCondKind { Scene, MsgOpen, MsgClosed, Switch, Variable, Map, At };

struct TPlayCondition {
  TPlayCondKind Kind = TPlayCondKind::Scene;
  int32_t A = 0;  // scene id, switch id, variable id, map id, x
  int32_t B = 0;  // switch on (1) or off (0), the variable's value, y
};

enum class TPlayCommandKind { Wait, Hold, Press, PressUntil, Until, Expect, Key, Snap, Quit };

struct TPlayCommand {
  TPlayCommandKind Kind = TPlayCommandKind::Wait;
  int Line = 0;        // in the file, from 1
  std::string Text;    // the line as written, for messages
  int32_t Button = 0;  // the logical button
  int32_t Key = 0;     // the key code
  int32_t Frames = 0;  // wait and hold counts, the most frames of an until
  TPlayCondition Condition;
  std::string File;  // snap
};

constexpr int32_t kPlayDefaultMax = 600;
// The most a play script file may hold: far more than hours of recorded play take.
constexpr uint64_t kPlayScriptLimit = uint64_t{4} << 20;
// The most bytes of a line (or of a word of it) that a message quotes.
constexpr size_t kPlayQuoteLimit = 200;

// Reads a whole script; raises EPlayScript at the first bad line (one holding a NUL byte is bad).
// A UTF-8 byte-order mark before the first line is skipped.
std::vector<TPlayCommand> ParsePlayScript(const std::string& text);
// The same from a file: a regular file of at most kPlayScriptLimit bytes; raises EPlayScript
// naming its full path and what is wrong with it.
std::vector<TPlayCommand> LoadPlayScript(const std::string& fileName);

// Text of a script for a message: at most kPlayQuoteLimit bytes of it ("..." when cut), control
// bytes shown as \xNN.
std::string QuotePlayText(const std::string& text);

// The logical button of a name, -1 for none.
int32_t PlayButtonByName(const std::string& name);
