/*
 * Puts a small class in front of movie decoders that live in a separately loaded module. Open gets
 * the module's entry function, calls it with the path and wraps the stream it returns; the other
 * methods forward to that stream unchanged. A module that cannot be loaded and a movie that cannot
 * be opened both end in EPlatformError, the first with code 0.
 */
#include "platform/MovieDecoder.h"

#include <cerrno>
#include <cstdio>

#include "platform/MovieModule.h"
#include "platform/PlatformError.h"
#include "platform/PlatformModule.h"

namespace {

TPlatformModule& MovieModule() {
  static auto* module =
      new TPlatformModule(KESTREL_MOVIE_MODULE_FILE, KESTREL_MOVIE_MODULE, KESTREL_MOVIE_OPEN);
  return *module;
}

}  // namespace

TMovieDecoder::TMovieDecoder(std::unique_ptr<TMovieStream> theStream) : P(std::move(theStream)) {}
// Defined here because deleting the stream needs the full TMovieStream, which the header only
// declares.
TMovieDecoder::~TMovieDecoder() = default;

std::unique_ptr<TMovieDecoder> TMovieDecoder::Open(const std::string& path) {
  std::string error;
  auto open = MovieModule().Entry<TMovieOpenProc>(error, [](bool found, const std::string& why) {
    // Each movie then fails as one that cannot be decoded; the reason is said once.
    if (!found)
      std::fprintf(stderr, "%s: movies cannot be played: %s\n", program_invocation_short_name,
                   why.c_str());
  });
  if (!open) throw EPlatformError(0, "the movie decoders cannot be loaded: " + error);
  int code = 0;
  char text[256] = {};
  std::unique_ptr<TMovieStream> stream(open(path.c_str(), &code, text, sizeof text));
  if (!stream) throw EPlatformError(code, text);
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<TMovieDecoder>(new TMovieDecoder(std::move(stream)));
}

bool TMovieDecoder::HasVideo() const {
  return P->HasVideo();
}

bool TMovieDecoder::HasAudio() const {
  return P->HasAudio();
}

bool TMovieDecoder::NextPicture(int width, int height, std::vector<uint16_t>& pixels,
                                double& time) {
  return P->NextPicture(width, height, pixels, time);
}

bool TMovieDecoder::NextSound(int rate, std::vector<int16_t>& samples) {
  return P->NextSound(rate, samples);
}
