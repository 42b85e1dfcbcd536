#pragma once
// zlib streams of the picture readers and writers, released on every path. A stream that cannot
// start raises Exception with SZlibError.
#include <zlib.h>

#include "media/Graphics.h"

struct TInflateStream {
  z_stream z{};
  TInflateStream() {
    if (inflateInit(&z) != Z_OK) throw Exception(SZlibError);
  }
  ~TInflateStream() { inflateEnd(&z); }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
};

// Deflate at the default level.
struct TDeflateStream {
  z_stream z{};
  TDeflateStream() {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw Exception(SZlibError);
  }
  ~TDeflateStream() { deflateEnd(&z); }
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;
};
