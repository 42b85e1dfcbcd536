// Failures as the command-line programs print them: the file first, then an English phrase for
// the runtime's own (French) texts, then the text itself; the exception keeps its type and text.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "TempFolder.h"
#include "media/CirrelDraw.h"
#include "media/CirrelImage.h"
#include "media/ErrorReport.h"
#include "media/FileUtils.h"
#include "media/Graphics.h"
#include "media/MidiPlay.h"
#include "media/SysUtils.h"
#include "media/WavePlayer.h"
#include "resources/ResourceStrings.h"

namespace {

template <class E>
E Named(E error, const std::string& file) {
  error.FileName = file;
  return error;
}

TEST(ErrorReport, TheLineNamesTheFileThenThePhraseThenTheText) {
  const std::string header = LoadResString(65295);
  const struct {
    const char* What;
    std::function<void()> Raise;
    std::string InputFile;
    std::string Line;
  } cases[] = {
      {"a wrong header in a named file",
       [&] { throw Named(EReadError(header), "Game/Kestrel.ldb"); }, "",
       "Game/Kestrel.ldb: data file with a wrong header: " + header},
      {"the reader's file wins over the program's input",
       [&] { throw Named(EReadError(header), "Game/Map0001.lmu"); }, "Game",
       "Game/Map0001.lmu: data file with a wrong header: " + header},
      {"no file named: the program's input", [] { throw EInvalidGraphic(SInvalidBitmap); },
       "pic.bmp", "pic.bmp: not a valid BMP picture: Image Bitmap non valide."},
      {"an English text keeps its words",
       [] { throw Named(EReadError("Stream read error: end of data"), "a.lmt"); }, "",
       "a.lmt: Stream read error: end of data"},
      {"a text that names its file is not prefixed",
       [] { RaiseCannotOpen("x/y.ldb", "it is a folder"); }, "x",
       "Cannot open file \"x/y.ldb\": it is a folder."},
      {"a device's text stays on one line", [] { throw EDirectDrawError(-5, "DDERR_GENERIC"); }, "",
       "the screen cannot be drawn: Erreur de DirectDraw  (DDERR_GENERIC)"},
      {"no file at all", [] { throw Exception(LoadResString(65280)); }, "",
       "the event script names a common event that does not exist: " + LoadResString(65280)},
      {"not one of the runtime's exceptions", [] { throw std::bad_alloc(); }, "save.lsd",
       "save.lsd: std::bad_alloc"},
      {"a reader's reason follows the phrase",
       [] { throw Named(EInvalidWaveFile("no RIFF header"), "Sound/a.wav"); }, "",
       "Sound/a.wav: not a valid WAVE sound (no RIFF header): Fichier Wave non valide"},
      {"without a phrase the reason follows the text",
       [] { throw Named(EInvalidMidiFile("track 2 is cut short"), "Music/b.mid"); }, "",
       "Music/b.mid: Invalid MIDI File (track 2 is cut short)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Raise();
      ADD_FAILURE() << "nothing raised";
    } catch (const std::exception& e) {
      EXPECT_EQ(DescribeError(e, c.InputFile), c.Line);
    }
  }
}

// Every text of the string table that a failure raises has its phrase; the labels and terms of
// the table have none.
TEST(ErrorReport, EveryErrorTextOfTheTableHasAPhrase) {
  for (int id = kFirstResString; id <= kLastResString; ++id) {
    SCOPED_TRACE(id);
    const bool error = (id >= 65263 && id <= 65267) || (id >= 65280 && id <= 65295) || id >= 65308;
    EXPECT_EQ(!EnglishPhrase(LoadResString(id)).empty(), error) << LoadResString(id);
  }
  EXPECT_EQ(EnglishPhrase("Stream read error: end of data"), "");
  EXPECT_EQ(EnglishPhrase(""), "");
}

// A loader names its file on whatever leaves it, keeping the type and the text; an inner loader's
// file is kept.
TEST(ErrorReport, NamingFileKeepsTheTypeTheTextAndTheInnermostFile) {
  try {
    NamingFile("outer.ldb", [] { NamingFile("inner.lmu", [] { throw EReadError("short"); }); });
    ADD_FAILURE() << "nothing raised";
  } catch (const EReadError& e) {
    EXPECT_EQ(std::string(e.what()), "short");
    EXPECT_EQ(e.FileName, "inner.lmu");
  }
  EXPECT_EQ(NamingFile("f", [] { return 7; }), 7);
}

// The loaders of pictures name the file in what they raise.
TEST(ErrorReport, PictureLoadsNameTheirFile) {
  test_support::TTempFolder folder("error-report");
  const std::string file = folder.WriteText("bad.bmp", "BM not a picture at all");
  TBitmap bitmap;
  try {
    LoadImageFile(bitmap, file);
    ADD_FAILURE() << "nothing raised";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.FileName, file);
    EXPECT_EQ(DescribeError(e), file + ": not a valid BMP picture: " + std::string(e.what()));
  }
}

}  // namespace
