/*
 * Loads SDL2 at run time and hands out one table of its function pointers. The first call to
 * either public function runs Open, and its outcome, good or bad, stands for the whole process.
 * OpenSdlLibrary reports a failure to its caller while Sdl aborts on one, so OpenSdlLibrary has to
 * come first.
 */
#include "platform/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace {

// SDL2's stable name, the same for every release of it.
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";

TSdlLibrary gLibrary;
const TSdlLibrary* gOpened = nullptr;
std::string gError;

void Open() {
  void* handle = dlopen(kSdlFile, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    gError = text ? text : std::string(kSdlFile) + " cannot be loaded";
    return;
  }
// For CreateWindow this looks up "SDL_CreateWindow". The first name not found returns from Open
// itself, so gOpened stays null and no half-filled table is handed out.
#define KESTREL_SDL_LOAD(name)                                                            \
  gLibrary.name = reinterpret_cast<decltype(gLibrary.name)>(dlsym(handle, "SDL_" #name)); \
  if (!gLibrary.name) {                                                                   \
    gError = std::string(kSdlFile) + " lacks SDL_" #name;                                 \
    return;                                                                               \
  }
  KESTREL_SDL_FUNCTIONS(KESTREL_SDL_LOAD)
#undef KESTREL_SDL_LOAD
  gOpened = &gLibrary;
}

const TSdlLibrary* Opened() {
  static std::once_flag once;
  std::call_once(once, Open);
  return gOpened;
}

}  // namespace

const TSdlLibrary* OpenSdlLibrary(std::string& error) {
  const TSdlLibrary* library = Opened();
  error = gError;
  return library;
}

const TSdlLibrary& Sdl() {
  const TSdlLibrary* library = Opened();
  if (!library) std::abort();  // only called where a window or a device was made with it
  return *library;
}
