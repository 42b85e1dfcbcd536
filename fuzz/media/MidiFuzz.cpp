// The Standard MIDI file reader on arbitrary bytes: it raises EInvalidMidiFile or gives a song
// whose events are in time order and whose loop point lies inside it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzHooks.h"
#include "media/MidiPlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMidiSong song;
  try {
    ReadMidiSong(data, size, song);
  } catch (const EInvalidMidiFile&) {
    return 0;
  }
  size_t n = song.Events.Count();
  for (size_t i = 1; i < n; ++i) {
    if (song.Events[i].Tick < song.Events[i - 1].Tick) std::abort();
  }
  if (n > 0 && (song.LoopIndex >= n || song.SongLength != song.Events[n - 1].Tick)) std::abort();
  for (size_t i = 0; i < n; ++i) {
    int sx = song.Events[i].SysExIndex;
    if (sx >= 0 && static_cast<size_t>(sx) >= song.SysEx.size()) std::abort();
  }
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  // Two tracks: a tempo, a SysEx, notes with running status, a loop point, an end of track.
  std::vector<uint8_t> track1 = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0,
                                 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xC0, 0x05,
                                 0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x3C, 0x00, 0x00,
                                 0xB0, 0x6F, 0x00, 0x81, 0x70, 0xFF, 0x2F, 0x00};
  std::vector<uint8_t> track2 = {0x40, 0x91, 0x40, 0x50, 0x60, 0xE1, 0x00, 0x40,
                                 0x00, 0xD1, 0x20, 0x10, 0xFF, 0x2F, 0x00};
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
  for (const auto* t : {&track1, &track2}) {
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(t->size())});
    file.insert(file.end(), t->begin(), t->end());
  }
  seeds->push_back(file);
}

// The demo package's music.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".mid", bytes, seeds);
}
