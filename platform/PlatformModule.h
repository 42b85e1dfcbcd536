#pragma once
// The system libraries that only some games need, and then only late (FFmpeg for movies,
// FluidSynth for MIDI music), pull well over a hundred further libraries into the process. They
// are kept out of the program: each is linked into a module of its own beside it
// (libKestrelMovie.so, libKestrelSynth.so), opened with dlopen the first time it is needed. A
// start that needs neither maps and relocates neither, and a machine without them still runs
// every game; only what needs them fails, as a file the platform cannot play does.
//
// A module offers one entry function named in its header (MovieModule.h, SynthModule.h); the
// objects it returns are C++ classes with virtual methods, shared through those headers. The
// module is never closed.
#include <mutex>
#include <string>

// The entry `symbol` of the module file `fileName`: the module beside the program (or library)
// holding this code, else the one at `buildPath`, where the build put it. Null when neither can
// be loaded; `error` then says why, with the loader's text.
void* PlatformModuleEntry(const char* fileName, const char* buildPath, const char* symbol,
                          std::string& error);

// One module's entry for the whole process, looked up by the first call from any thread. Made
// once and never destroyed, so that a thread still setting a module up at the end of the process
// finds it whole.
class TPlatformModule {
 public:
  TPlatformModule(const char* theFileName, const char* theBuildPath, const char* theSymbol)
      : FileName(theFileName), BuildPath(theBuildPath), Symbol(theSymbol) {}

  // The entry as a `TProc`, or null with the reason in `error`. `loaded` runs once, after the
  // first look-up, with its result (to say once why the module is missing).
  template <class TProc, class TLoaded = void (*)(bool, const std::string&)>
  TProc Entry(
      std::string& error, TLoaded loaded = [](bool, const std::string&) {}) {
    std::call_once(Once, [&] {
      Found = PlatformModuleEntry(FileName, BuildPath, Symbol, Error);
      loaded(Found != nullptr, Error);
    });
    error = Error;
    return reinterpret_cast<TProc>(Found);
  }

 private:
  const char* FileName;
  const char* BuildPath;
  const char* Symbol;
  std::once_flag Once;
  void* Found = nullptr;
  std::string Error;
};
