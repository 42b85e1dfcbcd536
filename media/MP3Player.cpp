#include "media/MP3Player.h"

#include <algorithm>
#include <atomic>

#include "media/AudioCommon.h"
#include "platform/AudioOut.h"
#include "platform/Mp3Decoder.h"

// The decoded file as a stream that goes back to its start each time it completes.
class TMP3Player::Source : public TAudioStreamSource {
 public:
  explicit Source(const std::string& fileName) : decoder_(fileName) {}
  int Rate() const override { return decoder_.Rate(); }
  int Channels() const override { return decoder_.Channels(); }
  bool Ended() const override { return ended_.load(); }
  bool Looped() const { return looped_.load(); }
  double Seconds() const { return static_cast<double>(sinceStart_.load()) / decoder_.Rate(); }

  size_t Read(float* out, size_t frames) override {
    if (ended_) return 0;
    size_t n = decoder_.Read(out, frames);
    sinceStart_ += n;
    if (n < frames) {
      // A file that gave nothing since its start would be rewound for ever: it has ended.
      if (sinceStart_ == 0 || !decoder_.Rewind()) {
        ended_ = true;
        return n;
      }
      looped_ = true;
      sinceStart_ = 0;
      size_t more = decoder_.Read(out + n * static_cast<size_t>(Channels()), frames - n);
      if (more == 0) ended_ = true;
      sinceStart_ += more;
      n += more;
    }
    return n;
  }

 private:
  TMp3Decoder decoder_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> looped_{false};
  std::atomic<uint64_t> sinceStart_{0};
};

TMP3Player::TMP3Player(TAudioOut& audio) : audio_(audio) {
  ticker_ = audio_.AddTicker(50, [this](uint64_t) { Update(); });
}

TMP3Player::~TMP3Player() {
  audio_.RemoveTicker(ticker_);
  Stop();
}

void TMP3Player::Play(const std::string& FileName) {
  Stop();
  std::shared_ptr<Source> source;
  try {
    source = std::make_shared<Source>(FileName);
  } catch (const EMp3Error& e) {
    throw EDirectShowError(e.Code(), e.what());
  }
  std::lock_guard lock(mu_);
  voice_ = audio_.CreateStreamVoice(source);
  if (voice_ == 0) throw EDirectShowError(-1, "unsupported stream format");
  source_ = std::move(source);
  // Balance and tempo stay as the new stream starts (the caller sets them after every start);
  // the volume holds from the first sample rather than from the next timer.
  Update();
  audio_.Play(voice_, false);
}

void TMP3Player::Stop() {
  std::lock_guard lock(mu_);
  if (voice_ != 0) audio_.DestroyVoice(voice_);
  voice_ = 0;
  source_.reset();
}

void TMP3Player::FadeIn(int Milliseconds) {
  std::lock_guard lock(mu_);
  if (fade_.FadingIn) return;
  fade_.BeginIn(Milliseconds, audio_.NowMs());
  Update();
}

void TMP3Player::FadeOut(int Milliseconds) {
  std::lock_guard lock(mu_);
  if (fade_.FadingOut) return;
  fade_.BeginOut(Milliseconds, audio_.NowMs());
  Update();
}

void TMP3Player::Update() {
  std::lock_guard lock(mu_);
  fade_.Step(audio_.NowMs());
  if (voice_ != 0) audio_.SetVolume(voice_, VolumeToHundredthsDb(volume_, fade_.FadeLevel));
}

void TMP3Player::SetBalance(int Value) {
  std::lock_guard lock(mu_);
  balance_ = std::clamp(Value, 0, 100);
  if (voice_ != 0) audio_.SetPan(voice_, BalanceToPan(balance_));
}

void TMP3Player::SetVolume(int Value) {
  std::lock_guard lock(mu_);
  volume_ = std::clamp(Value, 0, 100);
  Update();
}

void TMP3Player::SetTempo(int Value) {
  std::lock_guard lock(mu_);
  tempo_ = std::clamp(Value, 1, 10000);
  if (voice_ != 0) audio_.SetRate(voice_, tempo_ / 100.0);
}

double TMP3Player::GetPosition() const {
  std::lock_guard lock(mu_);
  return source_ ? source_->Seconds() : 0.0;
}

bool TMP3Player::Playing() const {
  std::lock_guard lock(mu_);
  return voice_ != 0 && audio_.IsPlaying(voice_);
}

bool TMP3Player::Looped() const {
  std::lock_guard lock(mu_);
  return source_ && source_->Looped();
}
