// The animated-cursor reader on arbitrary bytes: it never reads past them nor past its tables,
// and playing the result never leaves the frame range.
#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

#include "script/aniicon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  TAniIconFile file;
  file.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (file.FrameCount() > TAniIconFile::kMaxFrames) std::abort();
  for (int i = 0; i < 300; ++i) {
    file.Advance();
    if (file.CurrentFrame() < 0 || file.CurrentFrame() >= TAniIconFile::kMaxFrames) std::abort();
  }
  return 0;
}
