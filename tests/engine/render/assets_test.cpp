// Textures and their pixel copies, PNG and JPEG files, the asset cache with its import settings, shader sources
// and materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {
namespace fs = std::filesystem;

// A 4 x 3 texture whose pixel (x, y) is (x*10, y*10, 7, 255).
Texture numbered() {
  // No two pixels are alike: red tells the column and green the row, so a copy that is shifted,
  // flipped or transposed cannot compare equal.
  Texture t(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t.setPixel(x, y, {x * 10 / 255.0f, y * 10 / 255.0f, 7 / 255.0f, 1});
  return t;
}

// Gives each test a fresh content root on disk and a silent, empty log. Tests write their files
// there, open an Assets on the root, and often count the log lines that name a path.
class ContentDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is the same for each test of one process, so SetUp and TearDown both delete it; the
    // process id keeps test programs running side by side out of each other's folder.
    root = fs::path(::testing::TempDir()) / ("colorpour_assets_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "images");
    fs::create_directories(root / "shaders");
    // The log is shared by the whole program, so TearDown turns the echo back on. The lines are
    // cleared because some tests expect exactly one about a path.
    Log::setEcho(false);
    Log::clear();
  }
  void TearDown() override {
    fs::remove_all(root);
    Log::setEcho(true);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is written out
  // before the next line runs. It makes no folders: SetUp has made images and shaders.
  void writeText(const fs::path& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  fs::path root;
};

}  // namespace

TEST(Texture, BlockCopiesKeepTheirSizeAndClipToTheTexture) {
  const Texture t = numbered();
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(t.getPixels(1, 1, 2, 2, block));
  // 2 x 2 pixels of 4 bytes each, row by row: pixel (2, 2) is second in the second row, at byte (1
  // * 2 + 1) * 4 = 12.
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[0], 10);   // (1, 1)
  EXPECT_EQ(block[1], 10);
  EXPECT_EQ(block[12], 20);  // (2, 2)
  // Hanging over the right edge: the outside part is transparent black.
  ASSERT_TRUE(t.getPixels(3, 0, 2, 1, block));
  EXPECT_EQ(block[0], 30);
  EXPECT_EQ(block[3], 255);
  EXPECT_EQ(block[7], 0);
  // x = 4 is the first column past the edge, so nothing overlaps: the call fails and also empties
  // the block, which still held 8 bytes from the call before.
  EXPECT_FALSE(t.getPixels(4, 0, 1, 1, block));
  EXPECT_TRUE(block.empty());
  EXPECT_FALSE(t.getPixels(0, 0, 0, 1, block));
}

TEST(Texture, WrittenBlocksShowAfterApply) {
  Texture dst(2, 2);
  const std::uint32_t v0 = dst.version();
  std::vector<std::uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  EXPECT_FALSE(dst.setPixels(0, 0, 2, 2, {1, 2, 3}));  // wrong size
  ASSERT_TRUE(dst.setPixels(1, 1, 2, 2, red));          // only (1, 1) lands inside
  EXPECT_FLOAT_EQ(dst.getPixel(1, 1).r, 1.0f);
  EXPECT_FLOAT_EQ(dst.getPixel(0, 0).a, 0.0f);
  // Writing pixels leaves the version alone, so many writes can go before one apply(), which
  // changes it and so marks the texture for upload.
  EXPECT_EQ(dst.version(), v0);
  dst.apply();
  EXPECT_NE(dst.version(), v0);
}

struct CopyCase {
  Rect rect;
  int x, y, w, h;  // the whole pixels expected
};

class SpriteCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SpriteCopy, HoldsOnlyTheSpritesOwnRectangleInWholePixels) {
  const CopyCase& c = GetParam();
  Sprite s;
  s.texture = std::make_shared<Texture>(numbered());
  s.rect = c.rect;
  const auto copy = s.copyPixels();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, s.texture);
  ASSERT_EQ(copy->width(), c.w);
  ASSERT_EQ(copy->height(), c.h);
  // The copy starts at its own (0, 0), which is (c.x, c.y) in the source: in the second case copy
  // pixel (1, 1) is compared with source pixel (3, 2).
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) EXPECT_EQ(toHex(copy->getPixel(x, y)), toHex(s.texture->getPixel(c.x + x, c.y + y))) << x << "," << y;
  EXPECT_GT(copy->version(), copy->gpuVersion) << "applied, so the next frame uploads it";
}

// In the last case each number is cut to a whole one by itself: 1.9, 0.6, 2.7, 2.2 become 1, 0, 2,
// 2. Rounding would give 2, 1, 3, 2 and reach past the right edge.
INSTANTIATE_TEST_SUITE_P(Rects, SpriteCopy,
                         ::testing::Values(CopyCase{{0, 0, 4, 3}, 0, 0, 4, 3},          // the whole texture
                                           CopyCase{{2, 1, 2, 2}, 2, 1, 2, 2},          // one of a sheet
                                           CopyCase{{1.9f, 0.6f, 2.7f, 2.2f}, 1, 0, 2, 2}));  // truncated

TEST(SpriteCopy, NothingToCopyGivesNoTexture) {
  EXPECT_FALSE(Sprite{}.copyPixels());
  Sprite s;
  s.texture = std::make_shared<Texture>(numbered());
  s.rect = {1, 1, 0.5f, 2};
  EXPECT_FALSE(s.copyPixels());
}

// A file that cannot be written whole is a failure that says why, for PNG and JPEG alike: a full
// disk (/dev/full takes the open and refuses every byte) used to leave a report of success.
TEST(ImageFiles, AWriteThatCannotCompleteFailsAndSaysWhy) {
  const Texture t = numbered();
  std::vector<std::uint8_t> opaque = t.pixels();
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const std::string dir = ::testing::TempDir() + "/colorpour_unwritable";
  std::filesystem::create_directories(dir);
  struct Row {
    std::string path;
    const char* says;
  };
  const Row rows[] = {{"/dev/full", "No space left on device"},
                      {dir + "/no-such-folder/shot.png", "No such file or directory"},
                      {dir, "Is a directory"}};
  for (const Row& row : rows) {
    for (const bool jpeg : {false, true}) {
      SCOPED_TRACE(row.path + (jpeg ? " (JPEG)" : " (PNG)"));
      std::string why;
      const bool ok = jpeg ? writeJpeg(row.path, t.width(), t.height(), opaque, 92, &why)
                           : writePng(row.path, t.width(), t.height(), t.pixels(), &why);
      EXPECT_FALSE(ok);
      EXPECT_NE(why.find("cannot write " + row.path), std::string::npos) << why;
      EXPECT_NE(why.find(row.says), std::string::npos) << why;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(ImageFiles, PngRoundTripIsExact) {
  const Texture t = numbered();
  const std::string path = ::testing::TempDir() + "/colorpour_roundtrip.png";
  ASSERT_TRUE(writePng(path, t.width(), t.height(), t.pixels()));
  ImageRgba back;
  ASSERT_TRUE(readImage(path, back));
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, t.pixels());
  EXPECT_FALSE(writePng(path, 4, 4, t.pixels()));  // size does not match the data
  std::string why;
  EXPECT_FALSE(readImage(path + ".missing", back, &why));
  EXPECT_FALSE(why.empty());
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(decodeImage(junk, sizeof junk, back, &why));
}

// A smooth opaque picture (the kind the backgrounds are) comes back from a JPEG within a few levels;
// a picture with any translucent pixel is refused, since JPEG would drop its alpha.
TEST(ImageFiles, JpegKeepsAnOpaquePictureCloseAndRefusesAlpha) {
  const int w = 64, h = 48;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // Slow ramps, since JPEG keeps gentle changes better than sharp edges. They stay inside a
      // byte: red 40 to 166, green 200 down to 59, blue 90 to 200.
      p[0] = static_cast<std::uint8_t>(40 + x * 2);
      p[1] = static_cast<std::uint8_t>(200 - y * 3);
      p[2] = static_cast<std::uint8_t>(90 + (x + y));
      p[3] = 255;
    }
  const std::string path = ::testing::TempDir() + "/colorpour_picture.jpg";
  ASSERT_TRUE(writeJpeg(path, w, h, px, 92));
  ImageRgba back;
  ASSERT_TRUE(readImage(path, back));
  ASSERT_EQ(back.width, w);
  ASSERT_EQ(back.height, h);
  int worst = 0;
  // Finds the largest difference in a single byte, alpha included. The size checks come first,
  // since the loop indexes both arrays by the length of one.
  for (std::size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(back.pixels[i] - px[i]));
  EXPECT_LE(worst, 6);
  // One pixel just below opaque is enough for a refusal. It goes back to 255 before the next two
  // calls, so that those fail for the wrong height and for quality 0 alone.
  px[3] = 254;
  EXPECT_FALSE(writeJpeg(path, w, h, px, 92));
  px[3] = 255;
  EXPECT_FALSE(writeJpeg(path, w, h + 1, px, 92));
  EXPECT_FALSE(writeJpeg(path, w, h, px, 0));
}

// The decoder goes by what a file holds: a JPEG saved under a .png name (or the other way round) loads.
TEST_F(ContentDir, ImagesAreReadByTheirContentsNotTheirNames) {
  const Texture t = numbered();
  ASSERT_TRUE(writeJpeg((root / "images/photo.png").string(), 4, 3, t.pixels(), 100));
  ASSERT_TRUE(writePng((root / "images/lossless.jpg").string(), 4, 3, t.pixels()));
  Assets assets(root);
  for (const char* path : {"images/photo.png", "images/lossless.jpg"}) {
    auto tex = assets.texture(path);
    ASSERT_TRUE(tex) << path;
    EXPECT_EQ(tex->width(), 4) << path;
    EXPECT_NEAR(tex->getPixel(3, 2).r, 30 / 255.0f, 4 / 255.0f) << path;
    // JPEG stores no alpha, so the decoder has to fill in full opacity.
    EXPECT_EQ(tex->getPixel(3, 2).a, 1.0f) << path;
  }
  EXPECT_EQ(assets.texture("images/lossless.jpg")->pixels(), t.pixels());
}

TEST_F(ContentDir, TexturesLoadOnceAndMissingOnesAreSaidOnce) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/a.png").string(), 4, 3, t.pixels()));
  Assets assets(root);
  auto a1 = assets.texture("images/a.png");
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1->path(), "images/a.png");
  // Compares the shared pointers: the second request must return the very same texture, not an
  // equal one.
  EXPECT_EQ(assets.texture("images/a.png"), a1);
  EXPECT_FALSE(assets.texture("images/none.png"));
  EXPECT_FALSE(assets.texture("images/none.png"));
  int said = 0;
  for (const auto& l : Log::lines()) said += l.text.find("images/none.png") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(assets.sprite("images/none.png"));
}

TEST_F(ContentDir, TexturesDecodeTheirFilesOnlyWhenTheirPixelsAreRead) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/a.png").string(), 4, 3, t.pixels()));
  ASSERT_TRUE(writePng((root / "images/b.png").string(), 4, 3, t.pixels()));
  Assets assets(root);
  auto a = assets.texture("images/a.png");
  ASSERT_TRUE(a);
  // The size below comes from the file's header alone, without the pixels being decoded.
  EXPECT_FALSE(a->decoded());
  EXPECT_EQ(a->width(), 4);
  EXPECT_EQ(a->height(), 3);
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(a->getPixels(0, 0, 4, 3, block));
  EXPECT_TRUE(a->decoded());
  EXPECT_EQ(block, t.pixels());
  // A file spoilt after its header was read decodes to nothing: transparent, and said.
  auto b = assets.texture("images/b.png");
  ASSERT_TRUE(b);
  // A PNG opens with an 8 byte signature and a 25 byte header chunk, 33 in all. Cut at 40, the
  // file still tells its width and height but holds no pixel data.
  std::filesystem::resize_file(root / "images/b.png", 40);
  EXPECT_EQ(b->getPixel(1, 1).a, 0.0f);
  // After a failed decode the array still has its full 48 bytes, so indexing by width and height
  // stays in range. This second read must not log the failure again.
  EXPECT_EQ(b->pixels().size(), 4u * 3u * 4u);
  int said = 0;
  for (const auto& l : Log::lines()) said += l.text.find("images/b.png not decoded") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// Decoded ahead on background threads or on the first read, a texture ends with the same pixels, and
// a file whose data is spoilt (its header intact) is said once either way.
TEST_F(ContentDir, TexturesDecodedAheadEndAsThoseDecodedOnTheirFirstRead) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/a.png").string(), 4, 3, t.pixels()));
  ASSERT_TRUE(writePng((root / "images/spoilt.png").string(), 4, 3, t.pixels()));
  // Cut before it is asked for, unlike in the test above: the header is whole, so texture() still
  // succeeds and the failure shows at decoding.
  std::filesystem::resize_file(root / "images/spoilt.png", 40);
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on first read");
    // Each pass needs an empty log and its own Assets, or the second would meet the log line and
    // the cached textures of the first.
    Log::clear();
    Assets assets(root);
    auto early = assets.texture("images/a.png");  // asked for before decoding ahead is on
    assets.setDecodeAhead(ahead);
    auto spoilt = assets.texture("images/spoilt.png");
    ASSERT_TRUE(early && spoilt);
    EXPECT_EQ(early->pixels(), t.pixels());
    EXPECT_EQ(spoilt->pixels(), std::vector<std::uint8_t>(4 * 3 * 4, 0));
    int said = 0;
    for (const auto& l : Log::lines()) said += l.text.find("images/spoilt.png not decoded") != std::string::npos;
    EXPECT_EQ(said, 1);
    // Textures dropped while their decodes wait or run leave nothing behind (see the sanitizer runs).
    for (int i = 0; i < 8; ++i) {
      assets.texture("images/a.png");
      // Emptying the cache makes the next turn ask for the file afresh; otherwise it would get the
      // same texture back.
      assets.clear();
    }
  }
}

// What was decoded ahead comes out once each, oldest first, for the renderer to send to the GPU.
TEST_F(ContentDir, TexturesDecodedAheadAreHandedOutOnceEachInTheOrderAskedFor) {
  const Texture t = numbered();
  for (const char* name : {"images/a.png", "images/b.png", "images/c.png"})
    ASSERT_TRUE(writePng((root / name).string(), 4, 3, t.pixels()));
  Assets assets(root);
  auto a = assets.texture("images/a.png");
  EXPECT_EQ(assets.takeDecodedAhead(), nullptr);  // off: nothing decodes ahead
  assets.setDecodeAhead(true);
  auto b = assets.texture("images/b.png");
  auto c = assets.texture("images/c.png");
  assets.texture("images/b.png");  // asked for again: still once
  std::vector<std::shared_ptr<Texture>> out;
  // Decoding runs on other threads, so a null here means that the next texture is not ready yet.
  // The loop yields and asks again until three have come out.
  while (out.size() < 3) {
    if (auto next = assets.takeDecodedAhead()) {
      EXPECT_TRUE(next->pixelsReady());
      out.push_back(next);
    } else {
      std::this_thread::yield();
    }
  }
  // Texture a was asked for while decoding ahead was off, yet comes first: switching it on also
  // takes up undecoded textures the cache already holds.
  EXPECT_EQ(out, (std::vector<std::shared_ptr<Texture>>{a, b, c}));
  EXPECT_EQ(assets.takeDecodedAhead(), nullptr);
  EXPECT_EQ(c->pixels(), t.pixels());
}

// Once the GPU holds an image's pixels they go from memory, and come back, the same, whenever they are
// wanted again (a read, a lost GPU copy); pixels the CPU reads or wrote stay, and so do the edits.
TEST_F(ContentDir, PixelsOfAnImageGoOnceUploadedUnlessTheCpuUsesThem) {
  const Texture t = numbered();
  for (const char* name : {"images/a.png", "images/read.png", "images/written.png"})
    ASSERT_TRUE(writePng((root / name).string(), 4, 3, t.pixels()));
  Assets assets(root);
  const auto a = assets.texture("images/a.png");
  for (int upload = 0; upload < 2; ++upload) {
    EXPECT_EQ(a->pixelsForUpload(), t.pixels()) << "upload " << upload;
    a->uploaded();
    EXPECT_FALSE(a->decoded()) << "upload " << upload;
  }
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(a->getPixels(0, 0, 4, 3, block));
  EXPECT_EQ(block, t.pixels());

  const auto read = assets.texture("images/read.png");
  EXPECT_EQ(toHex(read->getPixel(1, 2)), toHex(t.getPixel(1, 2)));
  read->uploaded();
  EXPECT_TRUE(read->decoded()) << "the CPU reads it: kept";

  const auto written = assets.texture("images/written.png");
  written->setPixel(0, 0, {1, 0, 0, 1});
  written->pixelsForUpload();
  written->uploaded();
  EXPECT_TRUE(written->decoded());
  EXPECT_EQ(toHex(written->getPixel(0, 0)), toHex(Color{1, 0, 0, 1})) << "an edit is never lost to a decode";

  Texture madeAtRunTime(2, 2);
  madeAtRunTime.uploaded();
  EXPECT_TRUE(madeAtRunTime.decoded());
  EXPECT_EQ(madeAtRunTime.pixelsForUpload().size(), 2u * 2u * 4u);
}

// A copy of a sheet's sprite is made from the sheet without keeping the sheet in memory, goes once
// uploaded and is made again the same; the same sprite asked for again is the same copy, so a level
// that starts with the background it had uploads nothing.
TEST_F(ContentDir, SpriteCopiesLeaveTheSheetAloneAndAreSharedForTheSameSprite) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/sheet.png").string(), 4, 3, t.pixels()));
  writeText("images/sprites.json", R"({"images/sheet.png": {"sprites": {"a": [0, 0, 2, 3], "b": [2, 1, 2, 2]}}})");
  Assets assets(root);
  const auto copy = assets.spriteCopy("images/sheet.png#b");
  ASSERT_TRUE(copy);
  const auto sheet = assets.texture("images/sheet.png");
  std::vector<std::uint8_t> want;
  ASSERT_TRUE(t.getPixels(2, 1, 2, 2, want));
  for (int upload = 0; upload < 2; ++upload) {
    EXPECT_EQ(copy->pixelsForUpload(), want) << "upload " << upload;
    copy->gpuVersion = copy->version();
    copy->uploaded();
    EXPECT_FALSE(copy->decoded());
    EXPECT_FALSE(sheet->decoded()) << "the sheet was read for the copy, not kept";
  }
  EXPECT_EQ(assets.spriteCopy("images/sheet.png#b"), copy);
  EXPECT_EQ(copy->gpuVersion, copy->version()) << "nothing new to upload";
  const auto other = assets.spriteCopy("images/sheet.png#a");
  ASSERT_TRUE(other);
  EXPECT_NE(other, copy);
  EXPECT_EQ(other->width(), 2);
  EXPECT_EQ(other->height(), 3);
  EXPECT_FALSE(assets.spriteCopy("images/sheet.png#none"));
}

// Turned on, decoding ahead also lines up the images nobody asked for yet, one at a time after those
// asked for, so that a panel opened later finds its images on the GPU.
TEST_F(ContentDir, DecodingAheadAlsoTakesTheImagesNotAskedForYetOneAtATime) {
  const Texture t = numbered();
  for (const char* name : {"images/a.png", "images/b.png", "images/c.jpg"})
    ASSERT_TRUE(writePng((root / name).string(), 4, 3, t.pixels()));
  Assets assets(root);
  const auto b = assets.texture("images/b.png");
  assets.setDecodeAhead(true);
  std::vector<std::string> out;
  for (int tries = 0; out.size() < 3 && tries < 100000; ++tries) {
    if (auto next = assets.takeDecodedAhead())
      out.push_back(next->path());
    else
      std::this_thread::yield();
  }
  EXPECT_EQ(out, (std::vector<std::string>{"images/b.png", "images/a.png", "images/c.jpg"}));
  EXPECT_EQ(assets.takeDecodedAhead(), nullptr);
}

TEST_F(ContentDir, SpritesTakeTheirImportSettings) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/tube.png").string(), 4, 3, t.pixels()));
  ASSERT_TRUE(writePng((root / "images/plain.png").string(), 4, 3, t.pixels()));
  writeText("images/sprites.json", R"({"images/tube.png": {"pixelsPerUnit": 200, "pivot": [0.5, 0]}})");
  Assets assets(root);
  const Sprite tube = assets.sprite("images/tube.png");
  EXPECT_FLOAT_EQ(tube.pixelsPerUnit, 200);
  EXPECT_FLOAT_EQ(tube.pivot.y, 0);
  // 4 pixels at 200 to the unit are 0.02 units. With the pivot on the bottom edge the sprite spans
  // y from 0 to 3 / 200 = 0.015.
  EXPECT_FLOAT_EQ(tube.size().x, 0.02f);
  EXPECT_FLOAT_EQ(tube.localMin().y, 0);
  EXPECT_FLOAT_EQ(tube.localMax().y, 0.015f);
  const Sprite plain = assets.sprite("images/plain.png");
  // Without an entry in sprites.json a sprite gets 100 pixels per unit, a centred pivot and the
  // whole image.
  EXPECT_FLOAT_EQ(plain.pixelsPerUnit, 100);
  EXPECT_FLOAT_EQ(plain.pivot.x, 0.5f);
  EXPECT_EQ(plain.rect, (Rect{0, 0, 4, 3}));
}

TEST_F(ContentDir, SpritesOfASheetAreTheirNamedRectangles) {
  const Texture t = numbered();
  ASSERT_TRUE(writePng((root / "images/sheet.png").string(), 4, 3, t.pixels()));
  writeText("images/sprites.json",
            R"({"images/sheet.png": {"pixelsPerUnit": 50, "sprites": {"a": [0, 0, 2, 3], "b": [2, 1, 2, 2], "bad": [1]}}})");
  Assets assets(root);
  const Sprite a = assets.sprite("images/sheet.png#a"), b = assets.sprite("images/sheet.png#b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.texture, b.texture);  // one texture, loaded once
  EXPECT_EQ(b.rect, (Rect{2, 1, 2, 2}));
  EXPECT_FLOAT_EQ(b.pixelsPerUnit, 50);
  EXPECT_FLOAT_EQ(b.size().x, 0.04f);
  EXPECT_EQ(assets.sprite("images/sheet.png").rect, (Rect{0, 0, 4, 3}));
  // A name the sheet does not list, or a malformed rectangle, is no sprite and is said once.
  EXPECT_FALSE(assets.sprite("images/sheet.png#c"));
  EXPECT_FALSE(assets.sprite("images/sheet.png#c"));
  EXPECT_FALSE(assets.sprite("images/sheet.png#bad"));
  int said = 0;
  for (const auto& l : Log::lines()) said += l.text.find("images/sheet.png#c") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// A run that draws compiles every shader of the content ahead of its first draw: each is handed out
// once, in name order, the one that cannot be read is skipped, and nothing is handed out while off.
TEST_F(ContentDir, EveryShaderIsHandedOutOnceToWarmWhileDecodingAhead) {
  for (const char* name : {"shaders/b", "shaders/a"}) {
    writeText(std::string(name) + ".vert", "void main() {}\n");
    writeText(std::string(name) + ".frag", "void main() {}\n");
  }
  writeText("shaders/half.vert", "void main() {}\n");  // its fragment shader is missing
  Assets assets(root);
  EXPECT_EQ(assets.takeShaderToWarm(), nullptr);
  assets.setDecodeAhead(true);
  std::vector<std::string> out;
  while (auto sh = assets.takeShaderToWarm()) out.push_back(sh->name());
  EXPECT_EQ(out, (std::vector<std::string>{"shaders/a", "shaders/b"}));
  EXPECT_EQ(assets.shader("shaders/a")->name(), "shaders/a");
}

TEST_F(ContentDir, ShadersLoadByNameAndListTheirUniforms) {
  writeText("shaders/x.vert", "uniform mat4 u_matrix; // uniform float commented;\nvoid main() {}\n");
  writeText("shaders/x.frag",
            "precision mediump float;\n/* uniform vec4 gone; */\nuniform highp float _A, _B;\nuniform vec4 "
            "_C1;\nuniform float arr[3];\nvoid main() {}\n");
  Assets assets(root);
  auto sh = assets.shader("shaders/x");
  ASSERT_TRUE(sh);
  EXPECT_EQ(assets.shader("shaders/x"), sh);
  std::vector<std::string> names;
  for (const auto& u : sh->uniforms()) names.push_back(u.type + " " + u.name);
  // The vertex shader's uniforms come first, then the fragment shader's as written. Commented ones
  // and precision words are dropped, two names in one declaration give two entries, and an array
  // loses its size.
  EXPECT_EQ(names, (std::vector<std::string>{"mat4 u_matrix", "float _A", "float _B", "vec4 _C1", "float arr"}));
  EXPECT_FALSE(assets.shader("shaders/missing"));
}

TEST(ShippedShaders, TheLiquidShaderHonoursTheGamesParameters) {
  Assets assets(COLORPOUR_TEST_CONTENT);
  auto liquid = assets.shader("shaders/liquid");
  ASSERT_TRUE(liquid);
  // Materials set parameters by string, so the compiler cannot notice a uniform renamed in the
  // shader; this list can. It needs the sources alone, no GL context.
  for (const char* u : {"_FillAmount", "_SARM", "_C1", "_C2", "_C3", "_C4", "u_matrix", "_MainTex"})
    EXPECT_TRUE(liquid->declares(u)) << u;
  for (const char* name : {"shaders/sprite", "shaders/mask", "shaders/wave"}) EXPECT_TRUE(assets.shader(name)) << name;
  EXPECT_TRUE(assets.shader("shaders/wave")->declares("_Time"));
}

TEST(Material, ParametersAreNamedAndCopiesAreIndependent) {
  Material m;
  EXPECT_FALSE(m.hasFloat("_FillAmount"));
  // An unset float reads as 0 and an unset colour as transparent, so hasFloat() is what tells a
  // missing value from a stored 0.
  EXPECT_FLOAT_EQ(m.getFloat("_FillAmount"), 0);
  m.setFloat("_FillAmount", 0.25f);
  m.setFloat("_FillAmount", 0.5f);
  m.setColor("_C2", {0, 1, 0, 1});
  EXPECT_EQ(m.floats().size(), 1u);
  EXPECT_FLOAT_EQ(m.getFloat("_FillAmount"), 0.5f);
  EXPECT_FLOAT_EQ(m.getColor("_C2").g, 1);
  EXPECT_FLOAT_EQ(m.getColor("_C1").a, 0);
  auto copy = m.clone();
  // The clone starts with the values set so far, _C2 among them; after that a change to it must
  // not reach the original.
  copy->setFloat("_FillAmount", 1);
  EXPECT_FLOAT_EQ(m.getFloat("_FillAmount"), 0.5f);
  EXPECT_FLOAT_EQ(copy->getColor("_C2").g, 1);
}
