#pragma once
// The program's window: a picture of 320x240 or 640x480 logical pixels, in a window of that size
// or filling the desktop, into which a 16-bit RGB565 image is drawn with nearest scaling. Its
// events go to the input devices (keys, mouse buttons, joystick) and to a listener (keys for the
// window itself, focus, close, repaint). Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TInputDevices;

struct TPictureRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TPictureRect&) const = default;
};

class TWindowListener {
 public:
  virtual ~TWindowListener() = default;
  // A key went down (auto-repeat is not reported); Alt tells whether Alt was held.
  virtual void WindowKeyDown(int /*Key*/, bool /*Alt*/) {}
  // The window gained or lost the user's attention (focus, minimised).
  virtual void WindowActivated(bool /*Active*/) {}
  // The user asked to close the window, or the program was asked to quit.
  virtual void WindowCloseRequested() {}
  // The window's contents were lost and should be drawn again.
  virtual void WindowExposed() {}
};

class TWindow {
 public:
  // Opens a window titled Title showing a black picture of 320x240, windowed. Its input goes to
  // Devices. Raises PlatformError with the system's text when SDL cannot be loaded or no window
  // or renderer can be made.
  static std::unique_ptr<TWindow> Create(const std::string& title, TInputDevices& devices);
  ~TWindow();

  void SetTitle(const std::string& title);
  // Windowed: a window of Width x Height, centred on the desktop. Full screen: the whole desktop,
  // showing a picture of Width x Height scaled to fit with its aspect kept.
  void SetMode(bool fullScreen, int width, int height);

  // Draws Width x Height RGB565 pixels (row r at Row0 + r x Pitch bytes; Pitch may be negative)
  // stretched into Target of the picture, black around it, and shows the result. False when the
  // frame could not be drawn (the renderer lost its contents); the next frame tries again.
  bool Present(const void* row0, std::ptrdiff_t pitch, int width, int height,
               const TPictureRect& target);

  // Handles every pending event.
  void Pump(TWindowListener& listener);
  // Waits until an event is pending or TimeoutMs milliseconds have passed.
  void WaitEvent(int timeoutMs);
  bool IsActive() const;

  // The mouse in picture coordinates; false when it is not over the window.
  bool GetMouse(int& x, int& y) const;
  void SetMouse(int x, int y);

  // The picture as last drawn, 0xRRGGBB per pixel, row by row, in the window's pixels.
  std::vector<uint32_t> ReadPicture(int& width, int& height) const;

  // A message box with an error icon over Parent (which may be null); does nothing when no
  // display can show it.
  static void ShowErrorMessage(const std::string& caption, const std::string& text,
                               TWindow* parent);

  struct Impl;

 private:
  explicit TWindow(std::unique_ptr<Impl> theImpl);
  std::unique_ptr<Impl> P;
};
