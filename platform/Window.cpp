#include "platform/Window.h"

#include <SDL.h>

#include <cstring>

#include "platform/InputDevices.h"
#include "platform/PlatformError.h"

namespace {

// The key of an SDL key event under the virtual-key numbering of InputDevices.
int KeyOf(const SDL_Keysym& Sym) {
  SDL_Keycode K = Sym.sym;
  if (K >= SDLK_a && K <= SDLK_z) return KeyCode::A + (K - SDLK_a);
  if (K >= SDLK_0 && K <= SDLK_9) return KeyCode::Digit0 + (K - SDLK_0);
  if (K >= SDLK_F1 && K <= SDLK_F12) return KeyCode::F1 + (K - SDLK_F1);
  if (K >= SDLK_KP_1 && K <= SDLK_KP_9) return KeyCode::Numpad0 + 1 + (K - SDLK_KP_1);
  switch (K) {
    case SDLK_BACKSPACE:
      return KeyCode::Back;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_PAUSE:
      return KeyCode::Pause;
    case SDLK_CAPSLOCK:
      return KeyCode::CapsLock;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_KP_0:
      return KeyCode::Numpad0;
    case SDLK_KP_MULTIPLY:
      return KeyCode::Multiply;
    case SDLK_KP_PLUS:
      return KeyCode::Add;
    case SDLK_KP_MINUS:
      return KeyCode::Subtract;
    case SDLK_KP_PERIOD:
      return KeyCode::Decimal;
    case SDLK_KP_DIVIDE:
      return KeyCode::Divide;
    case SDLK_NUMLOCKCLEAR:
      return KeyCode::NumLock;
    case SDLK_LSHIFT:
      return KeyCode::LShift;
    case SDLK_RSHIFT:
      return KeyCode::RShift;
    case SDLK_LCTRL:
      return KeyCode::LControl;
    case SDLK_RCTRL:
      return KeyCode::RControl;
    case SDLK_LALT:
      return KeyCode::LAlt;
    case SDLK_RALT:
      return KeyCode::RAlt;
    default:
      return KeyCode::None;
  }
}

[[noreturn]] void RaiseSdl(const char* What) {
  throw EPlatformError(0, std::string(What) + ": " + SDL_GetError());
}

}  // namespace

struct TWindow::Impl {
  TInputDevices& Devices;
  SDL_Window* Win = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  int TextureW = 0, TextureH = 0;
  SDL_Joystick* Joystick = nullptr;
  SDL_JoystickID JoystickInstance = -1;
  bool FullScreen = false;
  bool Active = true;
  int PictureW = 320, PictureH = 240;

  explicit Impl(TInputDevices& D) : Devices(D) {}
  ~Impl() {
    if (Joystick) {
      SDL_JoystickClose(Joystick);
      Devices.SetJoystickPresent(false);
    }
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Win) SDL_DestroyWindow(Win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
  }

  void OpenJoystick(int Index) {
    if (Joystick) return;
    Joystick = SDL_JoystickOpen(Index);
    if (!Joystick) return;
    JoystickInstance = SDL_JoystickInstanceID(Joystick);
    Devices.SetJoystickPresent(true);
  }

  void SetActive(bool IsActive, TWindowListener& Listener) {
    if (Active == IsActive) return;
    Active = IsActive;
    Devices.SetActive(IsActive);
    // The pointer is hidden over the picture while the game has the user's attention.
    SDL_ShowCursor(IsActive ? SDL_DISABLE : SDL_ENABLE);
    Listener.WindowActivated(IsActive);
  }
};

TWindow::TWindow(std::unique_ptr<Impl> TheImpl) : P(std::move(TheImpl)) {}
TWindow::~TWindow() = default;

std::unique_ptr<TWindow> TWindow::Create(const std::string& Title, TInputDevices& Devices) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0)
    RaiseSdl("Cannot start the video system");
  auto I = std::make_unique<Impl>(Devices);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  I->Win = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            I->PictureW, I->PictureH, 0);
  if (!I->Win) RaiseSdl("Cannot create the window");
  I->Renderer = SDL_CreateRenderer(I->Win, -1, 0);
  if (!I->Renderer) I->Renderer = SDL_CreateRenderer(I->Win, -1, SDL_RENDERER_SOFTWARE);
  if (!I->Renderer) RaiseSdl("Cannot create the renderer");
  if (SDL_RenderSetLogicalSize(I->Renderer, I->PictureW, I->PictureH) != 0)
    RaiseSdl("Cannot size the picture");
  if (SDL_NumJoysticks() > 0) I->OpenJoystick(0);
  Devices.SetActive(true);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_SetRenderDrawColor(I->Renderer, 0, 0, 0, 255);
  SDL_RenderClear(I->Renderer);
  SDL_RenderPresent(I->Renderer);
  return std::unique_ptr<TWindow>(new TWindow(std::move(I)));
}

void TWindow::SetTitle(const std::string& Title) {
  SDL_SetWindowTitle(P->Win, Title.c_str());
}

bool TWindow::IsActive() const {
  return P->Active;
}

void TWindow::SetMode(bool FullScreen, int Width, int Height) {
  if (Width <= 0 || Height <= 0) return;
  P->PictureW = Width;
  P->PictureH = Height;
  if (FullScreen) {
    if (SDL_SetWindowFullscreen(P->Win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      RaiseSdl("Cannot switch to full screen");
  } else {
    if (P->FullScreen && SDL_SetWindowFullscreen(P->Win, 0) != 0)
      RaiseSdl("Cannot switch to a window");
    SDL_SetWindowSize(P->Win, Width, Height);
    SDL_SetWindowPosition(P->Win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  P->FullScreen = FullScreen;
  SDL_RenderSetLogicalSize(P->Renderer, Width, Height);
  SDL_ShowWindow(P->Win);
}

bool TWindow::Present(const void* Row0, std::ptrdiff_t Pitch, int Width, int Height,
                      const TPictureRect& Target) {
  if (Width <= 0 || Height <= 0) return false;
  if (!P->Texture || P->TextureW != Width || P->TextureH != Height) {
    if (P->Texture) SDL_DestroyTexture(P->Texture);
    P->Texture = SDL_CreateTexture(P->Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                   Width, Height);
    if (!P->Texture) return false;
    P->TextureW = Width;
    P->TextureH = Height;
  }
  void* Dst;
  int DstPitch;
  if (SDL_LockTexture(P->Texture, nullptr, &Dst, &DstPitch) != 0) return false;
  const auto* Src = static_cast<const uint8_t*>(Row0);
  for (int Y = 0; Y < Height; Y++)
    std::memcpy(static_cast<uint8_t*>(Dst) + std::ptrdiff_t(Y) * DstPitch, Src + Y * Pitch,
                size_t(Width) * 2);
  SDL_UnlockTexture(P->Texture);
  SDL_SetRenderDrawColor(P->Renderer, 0, 0, 0, 255);
  SDL_RenderClear(P->Renderer);
  SDL_Rect R{Target.Left, Target.Top, Target.Width(), Target.Height()};
  bool Ok = SDL_RenderCopy(P->Renderer, P->Texture, nullptr, &R) == 0;
  SDL_RenderPresent(P->Renderer);
  return Ok;
}

void TWindow::Pump(TWindowListener& Listener) {
  SDL_Event E;
  while (SDL_PollEvent(&E)) {
    switch (E.type) {
      case SDL_QUIT:
        Listener.WindowCloseRequested();
        break;
      case SDL_WINDOWEVENT:
        switch (E.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            P->SetActive(true, Listener);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            P->SetActive(false, Listener);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            Listener.WindowExposed();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            Listener.WindowCloseRequested();
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The texture's contents are gone; it is made again by the next frame.
        if (P->Texture) SDL_DestroyTexture(P->Texture);
        P->Texture = nullptr;
        Listener.WindowExposed();
        break;
      case SDL_KEYDOWN: {
        int Key = KeyOf(E.key.keysym);
        if (Key == KeyCode::None || E.key.repeat) break;
        P->Devices.KeyDown(Key);
        Listener.WindowKeyDown(Key, (E.key.keysym.mod & KMOD_ALT) != 0);
        break;
      }
      case SDL_KEYUP: {
        int Key = KeyOf(E.key.keysym);
        if (Key != KeyCode::None) P->Devices.KeyUp(Key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint8_t B = E.button.button == SDL_BUTTON_LEFT    ? kMouseLeft
                    : E.button.button == SDL_BUTTON_RIGHT ? kMouseRight
                                                          : 0;
        if (B) P->Devices.MouseButton(B, E.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_JOYDEVICEADDED:
        P->OpenJoystick(E.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        if (P->Joystick && E.jdevice.which == P->JoystickInstance) {
          SDL_JoystickClose(P->Joystick);
          P->Joystick = nullptr;
          P->Devices.SetJoystickPresent(false);
        }
        break;
      case SDL_JOYAXISMOTION:
        if (E.jaxis.which == P->JoystickInstance)
          P->Devices.JoystickAxis(E.jaxis.axis, E.jaxis.value);
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (E.jbutton.which == P->JoystickInstance)
          P->Devices.JoystickButton(E.jbutton.button, E.type == SDL_JOYBUTTONDOWN);
        break;
    }
  }
}

void TWindow::WaitEvent(int TimeoutMs) {
  SDL_WaitEventTimeout(nullptr, TimeoutMs);
}

bool TWindow::GetMouse(int& X, int& Y) const {
  if (SDL_GetMouseFocus() != P->Win) return false;
  int WX, WY;
  SDL_GetMouseState(&WX, &WY);
  float LX, LY;
  SDL_RenderWindowToLogical(P->Renderer, WX, WY, &LX, &LY);
  X = int(LX);
  Y = int(LY);
  return true;
}

void TWindow::SetMouse(int X, int Y) {
  int WX, WY;
  SDL_RenderLogicalToWindow(P->Renderer, float(X), float(Y), &WX, &WY);
  SDL_WarpMouseInWindow(P->Win, WX, WY);
}

std::vector<uint32_t> TWindow::ReadPicture(int& Width, int& Height) const {
  Width = Height = 0;
  SDL_Rect View;
  SDL_RenderGetViewport(P->Renderer, &View);
  float SX, SY;
  SDL_RenderGetScale(P->Renderer, &SX, &SY);
  int W = int(float(View.w) * SX), H = int(float(View.h) * SY);
  if (W <= 0 || H <= 0) return {};
  std::vector<uint32_t> Pixels(size_t(W) * size_t(H));
  if (SDL_RenderReadPixels(P->Renderer, nullptr, SDL_PIXELFORMAT_RGB888, Pixels.data(), W * 4) != 0)
    return {};
  for (auto& Px : Pixels) Px &= 0xFFFFFF;
  Width = W;
  Height = H;
  return Pixels;
}

void TWindow::ShowErrorMessage(const std::string& Caption, const std::string& Text,
                               TWindow* Parent) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Caption.c_str(), Text.c_str(),
                           Parent ? Parent->P->Win : nullptr);
}
