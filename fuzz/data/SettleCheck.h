#pragma once
// The check the data fuzz targets share: bytes that load must save, and the saved form must
// settle (a value equal to its save default comes back as its reset value once, after which
// saving and loading again gives the same bytes). A load that fails with `Error` is the reader
// refusing bad input, which is fine; anything else escapes to the fuzzer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/StreamUtils.h"

template <class Error = EReadError, class Load, class Save>
void CheckSettles(const uint8_t* data, size_t size, Load load, Save save) {
  try {
    TReader r(data, size);
    load(r);
  } catch (const Error&) {
    return;
  }
  std::vector<uint8_t> first = save();
  TReader again(first);
  load(again);
  std::vector<uint8_t> second = save();
  TReader third(second);
  load(third);
  if (save() != second) std::abort();
}
