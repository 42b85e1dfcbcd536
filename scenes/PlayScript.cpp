#include "scenes/PlayScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "media/MultiInput.h"
#include "platform/InputDevices.h"
#include "scenes/SceneTable.h"

namespace {

struct TButtonName {
  const char* Name;
  TMultiInputButton Button;
};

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
  TLineReader(const std::string& Text, int Line) : LineNo(Line), Source(Text) {
    std::istringstream In(Text);
    std::string W;
    while (In >> W) Words.push_back(W);
  }

  bool AtEnd() const { return Next >= Words.size(); }
  const std::string& Peek() const {
    static const std::string kNone;
    return AtEnd() ? kNone : Words[Next];
  }
  std::string Word(const char* What) {
    if (AtEnd()) Fail(std::string("missing ") + What);
    return Words[Next++];
  }
  int32_t Number(const char* What, int64_t Low = std::numeric_limits<int32_t>::min(),
                 int64_t High = std::numeric_limits<int32_t>::max()) {
    std::string W = Word(What);
    char* End = nullptr;
    errno = 0;
    long long V = std::strtoll(W.c_str(), &End, 10);
    if (*End != '\0' || errno != 0 || V < Low || V > High)
      Fail(std::string(What) + " \"" + W + "\" is not a number from " + std::to_string(Low) +
           " to " + std::to_string(High));
    return static_cast<int32_t>(V);
  }
  void Expect(const char* Word) {
    if (Peek() != Word) Fail(std::string("expected \"") + Word + "\"");
    Next++;
  }
  void End() {
    if (!AtEnd()) Fail("unexpected \"" + Words[Next] + "\"");
  }
  [[noreturn]] void Fail(const std::string& Why) const {
    throw EPlayScript("play script line " + std::to_string(LineNo) + ": " + Why + ": " + Source);
  }

 private:
  int LineNo;
  std::string Source;
  std::vector<std::string> Words;
  size_t Next = 0;
};

int32_t ReadButton(TLineReader& R) {
  std::string Name = R.Word("button");
  int32_t B = PlayButtonByName(Name);
  if (B < 0) R.Fail("unknown button \"" + Name + "\"");
  return B;
}

TPlayCondition ReadCondition(TLineReader& R) {
  TPlayCondition C;
  std::string What = R.Word("condition");
  if (What == "scene") {
    std::string Name = R.Word("scene name");
    auto Id = SceneIdByName(Name);
    if (!Id) R.Fail("unknown scene \"" + Name + "\"");
    C.Kind = TPlayCondKind::Scene;
    C.A = *Id;
  } else if (What == "msg") {
    std::string State = R.Word("open or closed");
    if (State != "open" && State != "closed") R.Fail("expected \"open\" or \"closed\"");
    C.Kind = State == "open" ? TPlayCondKind::MsgOpen : TPlayCondKind::MsgClosed;
  } else if (What == "switch") {
    C.Kind = TPlayCondKind::Switch;
    C.A = R.Number("switch id");
    std::string State = R.Word("on or off");
    if (State != "on" && State != "off") R.Fail("expected \"on\" or \"off\"");
    C.B = State == "on";
  } else if (What == "var") {
    C.Kind = TPlayCondKind::Variable;
    C.A = R.Number("variable id");
    R.Expect("=");
    C.B = R.Number("value");
  } else if (What == "map") {
    C.Kind = TPlayCondKind::Map;
    C.A = R.Number("map id");
  } else if (What == "at") {
    C.Kind = TPlayCondKind::At;
    C.A = R.Number("x");
    C.B = R.Number("y");
  } else {
    R.Fail("unknown condition \"" + What + "\"");
  }
  return C;
}

int32_t ReadMax(TLineReader& R) {
  if (R.AtEnd()) return kPlayDefaultMax;
  R.Expect("max");
  return R.Number("max", 1);
}

int32_t ReadKey(TLineReader& R) {
  std::string Name = R.Word("key");
  if (Name.size() >= 2 && (Name[0] == 'F' || Name[0] == 'f')) {
    char* End = nullptr;
    long N = std::strtol(Name.c_str() + 1, &End, 10);
    if (*End == '\0' && N >= 1 && N <= 12) return KeyCode::F1 + static_cast<int32_t>(N) - 1;
  }
  R.Fail("unknown key \"" + Name + "\" (F1 to F12)");
}

std::string StripComment(const std::string& Line) {
  size_t Hash = Line.find('#');
  return Hash == std::string::npos ? Line : Line.substr(0, Hash);
}

}  // namespace

int32_t PlayButtonByName(const std::string& Name) {
  for (const TButtonName& B : kButtons)
    if (Name == B.Name) return B.Button;
  return -1;
}

std::vector<TPlayCommand> ParsePlayScript(const std::string& Text) {
  std::vector<TPlayCommand> Commands;
  std::istringstream In(Text);
  std::string Raw;
  int LineNo = 0;
  while (std::getline(In, Raw)) {
    LineNo++;
    if (!Raw.empty() && Raw.back() == '\r') Raw.pop_back();
    TLineReader R(StripComment(Raw), LineNo);
    if (R.AtEnd()) continue;
    TPlayCommand C;
    C.Line = LineNo;
    C.Text = Raw;
    std::string Verb = R.Word("command");
    if (Verb == "wait") {
      C.Kind = TPlayCommandKind::Wait;
      C.Frames = R.Number("frames", 0);
    } else if (Verb == "hold") {
      C.Kind = TPlayCommandKind::Hold;
      C.Button = ReadButton(R);
      C.Frames = R.Number("frames", 1);
    } else if (Verb == "press") {
      C.Kind = TPlayCommandKind::Press;
      C.Button = ReadButton(R);
      if (R.Peek() == "until") {
        R.Word("until");
        C.Kind = TPlayCommandKind::PressUntil;
        C.Condition = ReadCondition(R);
        C.Frames = ReadMax(R);
      }
    } else if (Verb == "until") {
      C.Kind = TPlayCommandKind::Until;
      C.Condition = ReadCondition(R);
      C.Frames = ReadMax(R);
    } else if (Verb == "expect") {
      C.Kind = TPlayCommandKind::Expect;
      C.Condition = ReadCondition(R);
    } else if (Verb == "key") {
      C.Kind = TPlayCommandKind::Key;
      C.Key = ReadKey(R);
    } else if (Verb == "snap") {
      C.Kind = TPlayCommandKind::Snap;
      C.File = R.Word("file");
    } else if (Verb == "quit") {
      C.Kind = TPlayCommandKind::Quit;
    } else {
      R.Fail("unknown command \"" + Verb + "\"");
    }
    R.End();
    Commands.push_back(std::move(C));
  }
  return Commands;
}

std::vector<TPlayCommand> LoadPlayScript(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EPlayScript("cannot open the play script \"" + FileName + "\"");
  std::ostringstream S;
  S << In.rdbuf();
  return ParsePlayScript(S.str());
}
