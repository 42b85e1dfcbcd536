#pragma once
// What both script fuzz targets share: a sandboxed engine with a line budget, and seed scripts.
#include <string>
#include <vector>

// Answers boxes without showing them, skips everything that reaches outside the runtime, and
// stops every run after a few thousand lines so that a looping script ends.
void PrepareFuzzEngine();

// Plain seed scripts that reach every flow command, substitution and error path.
const std::vector<std::vector<std::string>>& SeedScripts();
