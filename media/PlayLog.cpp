/*
 * Hands each event to one process-wide sink and drops it while none is set.
 */
#include "media/PlayLog.h"

#include <utility>

#include "media/RuntimeData.h"

namespace {
std::function<void(const std::string&)>& Sink() {
  // Built on first call, so reports during static initialization find it ready.
  static std::function<void(const std::string&)> theSink;
  return theSink;
}
}  // namespace

void PlayLog(const std::string& event) {
  if (Sink()) Sink()(event);
}

bool PlayLogOpen() {
  return static_cast<bool>(Sink());
}

void SetPlayLogSink(std::function<void(const std::string& event)> newSink) {
  Sink() = std::move(newSink);
}

std::string PlayLogText(const std::string& gameText) {
  return GameNameToFileName(gameText);
}
