#pragma once
// The log of a recorded run: one line per thing that happened ("scene field->menu", "bgm Town",
// "se Cursor"), each stamped by the program with the frame it happened in. Any layer may report;
// nothing is kept unless the program has opened a log.
#include <functional>
#include <string>

// Reports an event; UTF-8 text.
void PlayLog(const std::string& event);
// Whether a log is open (callers skip building texts that nobody reads).
bool PlayLogOpen();
// Where events go; an empty function closes the log.
void SetPlayLogSink(std::function<void(const std::string& event)> sink);
// A text of the game (bytes in its code page) as UTF-8 for the log.
std::string PlayLogText(const std::string& gameText);
