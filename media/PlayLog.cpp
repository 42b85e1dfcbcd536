#include "media/PlayLog.h"

#include <utility>

#include "media/RuntimeData.h"

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> TheSink;
  return TheSink;
}
}  // namespace

void PlayLog(const std::string& Event) {
  if (Sink()) Sink()(Event);
}

bool PlayLogOpen() {
  return static_cast<bool>(Sink());
}

void SetPlayLogSink(std::function<void(const std::string& Event)> NewSink) {
  Sink() = std::move(NewSink);
}

std::string PlayLogText(const std::string& GameText) {
  return GameNameToFileName(GameText);
}
