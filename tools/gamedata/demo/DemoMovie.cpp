// The demo's movie: a kestrel flying over the sea past the setting sun, seen through the
// harbour's lookout glass, with the sound of the waves and the kestrel's cry. It is written as an
// uncompressed AVI file (a stream of 24-bit pictures and one of 16-bit PCM sound), which the
// runtime's movie player reads like any other.
#include <cstdint>
#include <string>

#include "DemoArt.h"
#include "DemoAudio.h"

namespace demo {
namespace {

constexpr int kPictureCount = 12;

// The kestrel's body, each wing stroke on a picture of its own.
void Kestrel(TCanvas& c, int x, int y, bool wingsUp) {
  const TRgb body = Rgb(kKestrelColor);
  const TRgb wing = Rgb(0x6c3c1c);
  c.Ellipse(x - 5, y - 2, 11, 5, body);
  c.Disc(x + 6, y - 1, 2, body);
  c.Put(x + 9, y - 1, Rgb(0xf0c040));
  // Tail feathers behind.
  c.Fill(x - 9, y - 1, 4, 2, wing);
  for (int i = 0; i < 6; ++i) {
    const int rise = wingsUp ? -i : i / 2;
    c.Fill(x - 3 + i / 2, y - 2 + rise, 3, 1, wing);
  }
}

TCanvas Picture(int n) {
  TCanvas c(kMovieWidth, kMovieHeight);
  c.Gradient(0, 0, kMovieWidth, 48, Rgb(0x4070c0), Rgb(0xf0b070), 8);
  c.Disc(70, 44, 9, Rgb(0xf8e0a0));
  c.Fill(0, 48, kMovieWidth, kMovieHeight - 48, Rgb(0x1c4c8c));
  // Wave crests drifting left.
  for (int row = 0; row < 4; ++row)
    for (int x = (row * 13 - 2 * n) % 24 - 24; x < kMovieWidth; x += 24)
      c.Fill(x, 52 + row * 5, 8, 1, Rgb(0x78a8e0));
  Kestrel(c, 8 + n * 6, 24 + (n % 4 == 1 ? -2 : n % 4 == 3 ? 2 : 0), n % 2 == 0);
  return c;
}

void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
// A chunk: its code, its size and its bytes (padded to an even length).
std::string Chunk(const char* code, const std::string& body) {
  std::string out(code, 4);
  PutU32(out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2) out.push_back('\0');
  return out;
}
std::string List(const char* kind, const std::string& body) {
  return Chunk("LIST", std::string(kind, 4) + body);
}

// A picture's bytes as the file holds them: rows bottom up, blue, green, red, each row padded to
// whole 32-bit words.
std::string PictureBytes(const TCanvas& c) {
  std::string out;
  const int pad = (4 - (c.Width() * 3) % 4) % 4;
  for (int y = c.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.Width(); ++x) {
      TRgb p = c.ColorAt(x, y);
      out.push_back(static_cast<char>(p.B));
      out.push_back(static_cast<char>(p.G));
      out.push_back(static_cast<char>(p.R));
    }
    out.append(static_cast<size_t>(pad), '\0');
  }
  return out;
}

// A stream's header: its kind and handler codes, its time unit (scale / rate seconds), its
// length in those units, the largest chunk, the size of one unit's data (0 for pictures) and
// the picture's size.
std::string StreamHeader(const char* kind, const char* handler, uint32_t scale, uint32_t rate,
                         uint32_t length, uint32_t largest, uint32_t unitBytes, int width,
                         int height) {
  std::string out = std::string(kind, 4) + std::string(handler, 4);
  PutU32(out, 0);  // flags
  PutU32(out, 0);  // priority and language
  PutU32(out, 0);  // initial frames
  PutU32(out, scale);
  PutU32(out, rate);
  PutU32(out, 0);  // start
  PutU32(out, length);
  PutU32(out, largest);
  PutU32(out, 0xFFFFFFFF);  // quality: the default
  PutU32(out, unitBytes);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, static_cast<uint32_t>(width));
  PutU16(out, static_cast<uint32_t>(height));
  return out;
}

}  // namespace

std::string MakeKestrelMovie() {
  const uint32_t frameBytes = static_cast<uint32_t>(((kMovieWidth * 3 + 3) / 4) * 4 * kMovieHeight);
  const std::string sound =
      PcmBytes(MovieSoundtrack(static_cast<double>(kPictureCount) / kMovieFramesPerSecond));
  const uint32_t soundSamples = static_cast<uint32_t>(sound.size() / 2);
  // The sound in one piece a picture, each piece following its picture in the file.
  auto soundPiece = [&](int n) {
    const size_t from = soundSamples * static_cast<size_t>(n) / kPictureCount;
    const size_t to = soundSamples * static_cast<size_t>(n + 1) / kPictureCount;
    return sound.substr(2 * from, 2 * (to - from));
  };
  const uint32_t largestPiece = static_cast<uint32_t>(soundPiece(0).size() + 2);

  std::string mainHeader;
  PutU32(mainHeader, 1000000 / kMovieFramesPerSecond);  // microseconds a picture
  PutU32(mainHeader, frameBytes * kMovieFramesPerSecond + 2 * kSoundRate);
  PutU32(mainHeader, 0);     // padding granularity
  PutU32(mainHeader, 0x10);  // has an index
  PutU32(mainHeader, kPictureCount);
  PutU32(mainHeader, 0);  // initial frames
  PutU32(mainHeader, 2);  // streams
  PutU32(mainHeader, frameBytes);
  PutU32(mainHeader, kMovieWidth);
  PutU32(mainHeader, kMovieHeight);
  mainHeader.append(16, '\0');

  std::string pictureFormat;
  PutU32(pictureFormat, 40);
  PutU32(pictureFormat, kMovieWidth);
  PutU32(pictureFormat, kMovieHeight);  // positive: rows bottom up
  PutU16(pictureFormat, 1);             // planes
  PutU16(pictureFormat, 24);            // bits a pixel
  PutU32(pictureFormat, 0);             // no compression
  PutU32(pictureFormat, frameBytes);
  pictureFormat.append(16, '\0');  // resolution and colour counts

  std::string soundFormat;
  PutU16(soundFormat, 1);  // PCM
  PutU16(soundFormat, 1);  // mono
  PutU32(soundFormat, kSoundRate);
  PutU32(soundFormat, 2 * kSoundRate);  // bytes a second
  PutU16(soundFormat, 2);               // bytes a sample
  PutU16(soundFormat, 16);              // bits a sample

  const std::string header = List(
      "hdrl", Chunk("avih", mainHeader) +
                  List("strl", Chunk("strh", StreamHeader("vids", "DIB ", 1, kMovieFramesPerSecond,
                                                          kPictureCount, frameBytes, 0, kMovieWidth,
                                                          kMovieHeight)) +
                                   Chunk("strf", pictureFormat)) +
                  List("strl", Chunk("strh", StreamHeader("auds", "\0\0\0\0", 1, kSoundRate,
                                                          soundSamples, largestPiece, 2, 0, 0)) +
                                   Chunk("strf", soundFormat)));
  std::string data, index;
  auto add = [&](const char* code, const std::string& bytes) {
    index += code;
    PutU32(index, 0x10);                                    // a key frame
    PutU32(index, static_cast<uint32_t>(4 + data.size()));  // from the list's kind code
    PutU32(index, static_cast<uint32_t>(bytes.size()));
    data += Chunk(code, bytes);
  };
  for (int n = 0; n < kPictureCount; ++n) {
    add("00db", PictureBytes(Picture(n)));
    add("01wb", soundPiece(n));
  }
  const std::string body = List("movi", data) + Chunk("idx1", index);
  return Chunk("RIFF", "AVI " + header + body);
}

}  // namespace demo
