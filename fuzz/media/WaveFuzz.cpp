// The WAVE reader, MS ADPCM decoding included, on arbitrary bytes: it raises the wave errors or
// gives whole frames of playable PCM.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../tests/media/AudioFixtures.h"
#include "FuzzHooks.h"
#include "media/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TWaveData wave = ReadWaveData(data, size);
    const TPcmBuffer& p = *wave.Pcm;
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

using audio_fixtures::PutLe16;

// A wave file with a chunk of odd size, not padded, before "fmt ".
std::vector<uint8_t> Wave(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t align,
                          const std::vector<uint8_t>& extra, const std::vector<uint8_t>& data) {
  audio_fixtures::TWaveLayout s;
  s.Tag = tag;
  s.Channels = channels;
  s.Bits = bits;
  s.BlockAlign = align;
  s.FmtSize = static_cast<int32_t>(16 + extra.size());
  s.FmtExtra = extra;
  s.Before = {{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c'}};
  return audio_fixtures::WaveBytes(s, data);
}

}  // namespace

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 64; ++i) PutLe16(pcm, static_cast<uint32_t>(i * 997));
  seeds->push_back(Wave(1, 1, 16, 2, {}, pcm));
  seeds->push_back(Wave(1, 2, 8, 2, {}, pcm));
  // MS ADPCM, stereo, 32-byte blocks, the seven standard predictors.
  std::vector<uint8_t> extra;
  PutLe16(extra, 32);
  PutLe16(extra, 20);
  PutLe16(extra, 7);
  const int coefs[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                           {240, 0}, {460, -208}, {392, -232}};
  for (const auto& c : coefs) {
    PutLe16(extra, static_cast<uint16_t>(c[0]));
    PutLe16(extra, static_cast<uint16_t>(c[1]));
  }
  std::vector<uint8_t> blocks;
  for (int b = 0; b < 3; ++b) {
    blocks.insert(blocks.end(),
                  {0, 1, 16, 0, 20, 0, 0x10, 0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x02});
    for (int i = 0; i < 18; ++i) blocks.push_back(static_cast<uint8_t>(0x17 * (i + b)));
  }
  seeds->push_back(Wave(2, 2, 4, 32, extra, blocks));
}

// The demo package's sounds.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".wav", bytes, seeds);
}
