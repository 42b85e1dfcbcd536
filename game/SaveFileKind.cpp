// The save file as JSON for the tools: "header", then one key per chunk in the file's order, each
// record read on its own (so that nothing of a running game is needed or touched). A chunk of an
// id no record is saved under (which a load skips) is kept as its bytes under "Chunk<id>", so
// that a dumped file builds back byte for byte.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "game/SaveData.h"

namespace {

// The chunk's payload, written as `out` writes (following the marks of a dump or not).
std::vector<uint8_t> PayloadOf(const TDetachedRecord& d, const TWriter& out) {
  TWriter w;
  w.FollowMarks = out.FollowMarks;
  if (d.Record)
    d.Record->SaveToStream(w);
  else
    d.List->SaveToStream(w);
  return std::move(w.Bytes());
}

TDetachedRecord* FindDetached(std::vector<TDetachedRecord>& records, int32_t id) {
  for (TDetachedRecord& d : records)
    if (d.ChunkId == id) return &d;
  return nullptr;
}

std::string RawKey(int32_t id) {
  return "Chunk" + std::to_string(id);
}

TJson DumpSave(TReader& r) {
  std::vector<TDetachedRecord> records = TLcfgSaveData::CreateDetached();
  TJson out = TJson::object();
  while (!r.AtEnd()) {
    const int32_t id = ReadBerInteger(r);
    const size_t size = ReadBerCount(r);
    TReader payload = r.Sub(size);
    r.Skip(size);
    if (TDetachedRecord* d = FindDetached(records, id)) {
      if (d->Record)
        d->Record->LoadFromStream(payload);
      else
        d->List->LoadFromStream(payload);
      out[d->Name] = SavedRecordToJson(d->Record.get(), d->List.get());
    } else {
      TJson bytes = TJson::array();
      for (size_t i = 0; i < size; ++i) bytes.push_back(payload.ReadByte());
      out[RawKey(id)] = bytes;
    }
  }
  return out;
}

std::vector<uint8_t> RawFromJson(const TJson& json, const std::string& key) {
  if (!json.is_array()) throw Exception("JSON: " + key + ": an array of bytes is expected");
  std::vector<uint8_t> bytes;
  for (const TJson& b : json) {
    if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
      throw Exception("JSON: " + key + ": " + b.dump() + " is not a byte");
    bytes.push_back(static_cast<uint8_t>(b.get<int64_t>()));
  }
  return bytes;
}

// The chunk id a key of the JSON names: a saved global's, or the id of "Chunk<id>"; nothing for
// any other key.
std::optional<int32_t> KeyChunkId(std::vector<TDetachedRecord>& records, const std::string& key) {
  for (const TDetachedRecord& d : records)
    if (key == d.Name) return d.ChunkId;
  if (key.rfind("Chunk", 0) != 0) return std::nullopt;
  const std::string digits = key.substr(5);
  char* end = nullptr;
  errno = 0;
  const long long id = std::strtoll(digits.c_str(), &end, 10);
  // Written as the dump writes it, so that each id has one key.
  if (digits.empty() || *end != '\0' || errno != 0 || id < INT32_MIN || id > INT32_MAX ||
      RawKey(static_cast<int32_t>(id)) != key)
    return std::nullopt;
  return static_cast<int32_t>(id);
}

// The chunks in the JSON's order; a saved global it leaves out is written as an empty record
// where its id falls among them, so that every chunk a load needs is there.
void BuildSave(const TJson& json, TWriter& w) {
  std::vector<TDetachedRecord> records = TLcfgSaveData::CreateDetached();
  std::vector<std::pair<int32_t, std::string>> chunks;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() == "header") continue;
    const std::optional<int32_t> id = KeyChunkId(records, it.key());
    if (!id) throw Exception("JSON: " + it.key() + ": no such global in a save file");
    chunks.emplace_back(*id, it.key());
  }
  WriteBerString(w, TLcfgSaveData::kHeader);
  auto write = [&w](int32_t id, const std::vector<uint8_t>& payload) {
    WriteBerInteger(w, id);
    WriteBerInteger(w, static_cast<int32_t>(payload.size()));
    w.WriteBytes(payload.data(), payload.size());
  };
  std::vector<TDetachedRecord*> missing;
  for (TDetachedRecord& d : records)
    if (!json.contains(d.Name)) missing.push_back(&d);
  auto writeMissingBelow = [&](int64_t id) {
    while (!missing.empty() && missing.front()->ChunkId < id) {
      write(missing.front()->ChunkId, PayloadOf(*missing.front(), w));
      missing.erase(missing.begin());
    }
  };
  for (const auto& [id, key] : chunks) {
    writeMissingBelow(id);
    if (TDetachedRecord* d = FindDetached(records, id); d && key == d->Name) {
      SavedRecordFromJson(d->Record.get(), d->List.get(), json[key]);
      write(id, PayloadOf(*d, w));
    } else {
      write(id, RawFromJson(json[key], key));
    }
  }
  writeMissingBelow(INT64_MAX);
}

constexpr TChunkFileKind kSaveFileKinds[] = {
    {TLcfgSaveData::kHeader, "save file", DumpSave, BuildSave},
};

}  // namespace

std::span<const TChunkFileKind> SaveFileKinds() {
  return kSaveFileKinds;
}
