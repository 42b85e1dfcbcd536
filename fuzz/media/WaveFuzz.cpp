// The WAVE reader, MS ADPCM decoding included, on arbitrary bytes: it raises the wave errors or
// gives whole frames of playable PCM.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TWaveData wave = ReadWaveData(data, size);
    const PcmBuffer& p = *wave.Pcm;
    if (p.Rate <= 0 || p.Channels < 1 || p.Channels > 2 || (p.Bits != 8 && p.Bits != 16)) {
      std::abort();
    }
    if (p.Bytes.size() % static_cast<size_t>(p.Channels * p.Bits / 8) != 0) std::abort();
    if (wave.Format.AvgBytesPerSec == 0) std::abort();
  } catch (const EInvalidWaveFile&) {
  } catch (const EAcmError&) {
  }
  return 0;
}

namespace {

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Wave(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t align,
                          const std::vector<uint8_t>& extra, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                            'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 'f', 'm', 't', ' '};
  Le(b, static_cast<uint32_t>(16 + extra.size()), 4);
  Le(b, tag, 2);
  Le(b, channels, 2);
  Le(b, 22050, 4);
  Le(b, 22050u * align, 4);
  Le(b, align, 2);
  Le(b, bits, 2);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Le(b, static_cast<uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 64; ++i) Le(pcm, static_cast<uint32_t>(i * 997), 2);
  seeds->push_back(Wave(1, 1, 16, 2, {}, pcm));
  seeds->push_back(Wave(1, 2, 8, 2, {}, pcm));
  // MS ADPCM, stereo, 32-byte blocks, the seven standard predictors.
  std::vector<uint8_t> extra;
  Le(extra, 32, 2);
  Le(extra, 20, 2);
  Le(extra, 7, 2);
  const int coefs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& c : coefs) {
    Le(extra, static_cast<uint16_t>(c[0]), 2);
    Le(extra, static_cast<uint16_t>(c[1]), 2);
  }
  std::vector<uint8_t> blocks;
  for (int b = 0; b < 3; ++b) {
    blocks.insert(blocks.end(), {0, 1, 16, 0, 20, 0, 0x10, 0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x02});
    for (int i = 0; i < 18; ++i) blocks.push_back(static_cast<uint8_t>(0x17 * (i + b)));
  }
  seeds->push_back(Wave(2, 2, 4, 32, extra, blocks));
}
