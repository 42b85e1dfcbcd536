#pragma once
// The frame loop: one pass a frame, which counts the frame, reads the input, updates the scene
// whose id is current, and draws and shows it unless the scene changed or the clock lags.

// One pass.
void RunFramePass();
// Passes until a battle test's battle hands over to another scene; in a normal game, for ever
// (the loop is left by the reset or the end of the program, both exceptions).
void RunFrameLoop();
