// kestrel: plays the game of its folder (or of --game-dir).
#include "scenes/GameMain.h"

int main(int argc, char** argv) {
  return KestrelMain(argc, argv);
}
