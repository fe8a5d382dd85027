/*
 * Keeps a texture's pixels in memory only while they are needed. A pending file_ or make_ means
 * the pixels are not there yet; the first access clears it and fills pixels_, and releasePixels()
 * frees them and sets it again from source_ or remake_. Once keep_ is set by a CPU read or write,
 * they stay for good. Where threads exist, a file can be decoded early by a small pool, which
 * shares a Decode with the texture; whichever side claims it first runs it.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

#include "engine/core/log.h"

namespace engine {
namespace {
std::uint8_t toByte(float v) {
  // Written as a negated test so that NaN also becomes 0. In between, 0.5 gives 127.5, which
  // rounds to 128.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

// A decode of one file, shared by the texture that wants it and the background thread that runs it.
// Whoever comes first runs it: the background thread, or the texture's first read, which otherwise
// waits for the thread to finish. A texture that goes away first leaves it to be skipped.
struct Texture::Decode {
  std::string file;
  // The result fields are written without the mutex by whoever runs the decode; another thread may
  // read them only after seeing Stage::Done under the mutex.
  ImageRgba image;
  std::string error;
  bool ok = false;
#ifndef __EMSCRIPTEN__
  enum class Stage { Queued, Running, Done };
  std::mutex mutex;
  std::condition_variable done;
  Stage stage = Stage::Queued;

  // Runs the decode unless someone else has taken it; true when this call ran it.
  bool runIfQueued() {
    {
      // Claiming under the lock lets just one caller go from Queued to Running. The decode itself
      // runs unlocked, so pixelsReady() can look at the stage without waiting for it.
      std::lock_guard lock(mutex);
      if (stage != Stage::Queued) return false;
      stage = Stage::Running;
    }
    // Runs on a decode thread as often as not: a failure is this image's, never the program's end.
    try {
      ok = readImage(file, image, &error);
    } catch (const std::exception& e) {
      ok = false;
      image = {};
      error = e.what();
    }
    {
      // Reached after a caught failure too, or finish() would wait forever.
      std::lock_guard lock(mutex);
      stage = Stage::Done;
    }
    done.notify_all();
    return true;
  }
  void finish() {
    if (runIfQueued()) return;
    std::unique_lock lock(mutex);
    // The predicate covers a decode that ended before this wait began.
    done.wait(lock, [this] { return stage == Stage::Done; });
  }
#endif
};

#ifndef __EMSCRIPTEN__
namespace {

// The threads that decode images ahead of their first use: a few, started as work comes, kept for the
// process's life (they wait for work) and joined at its end.
class DecodeThreads {
 public:
  static DecodeThreads& instance() {
    static DecodeThreads threads;
    return threads;
  }
  void add(std::weak_ptr<Texture::Decode> d) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(d));
      // Adds a thread only when more decodes are queued than threads exist. With one thread, a
      // second decode starts another if the first is still queued; if it was already taken, the
      // queue holds one and no thread is added.
      if (threads_.size() < std::min(queue_.size(), maxThreads())) threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
  }
  ~DecodeThreads() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which the workers need in order to see stop_.
    for (std::thread& t : threads_) t.join();
  }

 private:
  static std::size_t maxThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0, which still gives one thread; 6 cores give 3, and 8 or
    // more give 4.
    return std::clamp<std::size_t>(cores / 2, 1, 4);
  }
  void work() {
    for (;;) {
      std::weak_ptr<Texture::Decode> next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Decodes left in the queue stay Queued, so a read can still run them itself.
        if (stop_) return;
        next = std::move(queue_.front());
        queue_.pop_front();
      }
      // The locked pointer keeps the Decode alive while it runs, even if its texture goes away
      // meanwhile; an expired one is skipped.
      if (auto d = next.lock()) d->runIfQueued();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::weak_ptr<Texture::Decode>> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace
#endif

Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture::Texture(ImageRgba image, std::string path) : path_(std::move(path)) {
  const std::size_t need = static_cast<std::size_t>(std::max(0, image.width)) * std::max(0, image.height) * 4;
  // An image whose pixel count does not match its size becomes one transparent black pixel, with
  // width_ and height_ left at their default of 1.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != need) {
    pixels_.assign(4, 0);
    return;
  }
  width_ = image.width;
  height_ = image.height;
  pixels_ = std::move(image.pixels);
}

// file_ marks a decode as due and is emptied by it; source_ stays, so that the decode can be made
// due again.
Texture::Texture(int width, int height, std::string path, std::string file)
    : width_(std::max(1, width)), height_(std::max(1, height)), path_(std::move(path)), file_(file), source_(std::move(file)) {}

Texture::Texture(int width, int height, std::string path, std::function<void(std::vector<std::uint8_t>&)> make)
    : width_(std::max(1, width)), height_(std::max(1, height)), path_(std::move(path)), make_(std::move(make)) {
  remake_ = make_;
}

void Texture::makePixels() const {
  // Cleared before the maker runs, so a read of this texture from inside it does not start it
  // again.
  const auto make = std::exchange(make_, nullptr);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  make(pixels_);
}

void Texture::decodeAhead() const {
#ifndef __EMSCRIPTEN__
  if (file_.empty() || ahead_) return;
  ahead_ = std::make_shared<Decode>();
  ahead_->file = file_;
  // The queue gets only a weak reference, so a pending decode goes away with its texture.
  DecodeThreads::instance().add(ahead_);
#endif
}

void Texture::releasePixels() const {
  if (!remakeable()) return;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
  if (!source_.empty())
    file_ = source_;
  else
    make_ = remake_;
}

void Texture::uploaded() const {
  if (decoded()) releasePixels();
}

bool Texture::pixelsReady() const {
  if (file_.empty()) return true;
#ifndef __EMSCRIPTEN__
  if (!ahead_) decodeAhead();  // let go after an upload and wanted again
  if (ahead_) {
    std::lock_guard lock(ahead_->mutex);
    return ahead_->stage == Decode::Stage::Done;
  }
#endif
  // Without threads, a pending file stays not ready until some read decodes it.
  return false;
}

void Texture::decodeFile() const {
  ImageRgba img;
  std::string error;
  // Emptied before the outcome is known, so a failed file is not tried and logged again at every
  // read while its pixels are held.
  const std::string file = std::exchange(file_, {});
  bool ok = false;
#ifndef __EMSCRIPTEN__
  if (const std::shared_ptr<Decode> ahead = std::exchange(ahead_, nullptr)) {
    // Runs the decode here if no thread has claimed it, and otherwise waits for the one that has.
    ahead->finish();
    ok = ahead->ok;
    img = std::move(ahead->image);
    error = std::move(ahead->error);
  } else
#endif
  {
    ok = readImage(file, img, &error);
  }
  // Pixel indexing relies on pixels_ holding exactly width_ * height_ * 4 bytes, so an image of
  // another size is refused and replaced by a blank of the right size.
  if (ok && img.width == width_ && img.height == height_) {
    pixels_ = std::move(img.pixels);
    return;
  }
  Log::error("image " + (path_.empty() ? file : path_) + " not decoded: " +
             (error.empty() ? "its size changed since it was opened" : error));
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

Color Texture::getPixel(int x, int y) const {
  decode();
  keep_ = true;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
  decode();
  // Changed pixels could not be made again from the file or maker, so they must not be let go
  // after an upload.
  keep_ = true;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = toByte(c.r);
  pixels_[i + 1] = toByte(c.g);
  pixels_[i + 2] = toByte(c.b);
  pixels_[i + 3] = toByte(c.a);
}

bool Texture::getPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const {
  decode();
  keep_ = true;
  return copyBlock(x, y, w, h, out);
}

bool Texture::readBlock(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const {
  const bool had = decoded();
  decode();
  const bool ok = copyBlock(x, y, w, h, out);
  // Lets go only what this call brought in; pixels that were already in memory stay.
  if (!had) releasePixels();
  return ok;
}

bool Texture::copyBlock(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const {
  out.clear();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + std::max(0, w)), y1 = std::min(height_, y + std::max(0, h));
  if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1) return false;
  // The block keeps its requested size; parts outside the texture read as transparent black.
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  for (int row = y0; row < y1; ++row) {
    const auto* src = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
    // The offset keeps clipped pixels in their place: x = -2 and w = 4 copy texture columns 0 and
    // 1 into block columns 2 and 3.
    auto* dst = &out[(static_cast<std::size_t>(row - y) * w + (x0 - x)) * 4];
    std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, dst);
  }
  return true;
}

bool Texture::setPixels(int x, int y, int w, int h, const std::vector<std::uint8_t>& data) {
  // Checked first, so a refused call neither decodes the pixels nor marks them as kept.
  if (w <= 0 || h <= 0 || data.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return false;
  decode();
  keep_ = true;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  for (int row = y0; row < y1; ++row) {
    const auto* src = &data[(static_cast<std::size_t>(row - y) * w + (x0 - x)) * 4];
    auto* dst = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
    if (x1 > x0) std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, dst);
  }
  return true;
}

}  // namespace engine
