/*
 * Turns a failed asset load into one line of text and passes it on once per destination, with a
 * set of lines already said for each.
 */
#include "media/AssetReport.h"

#include <cerrno>
#include <cstdio>
#include <set>

#include "media/CirrelSheet.h"
#include "media/ErrorReport.h"
#include "media/PlayLog.h"
#include "media/SysUtils.h"

namespace {

// What was said already: on stderr, and in the play log.
std::set<std::string>& Printed() {
  static std::set<std::string> lines;
  return lines;
}

std::set<std::string>& Logged() {
  static std::set<std::string> lines;
  return lines;
}

}  // namespace

std::string AssetFailureLine(const std::exception& error, const std::string& fileName) {
  // The exception's own file name wins over the caller's, which fills in only when that is empty.
  if (const auto* open = dynamic_cast<const EFOpenError*>(&error); open && !open->Why.empty())
    return (open->FileName.empty() ? fileName : open->FileName) + ": " + open->Why;
  return DescribeError(error, fileName);
}

void ReportAssetFailure(const char* kind, const std::exception& error,
                        const std::string& fileName) {
  const std::string line = AssetFailureLine(error, fileName);
  // insert gives true in second only for a new line, so it tests and records in one step.
  if (Printed().insert(line).second)
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
  // The log is checked first; otherwise a line would be recorded as logged while no log was open.
  if (PlayLogOpen() && Logged().insert(line).second) PlayLog(std::string(kind) + " failed " + line);
}

void ForgetReportedAssetFailures() {
  Printed().clear();
  Logged().clear();
}

bool LoadPictureOrReport(TCirrelSheet& sheet, const std::string& fileName, TPoint origin) {
  try {
    sheet.LoadFromFileAt(fileName, origin, true);
  } catch (const std::exception& e) {
    ReportAssetFailure("picture", e, fileName);
    return false;
  }
  // An empty name that raised nothing still returns false.
  return !fileName.empty();
}
