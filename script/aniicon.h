#pragma once
// Animated-cursor files (RIFF "ACON") and the control that plays them. The reader is bounded:
// every table and chunk is read by its size within the reader's limits, and the rest of a chunk
// is skipped.
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class TAniIconFile {
 public:
  static constexpr int kMaxFrames = 64;
  static constexpr int kTableEntries = 128;
  static constexpr int kTitleBytes = 256;
  static constexpr int kFrameImageBytes = 4096;

  struct THeader {  // the 36-byte "anih" data
    uint32_t HeaderSize = 0, Frames = 0, Steps = 0, Width = 0, Height = 0, BitCount = 0, Planes = 0,
             DisplayRate = 0, Flags = 0;
  };

  // Accepts only an existing file whose name ends in ".ANI" (any case); otherwise nothing changes.
  bool LoadFromFile(const QString& name);
  // Keeps the bytes and parses them (an empty stream is kept but not parsed).
  void LoadFromBytes(const QByteArray& bytes);
  const QByteArray& SaveToBytes() const { return Stored; }
  void Clear();
  bool Loaded() const { return IsLoaded; }
  const THeader& Header() const { return Anih; }
  const QImage& Frame(int index) const;
  // The hot spot of a frame that is a cursor image (its icon directory says so); else 0, 0.
  QPoint HotSpot(int index) const;
  int FrameCount() const;  // frames with an icon
  int CurrentFrame() const { return Current; }
  uint32_t Rate(int frame) const;
  uint32_t Step(int index) const;
  // One animation tick (20 ms): true when the frame changed.
  bool Advance();
  // Sets the current frame: outside 0..63 or without an icon it becomes 0.
  int SetFrame(int frame);
  std::function<void()> OnChange;

 private:
  void Parse();
  QByteArray Stored;
  THeader Anih;
  std::array<QImage, kMaxFrames> Icons;
  std::array<QPoint, kMaxFrames> HotSpots{};
  std::array<uint32_t, kTableEntries> Rates{}, Steps{};
  int Current = 0, Ticks = 0;
  bool IsLoaded = false;
};

// An animated cursor file played as a mouse cursor (DIALOG CURSOR,CUSTOM): each frame a cursor
// with its hot spot, advanced by a 20 ms timer as ANIICON advances its frames.
class TAniCursor {
 public:
  TAniCursor();
  // Loads the file (an ".ANI" name) and starts playing; false when it holds no frame.
  bool Load(const QString& name);
  const QCursor& Cursor() const { return Frames[static_cast<size_t>(File.CurrentFrame())]; }
  // Called with the cursor of each new frame.
  std::function<void(const QCursor&)> OnFrame;

 private:
  TAniIconFile File;
  std::array<QCursor, TAniIconFile::kMaxFrames> Frames;
  QTimer Timer;
};

// ANIICON's control: draws the current frame, animated by a 20 ms timer.
class TAniIcon : public QWidget {
  Q_OBJECT
 public:
  explicit TAniIcon(QWidget* parent);
  TAniIconFile& AniFile() { return File; }
  bool Animated() const { return Timer.isActive(); }
  void SetAnimated(bool on);
  void SetFrame(int frame);
  int Frame() const { return File.CurrentFrame(); }
  bool Center = false, ButtonStyle = false, AnimateOnEnter = false;
  // In a design-mode dialog the control shows a dashed outline.
  bool Designing = false;
  // A see-through control never erases its background: the parent's pixels under it are painted
  // again before each frame.
  bool Transparent() const { return SeeThrough; }
  void SetTransparent(bool on);
  // Repaints the control; a see-through one has its parent repaint the area under it first.
  void Repaint();
  // One timer message (also run by the timer).
  void TimerTick();

 Q_SIGNALS:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TAniIconFile File;
  QTimer Timer;
  bool Hover = false, Pressed = false, SeeThrough = false;
};
