// The save file as JSON for the tools: "header", then one key per saved global in chunk order,
// each record read on its own (so that nothing of a running game is needed or touched). A chunk
// of an id no record is saved under is kept as its bytes under "Chunk<id>" when it is not empty,
// so that a dumped file builds back byte for byte.
#include "game/SaveData.h"

namespace {

std::vector<uint8_t> PayloadOf(const TDetachedRecord& d) {
  TWriter w;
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
    } else if (!(size == 1 && *payload.Current() == 0)) {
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

void BuildSave(const TJson& json, TWriter& w) {
  std::vector<TDetachedRecord> records = TLcfgSaveData::CreateDetached();
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() == "header") continue;
    bool known = false;
    for (int32_t id = TLcfgSaveData::kFirstChunk; id <= TLcfgSaveData::kLastChunk; ++id)
      known = known || it.key() == RawKey(id) ||
              (FindDetached(records, id) && it.key() == TLcfgSaveData::ChunkName(id));
    if (!known) throw Exception("JSON: " + it.key() + ": no such global in a save file");
  }
  WriteBerString(w, TLcfgSaveData::kHeader);
  for (int32_t id = TLcfgSaveData::kFirstChunk; id <= TLcfgSaveData::kLastChunk; ++id) {
    std::vector<uint8_t> payload{0};
    if (TDetachedRecord* d = FindDetached(records, id)) {
      if (json.contains(d->Name))
        SavedRecordFromJson(d->Record.get(), d->List.get(), json[d->Name]);
      payload = PayloadOf(*d);
    } else if (json.contains(RawKey(id))) {
      payload = RawFromJson(json[RawKey(id)], RawKey(id));
    }
    WriteBerInteger(w, id);
    WriteBerInteger(w, static_cast<int32_t>(payload.size()));
    w.WriteBytes(payload.data(), payload.size());
  }
}

constexpr TChunkFileKind kSaveFileKinds[] = {
    {TLcfgSaveData::kHeader, "save file", DumpSave, BuildSave},
};

}  // namespace

std::span<const TChunkFileKind> SaveFileKinds() {
  return kSaveFileKinds;
}
