#pragma once
// The base of the nine scenes. Each scene draws its picture onto the display's board; the base
// gives every scene the modal effects that run whole before they return (showing one frame,
// fading the brightness, the battle-start flash and the screen transitions). Modal effects draw
// and wait themselves rather than going back to the frame loop, and end by flushing the input so
// that a press made during an effect is dropped.
#include <cstdint>
#include <functional>
#include <string>

#include "media/CirrelBoard.h"
#include "media/MultiInput.h"

class TLcfVocabulary;
struct TSceneRequest;

// A word of the vocabulary, or an empty one while no database is loaded.
const std::string& VocabularyTerm(std::string TLcfVocabulary::*member);
// A string of the program's own table, in the game's code page, ready to be drawn.
std::string ResourceText(int id);
// Frame waits without drawing.
void WaitFrames(int count);
// The longest start of a text of the game's code page within a number of bytes that does not end
// inside a double-byte character.
std::string CutGameText(const std::string& text, size_t bytes);

class TLcfScene {
 public:
  TLcfScene();
  virtual ~TLcfScene() = default;
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Clears both spare boards to black; every scene's own Reset calls it first.
  virtual void Reset();
  // One frame of the scene's state; the frame loop calls it for the scene whose id is current.
  virtual void Update() = 0;
  // Draws the scene's picture onto the display's board.
  virtual void Draw() = 0;
  // Whether the frame loop draws this scene even while it lags (the map scene, in the frame in
  // which the message window has nearly closed).
  virtual bool DrawAlways() const { return false; }
  // Answers what another scene asks of this one (see SceneRequest.h); a scene that is asked
  // nothing ignores it.
  virtual void Receive(const TSceneRequest& request);

  // Draws and shows the picture unless the frame clock lags by half the maximum lag or more, then
  // waits for the next frame. Does not flush the input.
  void ShowFrame();
  // Brightness up to 100 (down to 0) by Step a frame.
  void FadeIn(double step);
  void FadeOut(double step);
  // The battle-start flash: twice from double brightness down.
  void Flash();
  // Shows the scene's picture over what is on screen with transition Kind (0..19; 20 and above
  // draw nothing).
  void ShowScreen(uint8_t kind);
  // Erases the screen to black with transition Kind; the brightness ends at 0.
  void EraseScreen(uint8_t kind);
  // The transition engine: from the old picture to the new one.
  void RunTransition(bool show, uint8_t kind);
  // Gives both transition pictures the board's size when they do not have it yet.
  void SizePictures();

  // The pictures a transition goes from and to: made with the scene's first transition (nine
  // scenes' pictures are megabytes to clear, and most scenes never run one early, or at all).
  TCirrelBoard OldPicture;
  TCirrelBoard NewPicture;

  // How many steps every transition but the fade and the instant one takes.
  static constexpr int kTransitionSteps = 41;

 protected:
  // Whether the frame clock is far enough behind that drawing is skipped.
  static bool Lagging();
  // Into play from the title or the load list: the decision sound, and the music fading out over
  // 800 ms while `leave` fades the scene out; the music stops 48 frames later, and play starts
  // 16 frames after that.
  void LeaveForPlay(const std::function<void()>& leave);

 private:
  void CrossFade();
  void DrawTransitionStep(bool show, uint8_t kind, int step, const int* cellOrder);
};
