#pragma once
// The program-level objects every scene works with. The main window creates and owns them and
// publishes them here for as long as they live; tests set them to objects of their own.
#include <cstdint>
#include <string>

#include "game/LGD_System.h"
#include "media/MultiInput.h"

class TCirrelDraw;
class TMultiInput;
class TLcfScene;

// The display component and the input poller.
extern TCirrelDraw* GameDraw;
extern TMultiInput* GameInput;

// Whether a button was pressed since the last frame (false without an input poller).
bool ButtonPressed(TMultiInputButton button);
// Whether a button gave a key-repeat pulse this frame (false without an input poller).
bool ButtonRepeated(TMultiInputButton button);
// Plays one of the system's sounds, named by its getter (nothing without a live system state).
void PlaySystemSound(const TLcfSound& (TLcfgSystem::*getter)() const);

// Start-up flags, from the command line words and the program file.
extern bool IsBattleTest;
extern bool IsTestPlay;
extern bool ShowSplash;
extern bool ShowTitle;
extern bool IsProgramReadOnly;
// The game folder's own name.
extern std::string GameFolderName;

// The scene whose update the frame loop runs in this pass; -1 while a reset runs, before the
// first pass. Play scripts ask for it: a scene counts from the first frame it runs.
extern int RunningSceneId;

// The scene object of an id 0..8 (null above, or before start-up).
TLcfScene* SceneObject(int id);
void SetSceneObject(int id, TLcfScene* scene);

// Whether a key (a key code of the keyboard) is held down right now, whatever the input poller
// has latched: F9 and F12 are read this way.
bool IsKeyHeld(int key);
