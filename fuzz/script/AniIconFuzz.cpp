// The animated-cursor reader on arbitrary bytes: it never reads past them nor past its tables,
// and playing the result never leaves the frame range.
#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../tests/script/AniIconFixtures.h"
#include "script/aniicon.h"

namespace {

void App() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  TAniIconFile file;
  file.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (file.FrameCount() > TAniIconFile::kMaxFrames) std::abort();
  for (int i = 0; i < 300; ++i) {
    file.Advance();
    if (file.CurrentFrame() < 0 || file.CurrentFrame() >= TAniIconFile::kMaxFrames) std::abort();
  }
  return 0;
}

// Files made by the tests' writer: frames in order, frames with their own rates and a sequence,
// and a file with its information list.
extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  using namespace ani_test;
  App();
  ani_test::TAniParts plain;
  for (QColor color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
    plain.Frames.push_back(IconFile(color));
  plain.FrameCount = 3;
  ani_test::TAniParts timed = plain;
  for (uint32_t rate : {2u, 5u, 9u}) U32(timed.Rate, rate);
  for (uint32_t step : {2u, 0u, 1u}) U32(timed.Seq, step);
  ani_test::TAniParts named = plain;
  named.Info = true;
  named.DisplayRate = 0;
  for (const ani_test::TAniParts* parts : {&plain, &timed, &named}) {
    const QByteArray bytes = MakeAni(*parts);
    seeds->emplace_back(bytes.begin(), bytes.end());
  }
}
