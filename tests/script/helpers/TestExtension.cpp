// An extension library for the script cases: Init names it after its parameter text (TESTEXT
// when empty) and asks for 4 arguments in a buffer of 64 bytes. Its command takes an action and
// a text:
//   STORE text   keeps the text for the function
//   POST text    posts the text as an event
//   THREAD text  posts it from another thread
//   STATUS n     answers n (a positive number is an error code, a negative one clears OK)
//   THROW        raises an exception
// Its function returns the stored text and its arguments joined by "+"; an argument "BAD" makes
// the status entry answer -1.
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using TEventProc = void (*)(const char*);
TEventProc Post = nullptr;
std::string Name;
std::string Stored;
std::string Result;
int Status = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* Init(void*, TEventProc callback,
                                                                   const char* params, int* maxArgs,
                                                                   int* size) {
  Post = callback;
  Name = params && *params ? params : "TESTEXT";
  *maxArgs = 4;
  *size = 64;
  return Name.c_str();
}

extern "C" __attribute__((visibility("default"))) int CommandProc(char* buffer) {
  const std::string action = buffer;
  const std::string text = buffer + action.size() + 1;
  if (action == "STORE") Stored = text;
  if (action == "POST") Post(text.c_str());
  if (action == "THREAD") std::thread([text] { Post(text.c_str()); }).join();
  if (action == "STATUS") return std::stoi(text);
  if (action == "THROW") throw std::runtime_error("thrown");
  return 0;
}

extern "C" __attribute__((visibility("default"))) const char* FuncProc(char* buffer) {
  Result = Stored;
  Status = 0;
  // Four arguments at most, each ended by a NUL.
  const char* at = buffer;
  for (int i = 0; i < 4; ++i) {
    const std::string arg = at;
    at += arg.size() + 1;
    if (arg.empty()) continue;
    if (arg == "BAD") Status = -1;
    Result += "+" + arg;
  }
  return Result.c_str();
}

extern "C" __attribute__((visibility("default"))) int StatProc() {
  return Status;
}
