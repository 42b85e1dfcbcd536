#pragma once
// The confinement of the fuzz target that runs the script commands reaching outside the runtime
// (files, folders, ini files, the registry stand-in, programs, the clipboard):
//   - the process gets a mount and a network namespace of its own (and a user namespace when it
//     is not root), where every mount is read-only except a fresh, size-limited /tmp holding the
//     scratch folder and the folders the fuzzer itself writes (corpus and artifacts);
//   - /dev holds only null, zero, full, random and urandom; /run is empty;
//   - HOME, the XDG folders and TMPDIR lie in the scratch, whose work folder is the current
//     folder; no display, bus or print server is reachable;
//   - every program start (the exec family and posix_spawn) starts the harmless child instead,
//     and a shell (system, popen) is never started.
#include <string>
#include <vector>

// Sets the process up once, before anything reads the environment. Writable names the folders
// outside the scratch that must stay writable (absolute paths). Returns why it cannot be done;
// empty when the process is confined.
std::string EnterScratchWorld(const std::vector<std::string>& writable);

// Before each input: the scratch is emptied and filled afresh, and the current folder is its work
// folder again. Aborts when HOME or the XDG folders no longer name the scratch.
void ResetScratchWorld();
