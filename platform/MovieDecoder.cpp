#include "platform/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>

#include "platform/PlatformError.h"

namespace {

[[noreturn]] void RaiseAv(int Code) {
  char Text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(Code, Text, sizeof Text);
  throw EPlatformError(Code, Text);
}

// The largest picture size a movie is scaled to, whatever the caller asks.
constexpr int kMaxPictureSide = 4096;

struct PacketDeleter {
  void operator()(AVPacket* P) const { av_packet_free(&P); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// One decoded stream: its decoder and the packets read for it but not yet decoded.
struct Stream {
  int Index = -1;
  AVCodecContext* Codec = nullptr;
  std::deque<PacketPtr> Queue;
  bool Flushed = false;  // the end was sent to the decoder
  bool Ended = false;    // the decoder gave everything it had

  ~Stream() { avcodec_free_context(&Codec); }
};

}  // namespace

struct TMovieDecoder::Impl {
  AVFormatContext* Format = nullptr;
  Stream Video, Audio;
  AVFrame* Frame = av_frame_alloc();
  SwsContext* Scaler = nullptr;
  SwrContext* Resampler = nullptr;
  int ResamplerRate = 0;
  bool EndOfFile = false;
  int64_t PicturesMade = 0;

  ~Impl() {
    sws_freeContext(Scaler);
    swr_free(&Resampler);
    av_frame_free(&Frame);
    avformat_close_input(&Format);
  }

  // Finds the best stream of a type and opens its decoder; leaves S unused when there is none
  // or when no decoder for it exists here.
  void OpenStream(AVMediaType Type, Stream& S) {
    const AVCodec* Decoder = nullptr;
    int Index = av_find_best_stream(Format, Type, -1, -1, &Decoder, 0);
    if (Index < 0 || !Decoder) return;
    AVCodecContext* C = avcodec_alloc_context3(Decoder);
    if (!C) throw std::bad_alloc();
    if (avcodec_parameters_to_context(C, Format->streams[Index]->codecpar) < 0 ||
        avcodec_open2(C, Decoder, nullptr) < 0) {
      avcodec_free_context(&C);
      return;
    }
    S.Codec = C;
    S.Index = Index;
  }

  // Reads one packet of the file into the queue of its stream. False at the end of the file.
  bool ReadPacket() {
    if (EndOfFile) return false;
    PacketPtr Pkt(av_packet_alloc());
    if (!Pkt) throw std::bad_alloc();
    int Rc = av_read_frame(Format, Pkt.get());
    if (Rc < 0) {
      // The end, or damage the demuxer cannot get past: either way no more packets come.
      EndOfFile = true;
      return false;
    }
    if (Pkt->stream_index == Video.Index && Video.Codec)
      Video.Queue.push_back(std::move(Pkt));
    else if (Pkt->stream_index == Audio.Index && Audio.Codec)
      Audio.Queue.push_back(std::move(Pkt));
    return true;
  }

  // The next decoded frame of S in Frame; false when the stream has ended.
  bool Decode(Stream& S) {
    if (!S.Codec || S.Ended) return false;
    for (;;) {
      int Rc = avcodec_receive_frame(S.Codec, Frame);
      if (Rc == 0) return true;
      if (Rc != AVERROR(EAGAIN)) {
        // The end of the stream, or a decoder that cannot go on.
        S.Ended = true;
        return false;
      }
      while (S.Queue.empty() && ReadPacket()) {
      }
      if (!S.Queue.empty()) {
        PacketPtr Pkt = std::move(S.Queue.front());
        S.Queue.pop_front();
        // A damaged packet is dropped; the decoder goes on with the next one.
        avcodec_send_packet(S.Codec, Pkt.get());
      } else if (!S.Flushed) {
        S.Flushed = true;
        avcodec_send_packet(S.Codec, nullptr);
      } else {
        S.Ended = true;
        return false;
      }
    }
  }
};

TMovieDecoder::TMovieDecoder(std::unique_ptr<Impl> TheImpl) : P(std::move(TheImpl)) {}
TMovieDecoder::~TMovieDecoder() = default;

std::unique_ptr<TMovieDecoder> TMovieDecoder::Open(const std::string& Path) {
  av_log_set_level(AV_LOG_QUIET);
  auto I = std::make_unique<Impl>();
  if (!I->Frame) throw std::bad_alloc();
  int Rc = avformat_open_input(&I->Format, Path.c_str(), nullptr, nullptr);
  if (Rc < 0) RaiseAv(Rc);
  Rc = avformat_find_stream_info(I->Format, nullptr);
  if (Rc < 0) RaiseAv(Rc);
  bool AnyStream = false;
  for (unsigned N = 0; N < I->Format->nb_streams; N++) {
    AVMediaType T = I->Format->streams[N]->codecpar->codec_type;
    if (T == AVMEDIA_TYPE_VIDEO || T == AVMEDIA_TYPE_AUDIO) AnyStream = true;
  }
  if (!AnyStream) RaiseAv(AVERROR_INVALIDDATA);
  I->OpenStream(AVMEDIA_TYPE_VIDEO, I->Video);
  I->OpenStream(AVMEDIA_TYPE_AUDIO, I->Audio);
  return std::unique_ptr<TMovieDecoder>(new TMovieDecoder(std::move(I)));
}

bool TMovieDecoder::HasVideo() const {
  return P->Video.Codec != nullptr;
}
bool TMovieDecoder::HasAudio() const {
  return P->Audio.Codec != nullptr;
}

bool TMovieDecoder::NextPicture(int Width, int Height, std::vector<uint16_t>& Pixels,
                                double& Time) {
  Width = std::clamp(Width, 1, kMaxPictureSide);
  Height = std::clamp(Height, 1, kMaxPictureSide);
  for (;;) {
    if (!P->Decode(P->Video)) return false;
    AVFrame* F = P->Frame;
    if (F->width <= 0 || F->height <= 0) continue;
    P->Scaler =
        sws_getCachedContext(P->Scaler, F->width, F->height, AVPixelFormat(F->format), Width,
                             Height, AV_PIX_FMT_RGB565, SWS_POINT, nullptr, nullptr, nullptr);
    if (!P->Scaler) continue;
    Pixels.assign(size_t(Width) * size_t(Height), 0);
    uint8_t* Dst[4] = {reinterpret_cast<uint8_t*>(Pixels.data()), nullptr, nullptr, nullptr};
    int DstStride[4] = {Width * 2, 0, 0, 0};
    sws_scale(P->Scaler, F->data, F->linesize, 0, F->height, Dst, DstStride);

    AVStream* St = P->Format->streams[P->Video.Index];
    int64_t Pts = F->best_effort_timestamp;
    if (Pts != AV_NOPTS_VALUE) {
      int64_t Start = St->start_time != AV_NOPTS_VALUE ? St->start_time : 0;
      Time = double(Pts - Start) * av_q2d(St->time_base);
    } else {
      AVRational Rate = St->avg_frame_rate.num > 0 ? St->avg_frame_rate : AVRational{25, 1};
      Time = double(P->PicturesMade) / av_q2d(Rate);
    }
    if (Time < 0) Time = 0;
    P->PicturesMade++;
    return true;
  }
}

bool TMovieDecoder::NextSound(int Rate, std::vector<int16_t>& Samples) {
  if (Rate <= 0) return false;
  for (;;) {
    if (!P->Decode(P->Audio)) return false;
    AVFrame* F = P->Frame;
    if (F->nb_samples <= 0 || F->sample_rate <= 0) continue;
    if (!P->Resampler || P->ResamplerRate != Rate) {
      swr_free(&P->Resampler);
      AVChannelLayout Stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (swr_alloc_set_opts2(&P->Resampler, &Stereo, AV_SAMPLE_FMT_S16, Rate, &F->ch_layout,
                              AVSampleFormat(F->format), F->sample_rate, 0, nullptr) < 0 ||
          swr_init(P->Resampler) < 0) {
        swr_free(&P->Resampler);
        return false;
      }
      P->ResamplerRate = Rate;
    }
    int Out = swr_get_out_samples(P->Resampler, F->nb_samples);
    if (Out <= 0) continue;
    size_t Old = Samples.size();
    Samples.resize(Old + size_t(Out) * 2);
    uint8_t* Dst = reinterpret_cast<uint8_t*>(Samples.data() + Old);
    int Got = swr_convert(P->Resampler, &Dst, Out, const_cast<const uint8_t**>(F->extended_data),
                          F->nb_samples);
    Samples.resize(Old + size_t(std::max(Got, 0)) * 2);
    if (Got > 0) return true;
  }
}
