#pragma once
// Calling into extension libraries (loaded by EXTERNAL): their commands, their functions and the
// event callback they are given.
#include <string>
#include <string_view>

#include "script/ScriptEngine.h"

// The extension of that name (ignoring case, in registration order), or null.
TExtension* FindExtension(std::string_view name);

// Runs an extension command: the command's parameters are packed as consecutive NUL-terminated
// strings (up to the largest argument count, never past the largest buffer size) and passed to
// its command entry. A result of 0 or more sets the OK flag, a negative one clears it, and a
// positive one becomes the error code; an exception inside is error 27.
void CallExtensionCommand(TExtension& extension);

// Evaluates an extension function the same way with the call's arguments; the returned text is
// the result, and the status entry then sets the OK flag or the error code.
std::string CallExtensionFunction(TExtension& extension);

// The event callback given to every extension's "Init": the text becomes the pending event with
// dialog index 0. A call from another thread is queued and handed over at the next message
// processing of the runtime's thread.
extern "C" void ExtensionEventCallback(const char* event);

// Marks the calling thread as the one that runs scripts (RunScript does this).
void SetScriptThread();
