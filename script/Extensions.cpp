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

TExtension* FindExtension(std::string_view Name) {
  for (auto& e : Engine.Extensions)
    if (SameText(e->Name, Name)) return e.get();
  return nullptr;
}

namespace {

std::thread::id ScriptThread;

// Reads parameters (or arguments) with Read and packs them into a zeroed buffer.
std::vector<char> PackParameters(std::string (*Read)()) {
  std::vector<char> buffer(static_cast<size_t>(std::max(Engine.ExtensionBufferSize, 1)), '\0');
  size_t used = 0;
  for (int i = 0; i < Engine.ExtensionMaxArgs; ++i) {
    const std::string value = Read();
    if (used + value.size() + 1 > buffer.size()) break;
    std::memcpy(buffer.data() + used, value.data(), value.size());
    used += value.size() + 1;
  }
  return buffer;
}

void TakeStatus(int Status) {
  Engine.OkFlag = Status >= 0;
  if (Status > 0) Engine.ErrorCode = Status;
}

}  // namespace

void CallExtensionCommand(TExtension& Extension) {
  std::vector<char> buffer = PackParameters(NextParameter);
  if (!Extension.CommandProc) {
    ScriptError(27);
    return;
  }
  try {
    TakeStatus(Extension.CommandProc(buffer.data()));
  } catch (...) {
    ScriptError(27);
  }
}

std::string CallExtensionFunction(TExtension& Extension) {
  std::vector<char> buffer = PackParameters(NextArgument);
  if (!Extension.FuncProc) {
    ScriptError(27);
    return {};
  }
  try {
    const char* result = Extension.FuncProc(buffer.data());
    std::string text = result ? result : "";
    if (Extension.StatProc) TakeStatus(Extension.StatProc());
    return text;
  } catch (...) {
    ScriptError(27);
    return {};
  }
}

void SetScriptThread() {
  ScriptThread = std::this_thread::get_id();
}

extern "C" void ExtensionEventCallback(const char* Event) {
  const std::string text = Event ? Event : "";
  if (std::this_thread::get_id() == ScriptThread) {
    PostScriptEvent(text, 0);
    return;
  }
  std::lock_guard<std::mutex> lock(Engine.ForeignEventLock);
  Engine.ForeignEvents.push_back(text);
  Engine.HasForeignEvents = true;
}
