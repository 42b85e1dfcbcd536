/*
 * Turns the text of a play script into a list of commands, one for each line that holds more than
 * blanks and a comment. ParsePlayScript splits the text into lines and gives each to a
 * TLineReader, which hands out its words in order; the verb decides which helper functions read
 * the rest. Words must be read in the order they are written, and End closes the line so that
 * nothing is left over. The first bad line raises EPlayScript through Fail, so no partial list is
 * returned.
 */
#include "scenes/PlayScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

#include "media/FileUtils.h"
#include "media/MultiInput.h"
#include "platform/InputDevices.h"
#include "scenes/SceneTable.h"

namespace {

struct TButtonName {
  const char* Name;
  TMultiInputButton Button;
};

// Names match exactly, case included. PlayButtonByName returns -1 for an unknown name, so no
// button listed here may have a negative code.
const TButtonName kButtons[] = {
    {"down", ibDown},     {"left", ibLeft},         {"right", ibRight},
    {"up", ibUp},         {"decision", ibDecision}, {"cancel", ibCancel},
    {"shift", ibShift},   {"ctrl", ibCtrl},         {"num0", ibNum0},
    {"num1", ibNum1},     {"num2", ibNum2},         {"num3", ibNum3},
    {"num4", ibNum4},     {"num5", ibNum5},         {"num6", ibNum6},
    {"num7", ibNum7},     {"num8", ibNum8},         {"num9", ibNum9},
    {"add", ibAdd},       {"subtract", ibSubtract}, {"multiply", ibMultiply},
    {"divide", ibDivide}, {"decimal", ibDecimal},
};

// Reads the words of one line.
class TLineReader {
 public:
  // Words are split at whitespace with no quoting, so a file name with a space in it reads as two
  // words.
  TLineReader(const std::string& text, int line) : LineNo(line), Source(text) {
    std::istringstream in(text);
    std::string w;
    while (in >> w) Words.push_back(w);
  }

  bool AtEnd() const { return Next >= Words.size(); }
  // Returns a reference, so the empty word shown at the end of the line must be static to outlive
  // the call.
  const std::string& Peek() const {
    static const std::string kNone;
    return AtEnd() ? kNone : Words[Next];
  }
  std::string Word(const char* what) {
    if (AtEnd()) Fail(std::string("missing ") + what);
    return Words[Next++];
  }
  // The whole word must be a number: "12x" stops strtoll at the x and fails. errno is cleared
  // first because strtoll sets it on overflow but never resets it. The default limits are those of
  // int32_t, which keeps the final cast from losing anything.
  int32_t Number(const char* what, int64_t low = std::numeric_limits<int32_t>::min(),
                 int64_t high = std::numeric_limits<int32_t>::max()) {
    std::string w = Word(what);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(w.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < low || v > high)
      Fail(std::string(what) + " \"" + QuotePlayText(w) + "\" is not a number from " +
           std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int32_t>(v);
  }
  // At the end of the line Peek gives an empty word, so a missing word fails here too and Next
  // never passes the end.
  void Expect(const char* word) {
    if (Peek() != word) Fail(std::string("expected \"") + word + "\"");
    Next++;
  }
  void End() {
    if (!AtEnd()) Fail("unexpected \"" + QuotePlayText(Words[Next]) + "\"");
  }
  // Being noreturn, it lets ReadKey end on a call to it without a return value.
  [[noreturn]] void Fail(const std::string& why) const {
    throw EPlayScript("play script line " + std::to_string(LineNo) + ": " + why + ": " +
                      QuotePlayText(Source));
  }

 private:
  int LineNo;
  std::string Source;
  std::vector<std::string> Words;
  size_t Next = 0;
};

int32_t ReadButton(TLineReader& r) {
  std::string name = r.Word("button");
  int32_t b = PlayButtonByName(name);
  if (b < 0) r.Fail("unknown button \"" + QuotePlayText(name) + "\"");
  return b;
}

// Takes exactly the words of the condition and leaves the rest to the caller. For "press decision
// until var 5 = 10 max 30" it sets A to 5 and B to 10, then ReadMax takes the 30. The "=" must
// stand as a word of its own, since "5=10" is not a number.
TPlayCondition ReadCondition(TLineReader& r) {
  TPlayCondition c;
  std::string what = r.Word("condition");
  if (what == "scene") {
    std::string name = r.Word("scene name");
    auto id = SceneIdByName(name);
    if (!id) r.Fail("unknown scene \"" + QuotePlayText(name) + "\"");
    c.Kind = TPlayCondKind::Scene;
    c.A = *id;
  } else if (what == "msg") {
    std::string state = r.Word("open or closed");
    if (state != "open" && state != "closed") r.Fail("expected \"open\" or \"closed\"");
    c.Kind = state == "open" ? TPlayCondKind::MsgOpen : TPlayCondKind::MsgClosed;
  } else if (what == "switch") {
    c.Kind = TPlayCondKind::Switch;
    c.A = r.Number("switch id");
    std::string state = r.Word("on or off");
    if (state != "on" && state != "off") r.Fail("expected \"on\" or \"off\"");
    c.B = state == "on";
  } else if (what == "var") {
    c.Kind = TPlayCondKind::Variable;
    c.A = r.Number("variable id");
    r.Expect("=");
    c.B = r.Number("value");
  } else if (what == "map") {
    c.Kind = TPlayCondKind::Map;
    c.A = r.Number("map id");
  } else if (what == "at") {
    c.Kind = TPlayCondKind::At;
    c.A = r.Number("x");
    c.B = r.Number("y");
  } else {
    r.Fail("unknown condition \"" + QuotePlayText(what) + "\"");
  }
  return c;
}

// Anything after the condition other than "max" fails, and so does a maximum below 1.
int32_t ReadMax(TLineReader& r) {
  if (r.AtEnd()) return kPlayDefaultMax;
  r.Expect("max");
  return r.Number("max", 1);
}

int32_t ReadKey(TLineReader& r) {
  std::string name = r.Word("key");
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    char* end = nullptr;
    long n = std::strtol(name.c_str() + 1, &end, 10);
    // Relies on the codes of F1 to F12 being consecutive: F5 gives F1 + 4.
    if (*end == '\0' && n >= 1 && n <= 12) return KeyCode::F1 + static_cast<int32_t>(n) - 1;
  }
  r.Fail("unknown key \"" + QuotePlayText(name) + "\" (F1 to F12)");
}

// The first "#" cuts the line wherever it stands, even in the middle of a word.
std::string StripComment(const std::string& line) {
  size_t hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

}  // namespace

int32_t PlayButtonByName(const std::string& name) {
  for (const TButtonName& b : kButtons)
    if (name == b.Name) return b.Button;
  return -1;
}

std::string QuotePlayText(const std::string& text) {
  // A cut steps back to the start of a character. If a three-byte character begins at byte 199,
  // byte 200 is a continuation byte, so the end moves to 199 and the character is left out whole.
  // Reading text[end] is in range because the text is longer than the limit here.
  size_t end = text.size();
  if (end > kPlayQuoteLimit) {
    end = kPlayQuoteLimit;
    // Not inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  std::string quoted;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      quoted += hex;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  if (end < text.size()) quoted += "...";
  return quoted;
}

std::vector<TPlayCommand> ParsePlayScript(const std::string& text) {
  std::vector<TPlayCommand> commands;
  // A byte-order mark that an editor wrote before the first line is no part of it.
  static const std::string kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    lineNo++;
    // getline leaves the carriage return of a CRLF line ending, which would otherwise end up in
    // the command's Text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    TLineReader r(StripComment(raw), lineNo);
    // Words would end at the byte unseen: the line is not what it looks like.
    if (raw.find('\0') != std::string::npos) {
      // The first reader holds only what precedes the "#", so the message is built from the raw
      // line, where the NUL shows as \x00. The check comes before blank lines are skipped, so a
      // NUL inside a comment is refused as well.
      TLineReader whole(raw, lineNo);
      whole.Fail("a NUL byte in the line");
    }
    if (r.AtEnd()) continue;
    TPlayCommand c;
    c.Line = lineNo;
    c.Text = raw;
    std::string verb = r.Word("command");
    if (verb == "wait") {
      c.Kind = TPlayCommandKind::Wait;
      c.Frames = r.Number("frames", 0);
    } else if (verb == "hold") {
      c.Kind = TPlayCommandKind::Hold;
      c.Button = ReadButton(r);
      c.Frames = r.Number("frames", 1);
    } else if (verb == "press") {
      c.Kind = TPlayCommandKind::Press;
      c.Button = ReadButton(r);
      // A plain press ends after the button; "until" turns it into a PressUntil, whose Frames
      // holds the maximum.
      if (r.Peek() == "until") {
        r.Word("until");
        c.Kind = TPlayCommandKind::PressUntil;
        c.Condition = ReadCondition(r);
        c.Frames = ReadMax(r);
      }
    } else if (verb == "until") {
      c.Kind = TPlayCommandKind::Until;
      c.Condition = ReadCondition(r);
      c.Frames = ReadMax(r);
    } else if (verb == "expect") {
      c.Kind = TPlayCommandKind::Expect;
      c.Condition = ReadCondition(r);
    } else if (verb == "key") {
      c.Kind = TPlayCommandKind::Key;
      c.Key = ReadKey(r);
    } else if (verb == "snap") {
      c.Kind = TPlayCommandKind::Snap;
      c.File = r.Word("file");
    } else if (verb == "quit") {
      c.Kind = TPlayCommandKind::Quit;
    } else {
      r.Fail("unknown command \"" + QuotePlayText(verb) + "\"");
    }
    // Refuses leftover words, such as the 6 in "wait 5 6".
    r.End();
    commands.push_back(std::move(c));
  }
  return commands;
}

std::vector<TPlayCommand> LoadPlayScript(const std::string& fileName) {
  std::error_code ec;
  // The full path is worked out for the error message; when that fails, the name is used as given.
  const std::filesystem::path full = std::filesystem::absolute(fileName, ec);
  std::string text;
  try {
    text = ReadWholeTextFile(ec ? fileName : full.lexically_normal().string(), kPlayScriptLimit);
  } catch (const EFOpenError& e) {
    throw EPlayScript(std::string("cannot read the play script: ") + e.what());
  }
  return ParsePlayScript(text);
}
