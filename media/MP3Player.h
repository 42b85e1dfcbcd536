#pragma once
// The MP3 music player: one file at a time, decoded as it plays and started again from the
// beginning each time it completes, with volume and fades, balance and a tempo factor (playback
// rate). Its fade timer runs every 50 ms on the audio clock.
#include <memory>
#include <mutex>
#include <string>

#include "media/AudioCommon.h"
#include "media/SysUtils.h"

class TMP3Player {
 public:
  explicit TMP3Player(TAudioOut& audio);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  void Play(const std::string& fileName);
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetBalance(int value);  // 0..100
  void SetVolume(int value);   // 0..100
  void SetTempo(int value);    // 1..10000 percent
  double GetPosition() const;  // seconds into the file
  void Update();

  // Playing until stopped; false also once a file that gives no sound has been given up.
  bool Playing() const;
  // The file has completed at least once since it started.
  bool Looped() const;

 private:
  class Source;

  TAudioOut& AudioOut;
  mutable std::recursive_mutex Mu;
  int Ticker = 0;
  std::shared_ptr<Source> CurrentSource;
  TVoiceId Voice = 0;  // 0 while stopped

  int Balance = 0;
  int Volume = 0;
  int Tempo = 0;
  TFade Fade{.FadeLevel = 0};
};
