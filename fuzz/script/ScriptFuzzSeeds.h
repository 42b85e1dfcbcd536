#pragma once
// What the script fuzz targets share: a sandboxed engine with a line budget, and seed scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Answers boxes without showing them, skips everything that reaches outside the runtime, and
// stops every run after a few thousand lines so that a looping script ends.
void PrepareFuzzEngine();

// Runs the input as plain script text: its first line is the parameter string, the rest the
// script.
void RunPlainScriptInput(const uint8_t* data, size_t size);

// Plain seed scripts that reach every flow command, substitution and error path.
const std::vector<std::vector<std::string>>& SeedScripts();
