// Record hooks that bind a chunk by what came before it: a buffer sized by the record before a
// load and read only when the stored length is exactly that size; JSON binds fields the same way,
// in chunk order.
#include <gtest/gtest.h>

#include "data/Catalog.h"
#include "data/CatalogJson.h"

namespace {

struct TGrid {
  std::vector<int16_t> Cells;
};

class TGridRecord : public TCatalogBaseItem {
 public:
  TGridRecord() { Reset(); }
  KESTREL_RECORD_SCHEMA
  int32_t Count = 2;
  TGrid Grid;

  void Reset() override {
    ResetFields();
    Grid.Cells.assign(2, 7);
  }
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override {
    TCatalogBaseItem::GetVarData(id, v, loading);
    if (id == 2 && loading) {
      Grid.Cells.assign(static_cast<size_t>(Count), 7);
      v.Size = int64_t{Count} * 2;
      v.ExactSize = true;
    }
  }
};

std::vector<int16_t>& GridCells(TGridRecord& r) {
  return r.Grid.Cells;
}

const TRecordSchema& TGridRecord::Schema() {
  using R = TGridRecord;
  static const TRecordSchema s{
      chunk::Int<&R::Count>(1, "Count", 2, 2),
      chunk::Buffer<&GridCells>(2, "Cells"),
  };
  return s;
}

TEST(CatalogBinding, BufferReadOnlyAtItsExactSize) {
  TGridRecord r;
  EXPECT_EQ(r.SaveToBytes(), (std::vector<uint8_t>{0x02, 0x04, 7, 0, 7, 0, 0x00}));
  // Count 3 and three cells: read.
  r.LoadFromBytes({0x01, 0x01, 0x03, 0x02, 0x06, 1, 0, 2, 0, 3, 0, 0x00});
  EXPECT_EQ(r.Grid.Cells, (std::vector<int16_t>{1, 2, 3}));
  // Count 3 and two cells: skipped, the record's own fill stays.
  r.LoadFromBytes({0x01, 0x01, 0x03, 0x02, 0x04, 1, 0, 2, 0, 0x00});
  EXPECT_EQ(r.Grid.Cells, (std::vector<int16_t>{7, 7, 7}));
  // JSON: the same binding, in chunk order whatever the key order.
  RecordFromJson(r, TJson::parse(R"({"Cells": [4, 5, 6, 8], "Count": 4})"));
  EXPECT_EQ(r.Grid.Cells, (std::vector<int16_t>{4, 5, 6, 8}));
  EXPECT_EQ(RecordToJson(r).dump(), R"({"Count":4,"Cells":[4,5,6,8]})");
  EXPECT_THROW(RecordFromJson(r, TJson::parse(R"({"Cells": [4, 5, 6], "Count": 4})")), Exception);
}

}  // namespace
