#pragma once
// What a load did, for tests that compare two ways of loading the same bytes: the error it raised
// (none when it loaded) and the bytes saved after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/DataBaseObj.h"

namespace load_outcome {

using TBytes = std::vector<uint8_t>;

struct TOutcome {
  std::optional<std::string> Error;
  TBytes Saved;
  bool operator==(const TOutcome&) const = default;
};

inline void PrintTo(const TOutcome& o, std::ostream* out) {
  *out << (o.Error ? *o.Error : "no error") << ", " << o.Saved.size() << " bytes saved";
}

// The class and text of what the action raised; none when it raised nothing.
template <class F>
std::optional<std::string> ErrorOf(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
  return std::nullopt;
}

// Runs the load with lists keeping their stored form, or making every record at once.
template <class F>
void LoadWith(bool recordsAtOnce, F&& load) {
  if (recordsAtOnce) {
    TCatalog::TRecordsAtOnce records;
    load();
  } else {
    load();
  }
}

// Runs the load on the reset database; what it raised, and the database's file after it.
template <class F>
TOutcome DataBaseOutcome(TLcfDataBase& db, F&& load) {
  db.Reset();
  std::optional<std::string> error = ErrorOf(load);
  TWriter w;
  db.SaveFileToStream(w, false);
  return {error, std::move(w.Bytes())};
}

}  // namespace load_outcome
