#pragma once
// The map's foreground interpreter once a frame: it waits out a wait command, ends the running
// event when a test play holds the event-end key, feeds queued texts to the message window, starts
// a waiting auto-start common event or the map event the party set off when nothing runs, waits
// while the message window shows and while the party boards, leaves or lands a vehicle, and runs
// command lines until one stops it.
class TLcfgScripter;

// Once a frame, from the map scene.
void RunMapInterpreter(TLcfgScripter& scripter);
