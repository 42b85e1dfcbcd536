#pragma once
// Sets stored as a count chunk and a buffer of one byte per ID 1..count (which actors may use an
// item, which conditions a skill inflicts, an actor's resistance grades, the terrains of a troop).
// The count and the buffer's length both bound every access; an ID outside the set reads the
// set's outside value.
#include <algorithm>
#include <cstdint>
#include <vector>

// The byte for a 1-based ID, or `outside`.
inline int32_t SetEntry(const std::vector<uint8_t>& set, int32_t count, int32_t id,
                        int32_t outside) {
  if (id < 1 || id > count || static_cast<size_t>(id) > set.size()) return outside;
  return set[static_cast<size_t>(id - 1)];
}

// Gives the set `newCount` entries; new entries get `fill`.
inline void ResizeSet(std::vector<uint8_t>& set, int32_t& count, int32_t newCount, uint8_t fill) {
  newCount = std::max(newCount, 0);
  set.resize(std::min(set.size(), static_cast<size_t>(std::max(count, 0))));
  set.resize(static_cast<size_t>(newCount), fill);
  count = newCount;
}

// Cuts the set after its last entry other than `neutral`, and then to at most `limit` entries
// when `limit` is not negative (the number of records of the table the IDs refer to).
inline void TrimSet(std::vector<uint8_t>& set, int32_t& count, uint8_t neutral, int32_t limit) {
  size_t n = std::min(set.size(), static_cast<size_t>(std::max(count, 0)));
  while (n > 0 && set[n - 1] == neutral) --n;
  if (limit >= 0) n = std::min(n, static_cast<size_t>(limit));
  set.resize(n);
  count = static_cast<int32_t>(n);
}
