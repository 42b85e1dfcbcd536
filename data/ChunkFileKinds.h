#pragma once
// The kinds of chunk file, told by the header string each begins with, and their JSON form for
// the tools: the database, the map tree and map files here; the save file joins them from the
// live-state library.
#include <span>
#include <string>

#include "data/CatalogJson.h"
#include "data/StreamUtils.h"

class TJsonWriter;

struct TChunkFileKind {
  const char* Header;
  // What the kind is called in messages.
  const char* Name;
  // The JSON of what follows the header (without "header"), read as the program reads the file.
  TJson (*Dump)(TReader& body);
  // The whole file, header included, from its JSON (which holds "header").
  void (*Build)(const TJson& json, TWriter& w);
  // The members of Dump's JSON, written one by one into the object `out` has open, without
  // building the document; null where Dump's document is small enough to build.
  void (*Write)(TReader& body, TJsonWriter& out) = nullptr;
};

// The kinds of this library's files.
std::span<const TChunkFileKind> DataFileKinds();

// The kind among `kinds` whose header is `header`, or null.
const TChunkFileKind* FindChunkFileKind(std::span<const TChunkFileKind> kinds,
                                        const std::string& header);
