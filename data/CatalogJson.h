#pragma once
// The JSON form of records and lists, driven by the same tables as the chunk form: every field
// under its name, defaults included; lists as arrays of objects with "ID"; buffers and raw arrays
// as arrays of integers. Strings are bytes: each byte becomes the code point of the same value
// (so ASCII reads as itself and any byte string survives the trip), and on the way back every code
// point must be below 256.
#include <nlohmann/json.hpp>
#include <string>

#include "data/Catalog.h"

using TJson = nlohmann::ordered_json;

TJson RecordToJson(TCatalogBaseItem& record);
TJson ListToJson(TCatalog& list);

// Reset, then every field named in the object; a key that is not a field of the record, or a
// value of the wrong type or range, raises Exception naming it. Ends with AfterLoad.
void RecordFromJson(TCatalogBaseItem& record, const TJson& json);
void ListFromJson(TCatalog& list, const TJson& json);

// Element `index` of a raw array of elements of type `e`, widened to 64 bits.
int64_t ReadRawElement(const void* data, size_t index, TElemType e);

TJson BytesToJsonString(const std::string& bytes);
std::string JsonStringToBytes(const TJson& json, const std::string& what);
