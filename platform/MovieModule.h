#pragma once
// The movie decoder's module, libKestrelMovie.so (see PlatformModule.h): FFmpeg's demuxers,
// decoders, scaler and resampler behind one open function. TMovieDecoder is its only user.
#include <cstddef>
#include <cstdint>
#include <vector>

// One open movie file; the methods are TMovieDecoder's (MovieDecoder.h).
class TMovieStream {
 public:
  virtual ~TMovieStream() = default;
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  virtual bool NextPicture(int width, int height, std::vector<uint16_t>& pixels, double& time) = 0;
  virtual bool NextSound(int rate, std::vector<int16_t>& samples) = 0;
};

// Opens the file at `path`. Null when it is missing or is not a movie at all: `code` is then the
// decoder library's error code and `text` (of `textSize` bytes, null-terminated) its text.
using TMovieOpenProc = TMovieStream* (*)(const char* path, int* code, char* text, size_t textSize);
#define KESTREL_MOVIE_OPEN "KestrelMovieOpen"
#define KESTREL_MOVIE_MODULE_FILE "libKestrelMovie.so"
