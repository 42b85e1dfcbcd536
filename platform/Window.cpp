/*
 * Shows 16-bit pictures in an SDL window and turns SDL's events into input state and listener
 * calls. Create opens the library, starts video and joystick support and builds the window and
 * renderer; later calls on the window work on the Impl it fills. Present widens each frame through
 * the channel tables into a texture kept while the frame size stays the same, and Pump drops that
 * texture when the device is reset. Pump also feeds keys, buttons, the joystick and focus changes
 * into the caller's TInputDevices. Mouse positions are in the logical picture size, not in window
 * pixels.
 */
#include "platform/Window.h"

#include <array>
#include <cstring>

#include "platform/InputDevices.h"
#include "platform/PlatformError.h"
#include "platform/SdlLibrary.h"

namespace {

// The keys outside the letter, digit, function-key and keypad-digit ranges.
struct TKeyRow {
  SDL_Keycode Sdl;
  int Key;
};
constexpr TKeyRow kKeyTable[] = {
    {SDLK_BACKSPACE, KeyCode::Back},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_KP_ENTER, KeyCode::Return},
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_END, KeyCode::End},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_LEFT, KeyCode::Left},
    {SDLK_UP, KeyCode::Up},
    {SDLK_RIGHT, KeyCode::Right},
    {SDLK_DOWN, KeyCode::Down},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_KP_0, KeyCode::Numpad0},
    {SDLK_KP_MULTIPLY, KeyCode::Multiply},
    {SDLK_KP_PLUS, KeyCode::Add},
    {SDLK_KP_MINUS, KeyCode::Subtract},
    {SDLK_KP_PERIOD, KeyCode::Decimal},
    {SDLK_KP_DIVIDE, KeyCode::Divide},
    {SDLK_NUMLOCKCLEAR, KeyCode::NumLock},
    {SDLK_LSHIFT, KeyCode::LShift},
    {SDLK_RSHIFT, KeyCode::RShift},
    {SDLK_LCTRL, KeyCode::LControl},
    {SDLK_RCTRL, KeyCode::RControl},
    {SDLK_LALT, KeyCode::LAlt},
    {SDLK_RALT, KeyCode::RAlt},
};

// The key of an SDL key event under the virtual-key numbering of InputDevices.
int KeyOf(const SDL_Keysym& sym) {
  SDL_Keycode k = sym.sym;
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode::A + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode::Digit0 + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode::F1 + (k - SDLK_F1);
  // SDL numbers the keypad digits 1 to 9 and then 0, so 0 is left to the table. SDLK_KP_3 gives
  // Numpad0 + 1 + 2, which is Numpad0 + 3.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode::Numpad0 + 1 + (k - SDLK_KP_1);
  for (const TKeyRow& row : kKeyTable)
    if (row.Sdl == k) return row.Key;
  return KeyCode::None;
}

// The exception's text is built before the stack unwinds, so it holds SDL's error as it stood
// before Impl's destructor calls SDL again.
[[noreturn]] void RaiseSdl(const char* what) {
  throw EPlatformError(0, std::string(what) + ": " + Sdl().GetError());
}

// The 32-bit colour of each level of the three channels of an RGB565 pixel, as SDL's own pixel
// conversion widens them, so that a frame looks exactly as if SDL had converted it. The channels
// of a pixel convert independently, so three small tables replace one of 65536 entries.
struct TChannelTables {
  std::array<uint32_t, 32> Red{}, Blue{};
  std::array<uint32_t, 64> Green{};
  bool Ready = false;

  // Runs SDL's conversion on a one-row strip for each channel, with the other two channels at
  // zero. Ready is set only after all three succeed, so after a failure the next Present tries
  // again.
  bool Make() {
    std::array<uint16_t, 64> levels;
    std::array<uint32_t, 64> widened;
    auto convert = [&](int count, int shift) {
      // Shift 11 puts red level 31 at 0xF800, shift 5 puts green level 63 at 0x07E0, and shift 0
      // leaves blue in the low five bits.
      for (int i = 0; i < count; i++) levels[size_t(i)] = uint16_t(i << shift);
      return Sdl().ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB565, levels.data(), count * 2,
                                 SDL_PIXELFORMAT_ARGB8888, widened.data(), count * 4) == 0;
    };
    if (!convert(32, 11)) return false;
    // The mask drops the opaque alpha that SDL fills in, so each entry holds one channel's byte
    // and the three can be joined with OR.
    for (size_t i = 0; i < 32; i++) Red[i] = widened[i] & 0xFF0000;
    if (!convert(64, 5)) return false;
    for (size_t i = 0; i < 64; i++) Green[i] = widened[i] & 0x00FF00;
    if (!convert(32, 0)) return false;
    for (size_t i = 0; i < 32; i++) Blue[i] = widened[i] & 0x0000FF;
    Ready = true;
    return true;
  }

  void ConvertRow(const uint16_t* from, uint32_t* to, int width) const {
    for (int x = 0; x < width; x++) {
      unsigned pixel = from[x];
      // The pixel 0xF81F takes Red[31], Green[0] and Blue[31]. A 16-bit pixel cannot index past
      // the ends of the tables.
      to[x] = Red[pixel >> 11] | Green[(pixel >> 5) & 63] | Blue[pixel & 31];
    }
  }
};

}  // namespace

// To be made only once the video and joystick subsystems have started, since its destructor shuts
// them down. That destructor also cleans up after a Create that throws halfway: handles still null
// are skipped. Devices must outlive it, as the destructor reports the joystick gone.
struct TWindow::Impl {
  TInputDevices& Devices;
  SDL_Window* Win = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  int TextureW = 0, TextureH = 0;
  TChannelTables Channels;
  SDL_Joystick* Joystick = nullptr;
  SDL_JoystickID JoystickInstance = -1;
  bool FullScreen = false;
  bool Active = true;
  int PictureW = 320, PictureH = 240;

  explicit Impl(TInputDevices& d) : Devices(d) {}
  ~Impl() {
    if (Joystick) {
      Sdl().JoystickClose(Joystick);
      Devices.SetJoystickPresent(false);
    }
    if (Texture) Sdl().DestroyTexture(Texture);
    if (Renderer) Sdl().DestroyRenderer(Renderer);
    if (Win) Sdl().DestroyWindow(Win);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
  }

  void OpenJoystick(int index) {
    if (Joystick) return;
    Joystick = Sdl().JoystickOpen(index);
    if (!Joystick) return;
    JoystickInstance = Sdl().JoystickInstanceID(Joystick);
    Devices.SetJoystickPresent(true);
  }

  void SetActive(bool isActive, TWindowListener& listener) {
    // SDL may report one change twice, as restored and as focus gained; the listener hears of it
    // once.
    if (Active == isActive) return;
    Active = isActive;
    Devices.SetActive(isActive);
    // The pointer is hidden over the picture while the game has the user's attention.
    Sdl().ShowCursor(isActive ? SDL_DISABLE : SDL_ENABLE);
    listener.WindowActivated(isActive);
  }
};

TWindow::TWindow(std::unique_ptr<Impl> theImpl) : P(std::move(theImpl)) {}
TWindow::~TWindow() = default;

std::unique_ptr<TWindow> TWindow::Create(const std::string& title, TInputDevices& devices) {
  std::string missing;
  if (!OpenSdlLibrary(missing))
    throw EPlatformError(0, "Cannot start the video system: " + missing);
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0)
    RaiseSdl("Cannot start the video system");
  auto i = std::make_unique<Impl>(devices);
  // SDL reads this hint when a texture is created, so it has to be set before Present makes one.
  Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  i->Win = Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              i->PictureW, i->PictureH, 0);
  if (!i->Win) RaiseSdl("Cannot create the window");
  i->Renderer = Sdl().CreateRenderer(i->Win, -1, 0);
  if (!i->Renderer) i->Renderer = Sdl().CreateRenderer(i->Win, -1, SDL_RENDERER_SOFTWARE);
  if (!i->Renderer) RaiseSdl("Cannot create the renderer");
  if (Sdl().RenderSetLogicalSize(i->Renderer, i->PictureW, i->PictureH) != 0)
    RaiseSdl("Cannot size the picture");
  if (Sdl().NumJoysticks() > 0) i->OpenJoystick(0);
  // Active starts out true, so Impl::SetActive would return early on the first focus event; the
  // devices and the pointer are therefore set up here.
  devices.SetActive(true);
  Sdl().ShowCursor(SDL_DISABLE);
  Sdl().SetRenderDrawColor(i->Renderer, 0, 0, 0, 255);
  Sdl().RenderClear(i->Renderer);
  Sdl().RenderPresent(i->Renderer);
  return std::unique_ptr<TWindow>(new TWindow(std::move(i)));
}

void TWindow::SetTitle(const std::string& title) {
  Sdl().SetWindowTitle(P->Win, title.c_str());
}

bool TWindow::IsActive() const {
  return P->Active;
}

void TWindow::SetMode(bool fullScreen, int width, int height) {
  if (width <= 0 || height <= 0) return;
  P->PictureW = width;
  P->PictureH = height;
  if (fullScreen) {
    if (Sdl().SetWindowFullscreen(P->Win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      RaiseSdl("Cannot switch to full screen");
  } else {
    if (P->FullScreen && Sdl().SetWindowFullscreen(P->Win, 0) != 0)
      RaiseSdl("Cannot switch to a window");
    Sdl().SetWindowSize(P->Win, width, height);
    Sdl().SetWindowPosition(P->Win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  P->FullScreen = fullScreen;
  // From here on drawing and mouse positions are in units of width x height, which SDL scales
  // evenly and centres: 320 x 240 on a 1920 x 1080 desktop is drawn 4.5 times as large, with bars
  // at the sides.
  Sdl().RenderSetLogicalSize(P->Renderer, width, height);
  Sdl().ShowWindow(P->Win);
}

// The texture is 32-bit with no alpha, and the 16-bit frame is widened while it is copied into it:
// renderers (SDL's software one above all) stretch and show such a texture much faster than a
// 16-bit one, and with no alpha channel drawing it is a plain copy, never a blend.
bool TWindow::Present(const void* row0, std::ptrdiff_t pitch, int width, int height,
                      const TPictureRect& target) {
  if (width <= 0 || height <= 0) return false;
  if (!P->Channels.Ready && !P->Channels.Make()) return false;
  if (!P->Texture || P->TextureW != width || P->TextureH != height) {
    if (P->Texture) Sdl().DestroyTexture(P->Texture);
    P->Texture = Sdl().CreateTexture(P->Renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!P->Texture) return false;
    P->TextureW = width;
    P->TextureH = height;
  }
  void* dst;
  int dstPitch;
  if (Sdl().LockTexture(P->Texture, nullptr, &dst, &dstPitch) != 0) return false;
  const auto* src = static_cast<const uint8_t*>(row0);
  // Both pitches count bytes. The source's is signed, so a bottom-up picture can be passed with
  // row0 at its top row and a negative pitch.
  for (int y = 0; y < height; y++)
    P->Channels.ConvertRow(
        reinterpret_cast<const uint16_t*>(src + y * pitch),
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + std::ptrdiff_t(y) * dstPitch),
        width);
  Sdl().UnlockTexture(P->Texture);
  Sdl().SetRenderDrawColor(P->Renderer, 0, 0, 0, 255);
  // The target may leave part of the window uncovered; clearing first keeps an earlier frame from
  // showing there.
  Sdl().RenderClear(P->Renderer);
  SDL_Rect r{target.Left, target.Top, target.Width(), target.Height()};
  bool ok = Sdl().RenderCopy(P->Renderer, P->Texture, nullptr, &r) == 0;
  Sdl().RenderPresent(P->Renderer);
  return ok;
}

void TWindow::Pump(TWindowListener& listener) {
  SDL_Event e;
  while (Sdl().PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        listener.WindowCloseRequested();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            P->SetActive(true, listener);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            P->SetActive(false, listener);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            listener.WindowExposed();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            listener.WindowCloseRequested();
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The texture's contents are gone; it is made again by the next frame.
        if (P->Texture) Sdl().DestroyTexture(P->Texture);
        // Null alone makes Present create a new texture, though TextureW and TextureH may still
        // match the frame.
        P->Texture = nullptr;
        listener.WindowExposed();
        break;
      case SDL_KEYDOWN: {
        int key = KeyOf(e.key.keysym);
        // Repeats of a held key are dropped, so one press gives one KeyDown; keys without a code
        // are ignored.
        if (key == KeyCode::None || e.key.repeat) break;
        P->Devices.KeyDown(key);
        listener.WindowKeyDown(key, (e.key.keysym.mod & KMOD_ALT) != 0);
        break;
      }
      case SDL_KEYUP: {
        int key = KeyOf(e.key.keysym);
        if (key != KeyCode::None) P->Devices.KeyUp(key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint8_t b = e.button.button == SDL_BUTTON_LEFT    ? kMouseLeft
                    : e.button.button == SDL_BUTTON_RIGHT ? kMouseRight
                                                          : 0;
        if (b) P->Devices.MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_JOYDEVICEADDED:
        // For an added device `which` is a device index, as JoystickOpen wants; for a removed one
        // it is an instance id, hence the comparison with JoystickInstance below.
        P->OpenJoystick(e.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        if (P->Joystick && e.jdevice.which == P->JoystickInstance) {
          Sdl().JoystickClose(P->Joystick);
          P->Joystick = nullptr;
          P->Devices.SetJoystickPresent(false);
        }
        break;
      case SDL_JOYAXISMOTION:
        if (e.jaxis.which == P->JoystickInstance)
          P->Devices.JoystickAxis(e.jaxis.axis, e.jaxis.value);
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (e.jbutton.which == P->JoystickInstance)
          P->Devices.JoystickButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        break;
    }
  }
}

void TWindow::WaitEvent(int timeoutMs) {
  // With a null event SDL leaves what arrived in the queue, so the next Pump still handles it.
  Sdl().WaitEventTimeout(nullptr, timeoutMs);
}

bool TWindow::GetMouse(int& x, int& y) const {
  // When the pointer is not over this window, x and y stay as the caller left them.
  if (Sdl().GetMouseFocus() != P->Win) return false;
  int wx, wy;
  Sdl().GetMouseState(&wx, &wy);
  float lx, ly;
  Sdl().RenderWindowToLogical(P->Renderer, wx, wy, &lx, &ly);
  x = int(lx);
  y = int(ly);
  return true;
}

void TWindow::SetMouse(int x, int y) {
  int wx, wy;
  Sdl().RenderLogicalToWindow(P->Renderer, float(x), float(y), &wx, &wy);
  Sdl().WarpMouseInWindow(P->Win, wx, wy);
}

std::vector<uint32_t> TWindow::ReadPicture(int& width, int& height) const {
  // Both stay zero, with an empty result, on each failure below.
  width = height = 0;
  SDL_Rect view;
  Sdl().RenderGetViewport(P->Renderer, &view);
  float sx, sy;
  Sdl().RenderGetScale(P->Renderer, &sx, &sy);
  // The viewport comes back in logical units, so the scale is needed to get pixels: 320 x 240 at
  // scale 2 gives 640 x 480.
  int w = int(float(view.w) * sx), h = int(float(view.h) * sy);
  if (w <= 0 || h <= 0) return {};
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  if (Sdl().RenderReadPixels(P->Renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) !=
      0)
    return {};
  // The format's top byte is unused and its value is not defined; clearing it makes equal colours
  // compare equal.
  for (auto& px : pixels) px &= 0xFFFFFF;
  width = w;
  height = h;
  return pixels;
}

void TWindow::ShowErrorMessage(const std::string& caption, const std::string& text,
                               TWindow* parent) {
  // Without SDL there is no box to show; the caller has said it on stderr.
  std::string missing;
  if (!OpenSdlLibrary(missing)) return;
  // SDL allows this call before its video system is started, so it can also report a failed
  // Create. Without a parent the box has no owner window.
  Sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(),
                             parent ? parent->P->Win : nullptr);
}
