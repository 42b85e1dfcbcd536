// EXTERNAL: extension libraries and their entry points.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "script/Commands.h"
#include "script/Extensions.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"

namespace {

// What an extension may ask for: larger argument counts and buffers are cut to these.
constexpr int kMaxExtensionArgs = 4096;
constexpr int kMaxExtensionBuffer = 1 << 20;

// A library name without a folder is looked for beside the host program first.
void* OpenLibrary(const std::string& name) {
  if (name.find('/') == std::string::npos) {
    const std::string beside = Engine.HostFolder + name;
    struct stat st;
    // A file that is present but fails to load is not final: control falls through to the loader's
    // own search below.
    if (stat(beside.c_str(), &st) == 0)
      if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Each failed step returns false before anything in Engine changes, and CmdExternal turns that
// into error 28.
bool LoadExtension(const std::string& library, const std::string& params) {
  if (Engine.Extensions.size() >= static_cast<size_t>(kMaxExtensions)) return false;
  auto extension = std::make_unique<TExtension>();
  extension->Handle = OpenLibrary(library);
  if (!extension->Handle) return false;
  auto init = reinterpret_cast<TExtensionInitProc>(dlsym(extension->Handle, "Init"));
  if (!init) return false;
  // Only Init is required. An entry point the library lacks stays null here and the load goes on.
  extension->CommandProc =
      reinterpret_cast<TExtensionCommandProc>(dlsym(extension->Handle, "CommandProc"));
  extension->FuncProc = reinterpret_cast<TExtensionFuncProc>(dlsym(extension->Handle, "FuncProc"));
  extension->StatProc = reinterpret_cast<TExtensionStatProc>(dlsym(extension->Handle, "StatProc"));
  int maxArgs = 0, bufferSize = 0;
  const char* name = nullptr;
  try {
    name = init(ScriptOwnerWindow(), ExtensionEventCallback, params.c_str(), &maxArgs, &bufferSize);
  } catch (...) {
    return false;
  }
  // A null name becomes an empty string, since building a std::string from null is undefined; an
  // empty name refuses the library.
  extension->Name = std::string(name ? name : "").substr(0, kExtensionNameLength);
  if (extension->Name.empty()) return false;
  // Both limits are shared by all extensions and only grow here: with 10 in force, a request for
  // 5000 is cut to 4096 and raises it to 4096, while -1 counts as 0 and leaves 10.
  Engine.ExtensionMaxArgs =
      std::max(Engine.ExtensionMaxArgs, std::clamp(maxArgs, 0, kMaxExtensionArgs));
  Engine.ExtensionBufferSize =
      std::max(Engine.ExtensionBufferSize, std::clamp(bufferSize, 0, kMaxExtensionBuffer));
  Engine.Extensions.push_back(std::move(extension));
  return true;
}

}  // namespace

void CmdExternal() {
  const std::string library = NextParameter();
  const std::string params = NextParameter();
  // Both parameters are read first, so an error in either stops the command before any library
  // code runs.
  if (Engine.ErrorCode != 0) return;
  if (!LoadExtension(library, params)) ScriptError(28);
}
