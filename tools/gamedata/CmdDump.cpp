// dump and build: any chunk file as JSON, and back.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Command.h"
#include "data/JsonWriter.h"

int RunDump(const std::vector<std::string>& args) {
  if (args.size() != 1) throw TUsageError{"one file name is expected"};
  std::vector<uint8_t> bytes = ReadWholeFile(args[0]);
  // A chunk the file leaves out shows as null where the load gives another value than the save
  // default: build leaves it out again.
  TCatalogBaseItem::TMarkingLoads marking;
  TReader r(bytes);
  std::string header = ReadBerString(r);
  const TChunkFileKind* kind = FindChunkFileKind(GamedataFileKinds(), header);
  if (!kind)
    throw Exception("\"" + args[0] + "\" is not a known data file (header \"" + header + "\")");
  // Written as it is read: the whole document of a large file is never held as JSON or text.
  TJsonWriter out(stdout);
  out.BeginObject();
  out.Key("header");
  out.Bytes(header);
  if (kind->Write) {
    kind->Write(r, out);
  } else {
    TJson rest = kind->Dump(r);
    for (auto it = rest.begin(); it != rest.end(); ++it) {
      out.Key(it.key());
      out.Value(it.value());
    }
  }
  out.EndObject();
  out.Finish();
  return 0;
}

int RunBuild(const std::vector<std::string>& args) {
  if (args.size() != 2) throw TUsageError{"a JSON file and an output file are expected"};
  std::ifstream in = OpenInputFile(args[0]);
  TJson json;
  try {
    json = TJson::parse(in);
  } catch (const std::exception& e) {
    throw Exception("\"" + args[0] + "\" is not valid JSON: " + e.what());
  }
  if (!json.is_object() || !json.contains("header"))
    throw Exception("\"" + args[0] + "\" has no \"header\"");
  std::string header = JsonStringToBytes(json["header"], "header");
  const TChunkFileKind* kind = FindChunkFileKind(GamedataFileKinds(), header);
  if (!kind) throw Exception("unknown header \"" + header + "\"");
  // Chunks are written as the dump shows them: left out where it shows null, written where a
  // value equal to its save default would read back as another.
  TWriter w;
  w.FollowMarks = true;
  kind->Build(json, w);
  WriteWholeFile(args[1], w.Bytes());
  return 0;
}
