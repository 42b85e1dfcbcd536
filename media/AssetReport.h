#pragma once
// Assets the game goes on without. A picture, sound or music file that cannot be read, where the
// game can do without it, is said once per file and reason: on stderr as "kestrel: <file>: <why>"
// and in the play log as "<kind> failed <file>: <why>" ("picture failed ...", "sound failed ...").
#include <exception>
#include <string>

#include "media/Types.h"

class TCirrelSheet;

// "<file>: <why>" for an asset that could not be read: why it could not be opened ("it does not
// exist"), or what the decoder found wrong with it.
std::string AssetFailureLine(const std::exception& error, const std::string& fileName);

// Says a failure once on stderr and once in the play log (Kind "picture" or "sound"); a failure
// said before a log was opened is logged the next time it happens.
void ReportAssetFailure(const char* kind, const std::exception& error, const std::string& fileName);

// Forgets what was said, for a new run of the game.
void ForgetReportedAssetFailures();

// Loads a picture the game goes on without into Sheet from Origin in the file. One that cannot be
// read leaves the sheet cleared and is reported; an empty name is no picture (the sheet cleared,
// nothing said). True when the picture was loaded.
bool LoadPictureOrReport(TCirrelSheet& sheet, const std::string& fileName, TPoint origin = {0, 0});
