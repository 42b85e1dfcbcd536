#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <mutex>

struct TMp3Decoder::Handle {
  mpg123_handle* Mh = nullptr;
};

namespace {

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
  });
}

}  // namespace

TMp3Decoder::TMp3Decoder(const std::string& path) : H(new Handle) {
  InitLibrary();
  int err = MPG123_OK;
  H->Mh = mpg123_new(nullptr, &err);
  auto fail = [&](int code) {
    // The library's text for the end of the data ("I am done with this track") says nothing of
    // a file in which no frame was found.
    std::string text = code == MPG123_DONE                      ? "no MPEG audio frame in the file"
                       : H->Mh != nullptr && code == MPG123_ERR ? mpg123_strerror(H->Mh)
                                                                : mpg123_plain_strerror(code);
    if (H->Mh != nullptr) mpg123_delete(H->Mh);
    delete H;
    throw EMp3Error(code, text);
  };
  if (H->Mh == nullptr) fail(err);
  mpg123_param(H->Mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Float output at the file's own rate and channel count, whatever they are.
  mpg123_format_none(H->Mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(H->Mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  if ((err = mpg123_open(H->Mh, path.c_str())) != MPG123_OK) fail(err);
  long rate = 0;
  int channels = 0, encoding = 0;
  if ((err = mpg123_getformat(H->Mh, &rate, &channels, &encoding)) != MPG123_OK) fail(err);
  if (rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32) {
    fail(MPG123_BAD_OUTFORMAT);
  }
  // The format is fixed from here on: a later frame with another one is converted to it.
  mpg123_format_none(H->Mh);
  mpg123_format(H->Mh, rate, channels, MPG123_ENC_FLOAT_32);
  SampleRate = static_cast<int>(rate);
  ChannelCount = channels;
}

TMp3Decoder::~TMp3Decoder() {
  mpg123_close(H->Mh);
  mpg123_delete(H->Mh);
  delete H;
}

size_t TMp3Decoder::Read(float* out, size_t frames) {
  size_t frameBytes = sizeof(float) * static_cast<size_t>(ChannelCount);
  size_t done = 0;
  // A few empty reads in a row are format changes or skipped junk; more than that is the end.
  for (int idle = 0; done < frames && idle < 8;) {
    size_t got = 0;
    int err = mpg123_read(H->Mh, reinterpret_cast<unsigned char*>(out + done * ChannelCount),
                          (frames - done) * frameBytes, &got);
    done += got / frameBytes;
    if (err == MPG123_DONE) break;
    if (err != MPG123_OK && err != MPG123_NEW_FORMAT) break;
    idle = got == 0 ? idle + 1 : 0;
  }
  return done;
}

bool TMp3Decoder::Rewind() {
  return mpg123_seek(H->Mh, 0, SEEK_SET) >= 0;
}
