#pragma once
// A decoder of Microsoft ADPCM (wave format tag 2) to 16-bit PCM, for the wave player.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

struct TMsAdpcmFormat {
  int Channels = 1;                               // 1 or 2
  int BlockAlign = 0;                             // bytes a block
  int SamplesPerBlock = 0;                        // frames a block
  std::vector<std::pair<int, int>> Coefficients;  // predictor pairs, 8.8 fixed point
};

// The format cannot be decoded, or a block names a predictor the format does not have.
class EMsAdpcmError : public std::runtime_error {
 public:
  explicit EMsAdpcmError(const std::string& message) : std::runtime_error(message) {}
};

// Decodes every block of `data` into interleaved samples. A last block cut short gives the
// samples its bytes hold; one too short for its header gives none. Throws MsAdpcmError.
std::vector<int16_t> DecodeMsAdpcm(const TMsAdpcmFormat& format, const uint8_t* data, size_t size);
