#pragma once
// A texture: RGBA pixels on the CPU (so the game can copy blocks of them) mirrored to the GPU by the
// renderer's backend. The pixels of an image file (or of a maker) that nothing on the CPU reads or writes
// are let go once the GPU holds them (`uploaded`), and decoded (made) again when they are next needed:
// a read, or a GPU that lost its copy (the browser's WebGL context restore). Pixel coordinates have their origin at the top-left corner of the image,
// x to the right, y down; rows are stored top first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/image_io.h"

namespace engine {

// Whatever a backend keeps for a texture or program on the GPU; released with its owner.
class GpuResource {
 public:
  virtual ~GpuResource() = default;
};

enum class TextureFilter { Bilinear, Point };

class Texture {
 public:
  // A transparent black texture of the given size (at least 1 x 1).
  Texture(int width, int height);
  explicit Texture(ImageRgba image, std::string path = {});
  // A texture of an image file whose size is known (from its header): its pixels are decoded from
  // `file` the first time anything reads or writes them, so a run that never looks at them (the null
  // renderer's) never decodes. A file that then fails to decode leaves it transparent black, said once
  // in the error log.
  Texture(int width, int height, std::string path, std::string file);
  // A texture whose pixels `make` writes (into width * height * 4 bytes of transparent black) the first
  // time anything reads or writes them, as for an image file above.
  Texture(int width, int height, std::string path, std::function<void(std::vector<std::uint8_t>& rgba)> make);

  int width() const { return width_; }
  int height() const { return height_; }
  // The content path it was loaded from ("images/bg_dusk.jpg"), empty for a texture made at run time.
  const std::string& path() const { return path_; }
  // Reading the pixels keeps them in memory from then on.
  const std::vector<std::uint8_t>& pixels() const {
    decode();
    keep_ = true;
    return pixels_;
  }
  // The pixels for a copy to the GPU: after that copy, `uploaded` lets them go when they can be made
  // again and nothing on the CPU has read or written them.
  const std::vector<std::uint8_t>& pixelsForUpload() const {
    decode();
    return pixels_;
  }
  void uploaded() const;
  // For pixels whose making can be cut into parts (a font's atlas, made by `make` above): `part` makes
  // the next part and says whether all are made. A renderer that spreads its work over frames calls
  // makePart() before the first upload, a few parts a frame; the maker does whatever is left.
  void setMakingInParts(std::function<bool()> part) { part_ = std::move(part); }
  // Whether parts are left to make before the pixels are made.
  bool partsLeftToMake() const { return part_ && !partsMade_ && make_; }
  void makePart() const {
    if (partsLeftToMake()) partsMade_ = part_();
  }
  // Whether the pixels can be decoded or made again once let go (a file's or a maker's, never changed
  // on the CPU since).
  bool remakeable() const { return !keep_ && (!source_.empty() || remake_); }
  // Whether the pixels are in memory (false until a texture of a file, or made on demand, is first read).
  bool decoded() const { return file_.empty() && !make_; }
  // Starts decoding the file on a background thread, so that its pixels are ready by the time they
  // are first read: that read then waits for the decode to finish, or decodes at once when no thread
  // has taken it up yet. Nothing to do for a texture whose pixels are in memory, nor in a build
  // without threads (the browser's), where the first read decodes.
  void decodeAhead() const;
  // Whether reading the pixels now would not wait: they are in memory or their background decode is done.
  bool pixelsReady() const;
  struct Decode;  // the bookkeeping of a background decode

  Color getPixel(int x, int y) const;  // transparent black outside the texture
  void setPixel(int x, int y, Color c);
  // Copies a block of pixels out of this texture (RGBA8, rows top first). The block is clipped to the
  // texture; false (and `out` empty) when nothing of it lies inside or the size is not positive.
  bool getPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const;
  // As getPixels, without keeping the pixels for it: a texture that had to decode (or make) them for
  // this read lets them go again, as after an upload.
  bool readBlock(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const;
  // Writes a block (w * h * 4 bytes) at (x, y); parts outside the texture are dropped. False when the
  // data has the wrong size.
  bool setPixels(int x, int y, int w, int h, const std::vector<std::uint8_t>& data);
  // Makes changes made with setPixel/setPixels visible to drawing (uploaded before the next frame).
  void apply() { ++version_; }

  TextureFilter filter = TextureFilter::Bilinear;

  // Backend bookkeeping: the version the GPU copy was made from, and the GPU copy itself.
  std::uint32_t version() const { return version_; }
  mutable std::uint32_t gpuVersion = 0;
  mutable std::unique_ptr<GpuResource> gpu;

 private:
  void decode() const {
    if (!file_.empty()) decodeFile();
    if (make_) makePixels();
  }
  void decodeFile() const;
  void makePixels() const;
  void releasePixels() const;
  bool copyBlock(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const;

  int width_ = 1;
  int height_ = 1;
  std::string path_;
  mutable std::string file_;  // the image file still to decode, or empty
  mutable std::shared_ptr<Decode> ahead_;  // its decode on a background thread, once asked for
  mutable std::function<void(std::vector<std::uint8_t>&)> make_;  // the pixels still to make, or empty
  std::function<bool()> part_;  // makes a part of what make_ needs, or empty
  mutable bool partsMade_ = false;
  std::string source_;  // the file the pixels are decoded again from, or empty
  std::function<void(std::vector<std::uint8_t>&)> remake_;  // the maker that makes them again, or empty
  mutable bool keep_ = false;  // read or written on the CPU: never let go
  mutable std::vector<std::uint8_t> pixels_;
  std::uint32_t version_ = 1;
};

}  // namespace engine
