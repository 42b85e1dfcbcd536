/*
 * Decodes RIFF animated cursors into at most 64 images with hot spots and display rates, and plays
 * them either as a mouse cursor or in a widget. LoadFromFile hands the bytes to LoadFromBytes,
 * which stores them, runs Parse and then calls OnChange. Parse walks the chunks once, in a fixed
 * order. Both players own a 20 ms timer that calls Advance: TAniCursor acts on its return value,
 * while TAniIcon repaints through OnChange.
 */
#include "script/aniicon.h"

#include "script/GraphicControl.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A cursor over the stored bytes that never reads past their end.
class TChunkReader {
 public:
  explicit TChunkReader(const QByteArray& bytes) : Data(bytes) {}
  bool AtEnd() const { return Pos >= Data.size(); }
  qsizetype Position() const { return Pos; }
  // Copies up to `count` bytes into `out` (the rest of `out` zeroed); false when short.
  bool Read(void* out, qsizetype count) {
    const qsizetype n = std::clamp<qsizetype>(Data.size() - Pos, 0, count);
    std::memcpy(out, Data.constData() + Pos, static_cast<size_t>(n));
    std::memset(static_cast<char*>(out) + n, 0, static_cast<size_t>(count - n));
    Pos += n;
    return n == count;
  }
  uint32_t ReadU32() {
    unsigned char b[4];
    Read(b, 4);
    // Little-endian: 24 00 00 00 (hex) gives 36. The top byte is widened to unsigned first, since
    // shifting it as an int could reach the sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
  }
  QByteArray Take(qsizetype count) {
    const qsizetype n = std::clamp<qsizetype>(Data.size() - Pos, 0, count);
    QByteArray out = Data.mid(Pos, n);
    Pos += n;
    return out;
  }
  void Skip(qint64 count) {
    // A negative count is taken as zero, so the position never moves back, and a count past the
    // end stops at the end.
    Pos = static_cast<qsizetype>(
        std::clamp<qint64>(Pos + std::max<qint64>(count, 0), 0, Data.size()));
  }

 private:
  // Held by reference: the byte array must outlive the reader and stay unchanged while it is read.
  const QByteArray& Data;
  qsizetype Pos = 0;
};

struct TChunk {
  std::string Id;  // characters of code 32 or less dropped
  uint32_t Size = 0;
};

// At the end of the data the zero fill yields an empty Id and Size 0, so the Has checks in Parse
// fail and parsing ends without a separate end test.
TChunk ReadChunk(TChunkReader& in) {
  char id[4];
  in.Read(id, 4);
  TChunk chunk;
  for (char c : id)
    if (static_cast<unsigned char>(c) > 32) chunk.Id += c;
  chunk.Size = in.ReadU32();
  return chunk;
}

bool Has(const TChunk& chunk, const char* word) {
  return chunk.Id.find(word) != std::string::npos;
}

// Reads a chunk's data into a table of 32-bit entries, at most the table's size; the rest of
// the chunk is skipped.
template <size_t N>
void ReadTable(TChunkReader& in, uint32_t size, std::array<uint32_t, N>& table) {
  // With 128 entries, a size of 600 reads 512 bytes and skips 88; a size of 10 reads two entries
  // and skips 2 bytes. Entries not reached keep their earlier values.
  const uint32_t take = std::min<uint32_t>(size, N * 4);
  for (uint32_t i = 0; i < take / 4; ++i) table[i] = in.ReadU32();
  in.Skip(static_cast<qint64>(size) - (take / 4) * 4);
}

// Wraps one frame's image as a complete icon file in memory so that Qt's ICO reader can decode it.
// The entry must hold 16 bytes, which Parse checks first. A failed decode gives a null image,
// which the rest of the class treats as a missing frame.
QImage DecodeIcon(const QByteArray& entry, const QByteArray& image) {
  // An icon file of one image: the directory header, the entry pointing at byte 22, the image.
  QByteArray file("\0\0\1\0\1\0", 6);
  QByteArray fixed = entry;
  const uint32_t size = static_cast<uint32_t>(image.size());
  // Both fields are little-endian and must describe the rebuilt file, not the source: 744 image
  // bytes are stored as E8 02 00 00, and the offset is 22 because the 6-byte header and the
  // 16-byte entry come first.
  for (int i = 0; i < 4; ++i) {
    fixed[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    fixed[12 + i] = static_cast<char>((22u >> (8 * i)) & 0xFF);
  }
  file += fixed + image;
  QImage icon;
  if (!icon.loadFromData(file, "ICO")) return {};
  return icon;
}

}  // namespace

bool TAniIconFile::LoadFromFile(const QString& name) {
  if (!name.toUpper().endsWith(QLatin1String(".ANI")) || !QFileInfo(name).isFile()) return false;
  QFile in(name);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // An animated cursor is small; more than this is not one.
  constexpr qint64 kMaxFileBytes = qint64(16) << 20;
  // A longer file is cut at 16 MiB rather than refused. The result is true even if no frame was
  // decoded, so TAniCursor::Load also checks FrameCount.
  LoadFromBytes(in.read(kMaxFileBytes));
  IsLoaded = true;
  return true;
}

void TAniIconFile::LoadFromBytes(const QByteArray& bytes) {
  Stored = bytes;
  if (!Stored.isEmpty()) Parse();
  if (OnChange) OnChange();
}

void TAniIconFile::Clear() {
  Stored.clear();
  for (QImage& icon : Icons) icon = QImage();
  HotSpots.fill(QPoint());
  Current = Ticks = 0;
  IsLoaded = false;
}

const QImage& TAniIconFile::Frame(int index) const {
  static const QImage kNone;
  return index >= 0 && index < kMaxFrames ? Icons[static_cast<size_t>(index)] : kNone;
}

QPoint TAniIconFile::HotSpot(int index) const {
  return index >= 0 && index < kMaxFrames ? HotSpots[static_cast<size_t>(index)] : QPoint();
}

int TAniIconFile::FrameCount() const {
  return static_cast<int>(
      std::count_if(Icons.begin(), Icons.end(), [](const QImage& i) { return !i.isNull(); }));
}

uint32_t TAniIconFile::Rate(int frame) const {
  return frame >= 0 && frame < kTableEntries ? Rates[static_cast<size_t>(frame)] : 0;
}

uint32_t TAniIconFile::Step(int index) const {
  return index >= 0 && index < kTableEntries ? Steps[static_cast<size_t>(index)] : 0;
}

void TAniIconFile::Parse() {
  TChunkReader in(Stored);
  ReadChunk(in);  // "RIFF"
  in.Skip(4);     // the form type
  TChunk chunk = ReadChunk(in);
  if (!Has(chunk, "anih")) {
    // A list of texts (title, author) before the header: skipped by its size.
    const qsizetype listEnd = in.Position() + static_cast<qsizetype>(chunk.Size);
    in.Skip(static_cast<qint64>(listEnd) - in.Position());
    chunk = ReadChunk(in);
  }
  if (!Has(chunk, "anih")) return;
  const qsizetype headerEnd = in.Position() + static_cast<qsizetype>(chunk.Size);
  uint32_t* fields[] = {&Anih.HeaderSize, &Anih.Frames,      &Anih.Steps,
                        &Anih.Width,      &Anih.Height,      &Anih.BitCount,
                        &Anih.Planes,     &Anih.DisplayRate, &Anih.Flags};
  for (uint32_t* field : fields) *field = in.ReadU32();
  in.Skip(static_cast<qint64>(headerEnd) - in.Position());
  // The frame count is held to the frame limit before it fills the rate table.
  const uint32_t frames = std::min<uint32_t>(Anih.Frames, kMaxFrames);
  // Each frame starts with the header's common rate. A "rate" chunk then overwrites the leading
  // entries, so this fill has to come before it is read.
  Rates.fill(0);
  std::fill_n(Rates.begin(), frames, Anih.DisplayRate);
  chunk = ReadChunk(in);
  if (Has(chunk, "rate")) {
    ReadTable(in, chunk.Size, Rates);
    chunk = ReadChunk(in);
  }
  if (Has(chunk, "seq")) {
    ReadTable(in, chunk.Size, Steps);
    chunk = ReadChunk(in);
  }
  if (!Has(chunk, "LIST")) return;
  in.Skip(4);  // the list type
  // Old pictures are dropped only once the frame list is found; a return before this point leaves
  // them and the current frame as they were.
  for (QImage& icon : Icons) icon = QImage();
  HotSpots.fill(QPoint());
  for (uint32_t i = 0; i < frames; ++i) {
    const TChunk frame = ReadChunk(in);
    if (frame.Size < 766) break;
    const qsizetype frameEnd = in.Position() + static_cast<qsizetype>(frame.Size);
    const QByteArray directory = in.Take(6);  // the icon directory's header
    const QByteArray entry = in.Take(16);
    // The directory is taken just before the entry, so a full 16-byte entry also proves that the 6
    // directory bytes read below are there.
    if (entry.size() < 16) break;
    auto u16 = [](const QByteArray& bytes, int at) {
      return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    // A cursor's directory (type 2) keeps the hot spot where an icon's keeps planes and depth.
    HotSpots[i] = u16(directory, 2) == 2 ? QPoint(u16(entry, 4), u16(entry, 6)) : QPoint();
    uint32_t offset = 0;
    for (int b = 0; b < 4; ++b)
      offset |= uint32_t(static_cast<unsigned char>(entry[12 + b])) << (8 * b);
    qint64 size = frame.Size;
    // The offset counts from the start of the frame's data, of which 22 bytes are already
    // consumed. For an offset of 62, 40 more bytes are skipped and taken off the size, so a
    // 766-byte frame leaves 704 for the image.
    if (offset > 22) {
      in.Skip(offset - 22);
      size -= offset - 22;
    }
    const qint64 imageBytes = std::clamp<qint64>(size - 22, 0, kFrameImageBytes);
    Icons[i] = DecodeIcon(entry, in.Take(static_cast<qsizetype>(imageBytes)));
    // Moves to the next frame's chunk even when the image was cut at kFrameImageBytes.
    in.Skip(static_cast<qint64>(frameEnd) - in.Position());
  }
  Current = 0;
  Ticks = 0;
}

// Each call adds 2 to Ticks, and the frame changes once Ticks exceeds its rate. At rate 10 the
// first five calls reach 10 and return false; the sixth reaches 12 and moves on. Playback wraps to
// 0 after the last slot or at the first slot without an icon.
bool TAniIconFile::Advance() {
  Ticks += 2;
  if (Rate(Current) >= static_cast<uint32_t>(Ticks)) return false;
  Ticks = 0;
  Current = Current >= kMaxFrames - 1 ? 0 : Current + 1;
  if (Icons[static_cast<size_t>(Current)].isNull()) Current = 0;
  if (OnChange) OnChange();
  return true;
}

// Restarts the frame's time and returns the frame really chosen. OnChange is not called, so a
// caller that shows the frame must repaint by itself.
int TAniIconFile::SetFrame(int frame) {
  if (frame < 0 || frame >= kMaxFrames || Icons[static_cast<size_t>(frame)].isNull()) frame = 0;
  Current = frame;
  Ticks = 0;
  return Current;
}

// ---- TAniCursor

TAniCursor::TAniCursor() {
  Timer.setInterval(20);
  QObject::connect(&Timer, &QTimer::timeout, [this] {
    if (File.Advance() && OnFrame) OnFrame(Cursor());
  });
}

bool TAniCursor::Load(const QString& name) {
  if (!File.LoadFromFile(name) || File.FrameCount() == 0) return false;
  // Visits all slots instead of counting to FrameCount, because a frame that failed to decode can
  // leave a gap between good ones.
  for (int i = 0; i < TAniIconFile::kMaxFrames; ++i) {
    const QImage& frame = File.Frame(i);
    if (frame.isNull()) continue;
    const QPoint hot = File.HotSpot(i);
    // The hot spot comes from the file and may lie outside the picture: x = 40 in a 32-pixel-wide
    // frame becomes 31.
    Frames[static_cast<size_t>(i)] =
        QCursor(QPixmap::fromImage(frame), std::min(hot.x(), frame.width() - 1),
                std::min(hot.y(), frame.height() - 1));
  }
  File.SetFrame(0);
  Timer.start();
  return true;
}

// ---- TAniIcon

TAniIcon::TAniIcon(QWidget* parent) : QWidget(parent) {
  resize(32, 32);
  // Loading and Advance both report through this callback, which is why TimerTick can ignore
  // Advance's result.
  File.OnChange = [this] { Repaint(); };
  Timer.setInterval(20);
  connect(&Timer, &QTimer::timeout, this, &TAniIcon::TimerTick);
}

void TAniIcon::SetAnimated(bool on) {
  if (on)
    Timer.start();
  else
    Timer.stop();
}

void TAniIcon::SetFrame(int frame) {
  File.SetFrame(frame);
  Repaint();
}

void TAniIcon::SetTransparent(bool on) {
  SeeThrough = on;
  if (on) setAutoFillBackground(false);
  Repaint();
}

void TAniIcon::Repaint() {
  QWidget* parent = parentWidget();
  // geometry() is in the parent's coordinates, which is what the parent's update expects.
  if (SeeThrough && parent)
    parent->update(geometry());
  else
    update();
}

void TAniIcon::TimerTick() {
  File.Advance();
}

void TAniIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& icon = File.Frame(File.CurrentFrame());
  // Centering assumes a 32 x 32 picture: a 48-pixel-wide control draws it at x = 8.
  const QPoint at = Center ? QPoint((width() - 32) / 2, (height() - 32) / 2) : QPoint(0, 0);
  if (!icon.isNull()) p.drawImage(at, icon);
  if (Designing) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edges, so the
    // rectangle is shrunk to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (!ButtonStyle || (!Pressed && !Hover)) return;
  const QColor grey(0x80, 0x80, 0x80), white(Qt::white);
  // Pressed takes precedence over Hover: grey at the top left looks sunken, white there looks
  // raised.
  const QColor topLeft = Pressed ? grey : white, bottomRight = Pressed ? white : grey;
  Draw3DFrame(p, rect(), topLeft, bottomRight);
}

void TAniIcon::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!File.SaveToBytes().isEmpty() && AnimateOnEnter && isEnabled()) SetAnimated(true);
  Hover = true;
  Repaint();
}

void TAniIcon::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!File.SaveToBytes().isEmpty() && AnimateOnEnter && isEnabled()) SetAnimated(false);
  Hover = false;
  Repaint();
}

void TAniIcon::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) Pressed = true;
  if (ButtonStyle) Repaint();
  Q_EMIT Clicked();
}

void TAniIcon::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  Pressed = false;
  if (ButtonStyle) Repaint();
}
