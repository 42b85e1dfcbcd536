/*
 * Hands script values to loaded extension libraries and brings their results and events back into
 * the engine. Both call routines pack what follows in the script line into one buffer, run the
 * library's entry and turn its status into the engine's OK flag and error code. Events travel the
 * other way, through a callback that compares the calling thread with the one SetScriptThread
 * recorded.
 */
#include "script/Extensions.h"

#include <dlfcn.h>

#include <cstring>
#include <thread>
#include <vector>

#include "script/Parameters.h"
#include "script/ScriptUtils.h"

TExtension::~TExtension() {
  if (Handle) dlclose(Handle);
}

TExtension* FindExtension(std::string_view name) {
  for (auto& e : Engine.Extensions)
    if (SameText(e->Name, name)) return e.get();
  return nullptr;
}

namespace {

std::thread::id ScriptThread;

// Reads parameters (or arguments) with Read and packs them into a zeroed buffer.
std::vector<char> PackParameters(std::string (*read)()) {
  // At least one byte, so the entry gets a terminated string even when nothing is packed.
  std::vector<char> buffer(static_cast<size_t>(std::max(Engine.ExtensionBufferSize, 1)), '\0');
  size_t used = 0;
  for (int i = 0; i < Engine.ExtensionMaxArgs; ++i) {
    const std::string value = read();
    // The extra 1 is the NUL's place: "ab" and "c" take 3 + 2 = 5 bytes.
    if (used + value.size() + 1 > buffer.size()) break;
    std::memcpy(buffer.data() + used, value.data(), value.size());
    used += value.size() + 1;
  }
  return buffer;
}

void TakeStatus(int status) {
  Engine.OkFlag = status >= 0;
  // Zero and negative results leave the error code as it was.
  if (status > 0) Engine.ErrorCode = status;
}

}  // namespace

void CallExtensionCommand(TExtension& extension) {
  std::vector<char> buffer = PackParameters(NextParameter);
  if (!extension.CommandProc) {
    ScriptError(27);
    return;
  }
  try {
    TakeStatus(extension.CommandProc(buffer.data()));
  } catch (...) {
    ScriptError(27);
  }
}

std::string CallExtensionFunction(TExtension& extension) {
  std::vector<char> buffer = PackParameters(NextArgument);
  if (!extension.FuncProc) {
    ScriptError(27);
    return {};
  }
  try {
    const char* result = extension.FuncProc(buffer.data());
    // Copied before the status entry runs, since that call may reuse the library's buffer.
    std::string text = result ? result : "";
    if (extension.StatProc) TakeStatus(extension.StatProc());
    return text;
  } catch (...) {
    ScriptError(27);
    return {};
  }
}

void SetScriptThread() {
  ScriptThread = std::this_thread::get_id();
}

extern "C" void ExtensionEventCallback(const char* event) {
  const std::string text = event ? event : "";
  if (std::this_thread::get_id() == ScriptThread) {
    PostScriptEvent(text, 0);
    return;
  }
  std::lock_guard<std::mutex> lock(Engine.ForeignEventLock);
  Engine.ForeignEvents.push_back(text);
  Engine.HasForeignEvents = true;
}
