#pragma once
// SDL2, opened with dlopen the first time a window, a sound device or a message box is wanted,
// rather than linked: a headless run (no window, no sound card) never maps SDL and the fifty-odd
// libraries it pulls in, and a windowed run loads it as it makes its window, as it would have at
// its start. For the platform layer's own files only; SDL's header gives the types.
#include <SDL.h>

#include <string>

// The SDL functions the platform layer calls, each as SDL_<name>.
#define KESTREL_SDL_FUNCTIONS(X) \
  X(CloseAudioDevice)            \
  X(ConvertPixels)               \
  X(CreateRenderer)              \
  X(CreateTexture)               \
  X(CreateWindow)                \
  X(DestroyRenderer)             \
  X(DestroyTexture)              \
  X(DestroyWindow)               \
  X(GetError)                    \
  X(GetMouseFocus)               \
  X(GetMouseState)               \
  X(InitSubSystem)               \
  X(JoystickClose)               \
  X(JoystickInstanceID)          \
  X(JoystickOpen)                \
  X(LockTexture)                 \
  X(NumJoysticks)                \
  X(OpenAudioDevice)             \
  X(PauseAudioDevice)            \
  X(PollEvent)                   \
  X(QuitSubSystem)               \
  X(RenderClear)                 \
  X(RenderCopy)                  \
  X(RenderGetScale)              \
  X(RenderGetViewport)           \
  X(RenderLogicalToWindow)       \
  X(RenderPresent)               \
  X(RenderReadPixels)            \
  X(RenderSetLogicalSize)        \
  X(RenderWindowToLogical)       \
  X(SetHint)                     \
  X(SetRenderDrawColor)          \
  X(SetWindowFullscreen)         \
  X(SetWindowPosition)           \
  X(SetWindowSize)               \
  X(SetWindowTitle)              \
  X(ShowCursor)                  \
  X(ShowSimpleMessageBox)        \
  X(ShowWindow)                  \
  X(UnlockTexture)               \
  X(WaitEventTimeout)            \
  X(WarpMouseInWindow)

struct TSdlLibrary {
#define KESTREL_SDL_MEMBER(name) decltype(&::SDL##_##name) name = nullptr;
  KESTREL_SDL_FUNCTIONS(KESTREL_SDL_MEMBER)
#undef KESTREL_SDL_MEMBER
};

// The library, opened on the first call; null when it cannot be (SDL2 is not installed), with
// the loader's reason in `error`.
const TSdlLibrary* OpenSdlLibrary(std::string& error);

// The library, which the caller knows to be open (it made a window or a device with it).
const TSdlLibrary& Sdl();
