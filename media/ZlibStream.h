#pragma once
// zlib streams of the picture readers and writers, released on every path. A stream that cannot
// start raises Exception with SZlibError.
#include <zlib.h>

#include "media/Graphics.h"

struct TInflateStream {
  z_stream Z{};
  TInflateStream() {
    if (inflateInit(&Z) != Z_OK) throw Exception(SZlibError);
  }
  ~TInflateStream() { inflateEnd(&Z); }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
};

// Deflate at the default level.
struct TDeflateStream {
  z_stream Z{};
  TDeflateStream() {
    if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw Exception(SZlibError);
  }
  ~TDeflateStream() { deflateEnd(&Z); }
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;
};
