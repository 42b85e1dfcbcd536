#pragma once
// Fills a database with values other than the defaults in every field of every record, through
// the records' own tables, so that a test covers every field of every table without naming them:
// integers and table entries move away from their resets, flags flip, texts and buffers get
// content, lists get at least two records and scripts a line. Values stay inside their kinds.
#include <cstring>
#include <string>

#include "data/DataBaseObj.h"

namespace sample {

inline void Fill(TCatalogBaseItem& r, int salt);

inline void FillList(TCatalog& list, int salt) {
  while (list.Count() < 2)
    list.GetOrCreateItem(list.Count() == 0 ? 1 : list.ItemAt(list.Count() - 1)->ID + 1);
  for (int32_t i = 0; i < list.Count(); ++i) Fill(*list.ItemAt(i), salt + i + 1);
}

inline void Fill(TCatalogBaseItem& r, int salt) {
  for (const TFieldDef& d : r.GetSchema().Fields()) {
    std::string name = d.Name;
    void* p = d.Access(r);
    switch (d.Kind) {
      case TFieldKind::Integer:
        // The script size follows the script; the others move away from any default.
        if (name != "ScriptSize") *static_cast<int32_t*>(p) += 7 + salt % 5;
        break;
      case TFieldKind::Flag:
        *static_cast<uint8_t*>(p) ^= 1;
        break;
      case TFieldKind::Double:
        *static_cast<double*>(p) += 0.25;
        break;
      case TFieldKind::Raw: {
        auto* bytes = static_cast<uint8_t*>(p);
        for (uint32_t at = 0; at < d.RawSize; at += d.Elem.Size) {
          uint32_t v = 0;
          std::memcpy(&v, bytes + at, d.Elem.Size);
          v += 7 + (at / d.Elem.Size + static_cast<uint32_t>(salt)) % 3;
          std::memcpy(bytes + at, &v, d.Elem.Size);
        }
        break;
      }
      case TFieldKind::Buffer:
        if (name == "ScriptData") break;
        d.Buffer->Resize(p, 3);
        for (size_t i = 0; i < 3; ++i) d.Buffer->Set(p, i, static_cast<int64_t>((i + salt) % 4));
        if (d.CountAccess) *d.CountAccess(r) = 3 * d.Elem.Size / d.CountUnit;
        break;
      case TFieldKind::String:
        // Condition 1 keeps no text in two of its messages; leave them empty everywhere.
        if (name != "Message53" && name != "Message54")
          *static_cast<std::string*>(p) = name.substr(0, 3) + std::to_string(salt) + "\xE9";
        break;
      case TFieldKind::List:
        FillList(*static_cast<TCatalog*>(p), salt);
        break;
      case TFieldKind::Record:
        Fill(*static_cast<TCatalogBaseItem*>(p), salt + 1);
        break;
      case TFieldKind::None:
        break;
    }
  }
  if (auto* page = dynamic_cast<TLcfBaseEventPageItem*>(&r)) {
    TEventLineValue line;
    line.Code = 10110 + salt;
    line.Text = "Line";
    line.Params = {salt, -1, 70000};
    page->Script.InsertLine(0, line);
  }
}

// Fills every table of the current database.
inline void FillDataBase() {
  int salt = 0;
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables()) {
    if (t.List)
      FillList(*t.List, ++salt);
    else
      Fill(*t.Record, ++salt);
  }
}

}  // namespace sample
