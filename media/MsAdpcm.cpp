/*
 * Turns blocks of 4-bit MS ADPCM into interleaved 16-bit samples. The format's numbers are checked
 * first, because the size arithmetic in the block loop relies on them. Each block then starts
 * afresh: its header fills one predictor state per channel, and every following nibble updates its
 * channel's state, so nibbles must be decoded in stream order.
 */
#include "media/MsAdpcm.h"

#include <algorithm>
#include <limits>

namespace {

// Step factors in 256ths, indexed by the raw nibble: 230 shrinks the step, 768 triples it.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};

int16_t Int16At(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

struct Channel {
  int Coef1 = 0, Coef2 = 0, Delta = 0, Sample1 = 0, Sample2 = 0;

  int16_t Decode(int nibble) {
    // Two's complement in four bits: 8 means -8 and 15 means -1, while the step table below takes
    // the raw value.
    int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
    // 64 bits: a file's own coefficients may be any 16-bit values.
    int64_t predicted =
        (int64_t{Sample1} * Coef1 + int64_t{Sample2} * Coef2) / 256 + int64_t{signedNibble} * Delta;
    predicted = std::clamp<int64_t>(predicted, -32768, 32767);
    Sample2 = Sample1;
    Sample1 = static_cast<int>(predicted);
    // A broken stream can make the step grow without end: keep it where the next step still fits.
    Delta =
        std::clamp(kAdaptation[nibble] * Delta / 256, 16, std::numeric_limits<int>::max() / 768);
    return static_cast<int16_t>(predicted);
  }
};

}  // namespace

std::vector<int16_t> DecodeMsAdpcm(const TMsAdpcmFormat& format, const uint8_t* data, size_t size) {
  const int ch = format.Channels;
  if (ch < 1 || ch > 2) throw EMsAdpcmError("MS ADPCM of other than one or two channels");
  const size_t header = 7 * static_cast<size_t>(ch);
  if (format.BlockAlign <= 0 || static_cast<size_t>(format.BlockAlign) <= header) {
    throw EMsAdpcmError("an MS ADPCM block too small for its headers");
  }
  const size_t block = static_cast<size_t>(format.BlockAlign);
  // Two samples a byte after the header, plus the two frames inside it: a mono block of 256 bytes
  // holds (256 - 7) * 2 + 2 = 500.
  const size_t capacity = (block - header) * 2 / static_cast<size_t>(ch) + 2;
  if (format.SamplesPerBlock < 2 || static_cast<size_t>(format.SamplesPerBlock) > capacity) {
    throw EMsAdpcmError("more MS ADPCM samples a block than the block holds");
  }
  if (format.Coefficients.empty()) throw EMsAdpcmError("MS ADPCM without predictors");
  const size_t perBlock = static_cast<size_t>(format.SamplesPerBlock);

  std::vector<int16_t> out;
  out.reserve((size / block + 1) * perBlock * static_cast<size_t>(ch));
  for (size_t at = 0; at + header <= size; at += block) {
    const uint8_t* p = data + at;
    const size_t avail = std::min(block, size - at);
    Channel c[2];
    for (int i = 0; i < ch; ++i) {
      size_t predictor = p[i];
      if (predictor >= format.Coefficients.size())
        throw EMsAdpcmError("an MS ADPCM block names a predictor the format lacks");
      c[i].Coef1 = format.Coefficients[predictor].first;
      c[i].Coef2 = format.Coefficients[predictor].second;
      // Header fields are grouped by kind, not by channel: in stereo the steps start at byte 2,
      // the newer samples at 6, the older at 10.
      c[i].Delta = Int16At(p + ch + 2 * i);
      c[i].Sample1 = Int16At(p + 3 * ch + 2 * i);
      c[i].Sample2 = Int16At(p + 5 * ch + 2 * i);
    }
    // The block's first two frames are stored whole, the older one first.
    for (int i = 0; i < ch; ++i) out.push_back(static_cast<int16_t>(c[i].Sample2));
    for (int i = 0; i < ch; ++i) out.push_back(static_cast<int16_t>(c[i].Sample1));
    // Then a nibble a sample, high nibble first, channels interleaved.
    size_t nibbles = (perBlock - 2) * static_cast<size_t>(ch);
    // The loop condition and the BlockAlign check keep avail at or above header, so this
    // subtraction cannot wrap.
    nibbles = std::min(nibbles, (avail - header) * 2);
    nibbles -= nibbles % static_cast<size_t>(ch);
    for (size_t n = 0; n < nibbles; ++n) {
      uint8_t byte = p[header + n / 2];
      int nibble = (n % 2 == 0) ? byte >> 4 : byte & 0x0F;
      out.push_back(c[n % static_cast<size_t>(ch)].Decode(nibble));
    }
  }
  return out;
}
