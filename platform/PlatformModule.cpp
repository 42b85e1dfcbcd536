#include "platform/PlatformModule.h"

#include <dlfcn.h>
#include <unistd.h>

void* PlatformModuleEntry(const char* fileName, const char* buildPath, const char* symbol,
                          std::string& error) {
  std::string beside;
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&PlatformModuleEntry), &info) && info.dli_fname) {
    beside = info.dli_fname;
    beside = beside.substr(0, beside.rfind('/') + 1) + fileName;
  }
  error.clear();
  for (const std::string& path : {beside, std::string(buildPath)}) {
    // A module that is there but cannot be loaded (a library it needs is missing) is the reason
    // to give; a place where there is none is not.
    if (path.empty() || access(path.c_str(), F_OK) != 0) continue;
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* entry = dlsym(handle, symbol)) return entry;
    }
    const char* text = dlerror();
    error = text ? text : path + ": cannot be loaded";
  }
  if (error.empty()) error = std::string(fileName) + " is missing";
  return nullptr;
}
