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

  void Play(const std::string& FileName);
  void Stop();
  void FadeIn(int Milliseconds);
  void FadeOut(int Milliseconds);
  void SetBalance(int Value);  // 0..100
  void SetVolume(int Value);   // 0..100
  void SetTempo(int Value);    // 1..10000 percent
  double GetPosition() const;  // seconds into the file
  void Update();

  // Playing until stopped; false also once a file that gives no sound has been given up.
  bool Playing() const;
  // The file has completed at least once since it started.
  bool Looped() const;

 private:
  class Source;

  TAudioOut& audio_;
  mutable std::recursive_mutex mu_;
  int ticker_ = 0;
  std::shared_ptr<Source> source_;
  TVoiceId voice_ = 0;  // 0 while stopped

  int balance_ = 0;
  int volume_ = 0;
  int tempo_ = 0;
  TFade fade_{.FadeLevel = 0};
};
