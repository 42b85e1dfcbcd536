#pragma once
// Reads a movie file (AVI, MPEG and whatever else the system's decoders know): its pictures
// scaled to a given size as RGB565, and its sound as interleaved 16-bit stereo at a given rate.
// The decoders are a module opened with the first movie (MovieModule.h, PlatformModule.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMovieStream;

class TMovieDecoder {
 public:
  // Opens Path. Raises EPlatformError with the decoder library's code and text when the file is
  // missing or is not a movie at all, and with code 0 and the loader's text when the decoders
  // cannot be loaded (FFmpeg's libraries are not installed). A movie whose streams have no
  // decoder here opens, and has neither pictures nor sound.
  static std::unique_ptr<TMovieDecoder> Open(const std::string& path);
  ~TMovieDecoder();

  bool HasVideo() const;
  bool HasAudio() const;

  // The next picture, scaled to Width x Height (row-major, Width pixels a row), and the time in
  // seconds at which it is due. False at the end of the pictures. A picture that cannot be
  // decoded is skipped.
  bool NextPicture(int width, int height, std::vector<uint16_t>& pixels, double& time);

  // Appends the next piece of sound to Samples (interleaved stereo, 16-bit, Rate frames a
  // second). False at the end of the sound.
  bool NextSound(int rate, std::vector<int16_t>& samples);

  TMovieDecoder(const TMovieDecoder&) = delete;
  TMovieDecoder& operator=(const TMovieDecoder&) = delete;

 private:
  explicit TMovieDecoder(std::unique_ptr<TMovieStream> theStream);
  std::unique_ptr<TMovieStream> P;
};
