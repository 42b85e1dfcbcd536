#include "media/MP3Player.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "media/AudioCommon.h"
#include "media/ErrorReport.h"
#include "platform/AudioOut.h"
#include "platform/Mp3Decoder.h"

// The decoded file as a stream that goes back to its start each time it completes.
class TMP3Player::Source : public TAudioStreamSource {
 public:
  explicit Source(const std::string& fileName) : Decoder(fileName) {}
  int Rate() const override { return Decoder.Rate(); }
  int Channels() const override { return Decoder.Channels(); }
  bool Ended() const override { return HasEnded.load(); }
  bool Looped() const { return HasLooped.load(); }
  double Seconds() const { return static_cast<double>(SinceStart.load()) / Decoder.Rate(); }

  size_t Read(float* out, size_t frames) override {
    if (HasEnded) return 0;
    size_t n = Decoder.Read(out, frames);
    SinceStart += n;
    if (n < frames) {
      // A file that gave nothing since its start would be rewound for ever: it has ended.
      if (SinceStart == 0 || !Decoder.Rewind()) {
        HasEnded = true;
        return n;
      }
      HasLooped = true;
      SinceStart = 0;
      size_t more = Decoder.Read(out + n * static_cast<size_t>(Channels()), frames - n);
      if (more == 0) HasEnded = true;
      SinceStart += more;
      n += more;
    }
    return n;
  }

 private:
  TMp3Decoder Decoder;
  std::atomic<bool> HasEnded{false};
  std::atomic<bool> HasLooped{false};
  std::atomic<uint64_t> SinceStart{0};
};

TMP3Player::TMP3Player(TAudioOut& audio) : AudioOut(audio) {
  Ticker = AudioOut.AddTicker(50, [this](uint64_t) { Update(); });
}

TMP3Player::~TMP3Player() {
  AudioOut.RemoveTicker(Ticker);
  Stop();
}

void TMP3Player::Play(const std::string& fileName) {
  Stop();
  // The decoder's own words say what is wrong with the file; the failure names it.
  std::shared_ptr<Source> source = NamingFile(fileName, [&] {
    try {
      return std::make_shared<Source>(fileName);
    } catch (const EMp3Error& e) {
      EDirectShowError error(e.Code(), e.what());
      std::error_code ec;
      if (std::filesystem::file_size(fileName, ec) == 0 && !ec) error.Reason = "the file is empty";
      throw error;
    }
  });
  std::lock_guard lock(Mu);
  Voice = NamingFile(fileName, [&] {
    const TVoiceId voice = AudioOut.CreateStreamVoice(source);
    if (voice == 0) throw EDirectShowError(-1, "unsupported stream format");
    return voice;
  });
  CurrentSource = std::move(source);
  // Balance and tempo stay as the new stream starts (the caller sets them after every start);
  // the volume holds from the first sample rather than from the next timer.
  Update();
  AudioOut.Play(Voice, false);
}

void TMP3Player::Stop() {
  std::lock_guard lock(Mu);
  if (Voice != 0) AudioOut.DestroyVoice(Voice);
  Voice = 0;
  CurrentSource.reset();
}

void TMP3Player::FadeIn(int milliseconds) {
  std::lock_guard lock(Mu);
  if (Fade.FadingIn) return;
  Fade.BeginIn(milliseconds, AudioOut.NowMs());
  Update();
}

void TMP3Player::FadeOut(int milliseconds) {
  std::lock_guard lock(Mu);
  if (Fade.FadingOut) return;
  Fade.BeginOut(milliseconds, AudioOut.NowMs());
  Update();
}

void TMP3Player::Update() {
  std::lock_guard lock(Mu);
  Fade.Step(AudioOut.NowMs());
  if (Voice != 0) AudioOut.SetVolume(Voice, VolumeToHundredthsDb(Volume, Fade.FadeLevel));
}

void TMP3Player::SetBalance(int value) {
  std::lock_guard lock(Mu);
  Balance = std::clamp(value, 0, 100);
  if (Voice != 0) AudioOut.SetPan(Voice, BalanceToPan(Balance));
}

void TMP3Player::SetVolume(int value) {
  std::lock_guard lock(Mu);
  Volume = std::clamp(value, 0, 100);
  Update();
}

void TMP3Player::SetTempo(int value) {
  std::lock_guard lock(Mu);
  Tempo = std::clamp(value, 1, 10000);
  if (Voice != 0) AudioOut.SetRate(Voice, Tempo / 100.0);
}

double TMP3Player::GetPosition() const {
  std::lock_guard lock(Mu);
  return CurrentSource ? CurrentSource->Seconds() : 0.0;
}

bool TMP3Player::Playing() const {
  std::lock_guard lock(Mu);
  return Voice != 0 && AudioOut.IsPlaying(Voice);
}

bool TMP3Player::Looped() const {
  std::lock_guard lock(Mu);
  return CurrentSource && CurrentSource->Looped();
}
