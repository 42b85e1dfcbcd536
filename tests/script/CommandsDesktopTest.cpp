// Shell links, shutting down, fonts, sounds, and the commands without a service on Linux (DDE):
// what each word maps to and how each fails.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ScriptTestSupport.h"
#include "StandInDialogs.h"
#include "script/Commands.h"
#include "script/ExitWindows.h"
#include "script/ScriptEngine.h"
#include "script/ShellLink.h"

namespace {

std::vector<TLogindCall> Calls;
bool Accept = true;

bool RecordCall(const TLogindCall& call) {
  Calls.push_back(call);
  return Accept;
}

TEST(CommandsDesktop, ExitWindowsWordsMapToLogindCalls) {
  struct {
    const char* Word;
    int Flags;
    const char* Method;
  } cases[] = {
      {"", 1, "PowerOff"},         {"SHUTDOWN", 1, "PowerOff"},  {"shut", 1, "PowerOff"},
      {"REBOOT", 2, "Reboot"},     {"LOGOFF", 0, "Terminate"},   {"FORCE", 5, "PowerOff"},
      {"POWEROFF", 9, "PowerOff"}, {"FORCEREBOOT", 6, "Reboot"},
  };
  auto* saved = std::exchange(ExitWindowsHandler, RecordCall);
  RunLines({"REM"});
  for (const auto& c : cases) {
    EXPECT_EQ(ExitWindowsFlags(c.Word), c.Flags) << c.Word;
    Calls.clear();
    Accept = c.Flags != 2;
    RunCommandLine(CmdExitWin, *c.Word ? std::string("EXITWIN ") + c.Word : "EXITWIN");
    EXPECT_EQ(Engine.ErrorCode, 0) << c.Word;
    ASSERT_EQ(Calls.size(), 1u) << c.Word;
    EXPECT_EQ(Calls[0].Method, c.Method) << c.Word;
    EXPECT_EQ(Calls[0].Interface,
              c.Flags == 0 ? "org.freedesktop.login1.Session" : "org.freedesktop.login1.Manager")
        << c.Word;
    // The OK flag tells whether logind took the request.
    EXPECT_EQ(Engine.OkFlag, Accept) << c.Word;
  }
  // A word found elsewhere in the keyword string, or not at all, is error 14 and calls nothing.
  for (const char* word : {"OFF", "HALT", "OWEROFF"}) {
    Calls.clear();
    RunCommandLine(CmdExitWin, std::string("EXITWIN ") + word);
    EXPECT_EQ(Engine.ErrorCode, 14) << word;
    EXPECT_TRUE(Calls.empty()) << word;
  }
  ExitWindowsHandler = saved;
}

TEST(CommandsDesktop, ExecArgumentQuoting) {
  struct {
    const char* Argument;
    const char* Quoted;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"50%", "50%%"},
      {"$HOME", "\"\\$HOME\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a;b|c&d", "\"a;b|c&d\""},
      {"`id`", "\"\\`id\\`\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteExecArgument(c.Argument), c.Quoted) << c.Argument;
    // The first word of an Exec value reads back as it was.
    EXPECT_EQ(ExecProgram(QuoteExecArgument(c.Argument) + " more"), c.Argument) << c.Argument;
  }
  EXPECT_EQ(EscapeEntryValue(" a\\b\n"), "\\sa\\\\b\\n");
  EXPECT_EQ(UnescapeEntryValue("\\sa\\\\b\\n"), " a\\b\n");
}

TEST(CommandsDesktop, DdeWithADialogNeverConnects) {
  RunLines({"DDE LINK,service,topic"});
  EXPECT_EQ(Engine.ErrorCode, 22);
  RunLines({"REM"});
  Engine.Dialogs = std::make_unique<TStandInDialogs>();
  struct {
    const char* Line;
    int Error;
    bool Ok;
  } cases[] = {
      {"DDE LINK,service,topic", 0, false},
      {"DDE POKE,item,data", 0, false},
      {"DDE EXECUTE,[command]", 0, false},
      {"DDE TERMINATE", 0, true},
      {"DDE LINK,service", 2, true},
      {"DDE POKE,item", 2, true},
      {"DDE EXECUTE", 2, true},
      {"DDE", 2, true},
      {"DDE REQUEST,item", 14, true},
  };
  for (const auto& c : cases) {
    Engine.OkFlag = true;
    RunCommandLine(CmdDde, c.Line);
    EXPECT_EQ(Engine.ErrorCode, c.Error) << c.Line;
    EXPECT_EQ(Engine.OkFlag, c.Ok) << c.Line;
  }
  Engine.Dialogs.reset();
}

// A one-glyph bitmap font in the BDF text form.
const char kFont[] =
    "STARTFONT 2.1\n"
    "FONT -ravelin-ravelintest-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 0\n"
    "STARTPROPERTIES 3\n"
    "FAMILY_NAME \"RavelinTest\"\n"
    "FONT_ASCENT 8\n"
    "FONT_DESCENT 0\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "SWIDTH 1000 0\n"
    "DWIDTH 8 0\n"
    "BBX 8 8 0 0\n"
    "BITMAP\n"
    "FF\n81\n81\n81\n81\n81\n81\nFF\n"
    "ENDCHAR\n"
    "ENDFONT\n";

TEST(CommandsDesktop, FontAddAndRemove) {
  const std::string file = std::string(std::getenv("TMPDIR")) + "/ravelin-test.bdf";
  std::ofstream(file) << kFont;
  RunLines({"FONT ADD," + file});
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_TRUE(QFontDatabase::families().contains("RavelinTest"));
  RunLines({"FONT REMOVE," + file});
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_FALSE(QFontDatabase::families().contains("RavelinTest"));
  // Failures and other words are error 14.
  for (const std::string& line : {"FONT REMOVE," + file, std::string("FONT ADD,/no/such.ttf"),
                                  "FONT LOAD," + file, std::string("FONT ADD")}) {
    RunLines({line});
    EXPECT_EQ(Engine.ErrorCode, 14) << line;
  }
  std::remove(file.c_str());
}

// A wave file of a tenth of a second of silence, 8-bit mono at 8000 Hz.
std::string SilentWave() {
  auto le = [](uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  const uint32_t samples = 800;
  return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
         le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
}

// True when the sound output module is mapped into the process.
bool SoundModuleLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libTavishSound.so") != std::string::npos) return true;
  return false;
}

TEST(CommandsDesktop, PlayWaitsOnlyForWhatCanPlay) {
  const std::string file = std::string(std::getenv("TMPDIR")) + "/ravelin-test.wav";
  std::ofstream(file, std::ios::binary) << SilentWave();
  // The sound libraries come only with the first sound.
  RunLines({"PLAY /no/such.wav"});
  EXPECT_FALSE(SoundModuleLoaded());
  RunLines({"PLAY " + file});
  EXPECT_TRUE(SoundModuleLoaded());
  // With or without a sound device, and for a file that is not there, the waits end.
  for (const std::string& line :
       {"PLAY " + file + ",WAIT", "PLAY " + file, std::string("PLAY /no/such.wav,wait")}) {
    RunLines({line});
    EXPECT_EQ(Engine.ErrorCode, 0) << line;
  }
  RunLines({"PLAY"});
  EXPECT_EQ(Engine.ErrorCode, 2);
  std::remove(file.c_str());
}

}  // namespace
