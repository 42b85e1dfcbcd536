// libKestrelMovie.so: movies read through FFmpeg (see MovieModule.h).
#include "platform/MovieModule.h"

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
#include <memory>
#include <new>

namespace {

// A failure of the decoder library: its code, its text made when it is reported.
struct TAvError {
  int Code;
};

[[noreturn]] void RaiseAv(int code) {
  throw TAvError{code};
}

// The largest picture size a movie is scaled to, whatever the caller asks.
constexpr int kMaxPictureSide = 4096;

struct TPacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using TPacketPtr = std::unique_ptr<AVPacket, TPacketDeleter>;

// One decoded stream: its decoder and the packets read for it but not yet decoded.
struct TStream {
  int Index = -1;
  AVCodecContext* Codec = nullptr;
  std::deque<TPacketPtr> Queue;
  bool Flushed = false;  // the end was sent to the decoder
  bool Ended = false;    // the decoder gave everything it had

  ~TStream() { avcodec_free_context(&Codec); }
};

class TFfmpegMovie : public TMovieStream {
 public:
  AVFormatContext* Format = nullptr;
  TStream Video, Audio;
  AVFrame* Frame = av_frame_alloc();
  SwsContext* Scaler = nullptr;
  SwrContext* Resampler = nullptr;
  int ResamplerRate = 0;
  bool EndOfFile = false;
  int64_t PicturesMade = 0;

  ~TFfmpegMovie() override {
    sws_freeContext(Scaler);
    swr_free(&Resampler);
    av_frame_free(&Frame);
    avformat_close_input(&Format);
  }

  // Finds the best stream of a type and opens its decoder; leaves S unused when there is none
  // or when no decoder for it exists here.
  void OpenStream(AVMediaType type, TStream& s) {
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(Format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return;
    AVCodecContext* c = avcodec_alloc_context3(decoder);
    if (!c) throw std::bad_alloc();
    if (avcodec_parameters_to_context(c, Format->streams[index]->codecpar) < 0 ||
        avcodec_open2(c, decoder, nullptr) < 0) {
      avcodec_free_context(&c);
      return;
    }
    s.Codec = c;
    s.Index = index;
  }

  // Reads one packet of the file into the queue of its stream. False at the end of the file.
  bool ReadPacket() {
    if (EndOfFile) return false;
    TPacketPtr pkt(av_packet_alloc());
    if (!pkt) throw std::bad_alloc();
    int rc = av_read_frame(Format, pkt.get());
    if (rc < 0) {
      // The end, or damage the demuxer cannot get past: either way no more packets come.
      EndOfFile = true;
      return false;
    }
    if (pkt->stream_index == Video.Index && Video.Codec)
      Video.Queue.push_back(std::move(pkt));
    else if (pkt->stream_index == Audio.Index && Audio.Codec)
      Audio.Queue.push_back(std::move(pkt));
    return true;
  }

  // The next decoded frame of S in Frame; false when the stream has ended.
  bool Decode(TStream& s) {
    if (!s.Codec || s.Ended) return false;
    for (;;) {
      int rc = avcodec_receive_frame(s.Codec, Frame);
      if (rc == 0) return true;
      if (rc != AVERROR(EAGAIN)) {
        // The end of the stream, or a decoder that cannot go on.
        s.Ended = true;
        return false;
      }
      while (s.Queue.empty() && ReadPacket()) {
      }
      if (!s.Queue.empty()) {
        TPacketPtr pkt = std::move(s.Queue.front());
        s.Queue.pop_front();
        // A damaged packet is dropped; the decoder goes on with the next one.
        avcodec_send_packet(s.Codec, pkt.get());
      } else if (!s.Flushed) {
        s.Flushed = true;
        avcodec_send_packet(s.Codec, nullptr);
      } else {
        s.Ended = true;
        return false;
      }
    }
  }

  bool HasVideo() const override { return Video.Codec != nullptr; }
  bool HasAudio() const override { return Audio.Codec != nullptr; }

  bool NextPicture(int width, int height, std::vector<uint16_t>& pixels, double& time) override {
    width = std::clamp(width, 1, kMaxPictureSide);
    height = std::clamp(height, 1, kMaxPictureSide);
    for (;;) {
      if (!Decode(Video)) return false;
      AVFrame* f = Frame;
      if (f->width <= 0 || f->height <= 0) continue;
      Scaler =
          sws_getCachedContext(Scaler, f->width, f->height, AVPixelFormat(f->format), width, height,
                               AV_PIX_FMT_RGB565, SWS_POINT, nullptr, nullptr, nullptr);
      if (!Scaler) continue;
      pixels.assign(size_t(width) * size_t(height), 0);
      uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
      int dstStride[4] = {width * 2, 0, 0, 0};
      sws_scale(Scaler, f->data, f->linesize, 0, f->height, dst, dstStride);

      AVStream* st = Format->streams[Video.Index];
      int64_t pts = f->best_effort_timestamp;
      if (pts != AV_NOPTS_VALUE) {
        int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        time = double(pts - start) * av_q2d(st->time_base);
      } else {
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : AVRational{25, 1};
        time = double(PicturesMade) / av_q2d(rate);
      }
      if (time < 0) time = 0;
      PicturesMade++;
      return true;
    }
  }

  bool NextSound(int rate, std::vector<int16_t>& samples) override {
    if (rate <= 0) return false;
    for (;;) {
      if (!Decode(Audio)) return false;
      AVFrame* f = Frame;
      if (f->nb_samples <= 0 || f->sample_rate <= 0) continue;
      if (!Resampler || ResamplerRate != rate) {
        swr_free(&Resampler);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&Resampler, &stereo, AV_SAMPLE_FMT_S16, rate, &f->ch_layout,
                                AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0 ||
            swr_init(Resampler) < 0) {
          swr_free(&Resampler);
          return false;
        }
        ResamplerRate = rate;
      }
      int out = swr_get_out_samples(Resampler, f->nb_samples);
      if (out <= 0) continue;
      size_t old = samples.size();
      samples.resize(old + size_t(out) * 2);
      uint8_t* dst = reinterpret_cast<uint8_t*>(samples.data() + old);
      int got = swr_convert(Resampler, &dst, out, const_cast<const uint8_t**>(f->extended_data),
                            f->nb_samples);
      samples.resize(old + size_t(std::max(got, 0)) * 2);
      if (got > 0) return true;
    }
  }
};

}  // namespace

// The module's one entry: a movie opened, or null with the library's code and text.
extern "C" __attribute__((visibility("default"))) TMovieStream* KestrelMovieOpen(const char* path,
                                                                                 int* code,
                                                                                 char* text,
                                                                                 size_t textSize) {
  av_log_set_level(AV_LOG_QUIET);
  try {
    auto movie = std::make_unique<TFfmpegMovie>();
    if (!movie->Frame) throw std::bad_alloc();
    int rc = avformat_open_input(&movie->Format, path, nullptr, nullptr);
    if (rc < 0) RaiseAv(rc);
    rc = avformat_find_stream_info(movie->Format, nullptr);
    if (rc < 0) RaiseAv(rc);
    bool anyStream = false;
    for (unsigned n = 0; n < movie->Format->nb_streams; n++) {
      AVMediaType t = movie->Format->streams[n]->codecpar->codec_type;
      if (t == AVMEDIA_TYPE_VIDEO || t == AVMEDIA_TYPE_AUDIO) anyStream = true;
    }
    if (!anyStream) RaiseAv(AVERROR_INVALIDDATA);
    movie->OpenStream(AVMEDIA_TYPE_VIDEO, movie->Video);
    movie->OpenStream(AVMEDIA_TYPE_AUDIO, movie->Audio);
    return movie.release();
  } catch (const TAvError& e) {
    *code = e.Code;
    av_strerror(e.Code, text, textSize);
  } catch (const std::bad_alloc&) {
    *code = AVERROR(ENOMEM);
    av_strerror(*code, text, textSize);
  }
  return nullptr;
}
