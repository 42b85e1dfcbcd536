#pragma once
// MPEG audio decoding (libmpg123): a file opened once, read as float PCM at its own rate, rewound
// at will. Not thread-safe: one thread at a time.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

class TMp3Decoder {
 public:
  // Opens the file and reads its first frame header. Throws Mp3Error when the file cannot be
  // opened or holds no MPEG audio.
  explicit TMp3Decoder(const std::string& path);
  ~TMp3Decoder();
  TMp3Decoder(const TMp3Decoder&) = delete;
  TMp3Decoder& operator=(const TMp3Decoder&) = delete;

  int Rate() const { return SampleRate; }
  int Channels() const { return ChannelCount; }
  // Decodes up to `frames` interleaved frames; returns how many. 0 at the end of the file or on
  // a decoding error that ends the stream.
  size_t Read(float* out, size_t frames);
  // Back to the first frame. False when the decoder cannot seek.
  bool Rewind();

 private:
  struct Handle;
  Handle* H;
  int SampleRate = 0;
  int ChannelCount = 0;
};

// The decoder's error code and its text.
class EMp3Error : public std::runtime_error {
 public:
  EMp3Error(int code, const std::string& text) : std::runtime_error(text), ErrorCode(code) {}
  int Code() const { return ErrorCode; }

 private:
  int ErrorCode;
};
