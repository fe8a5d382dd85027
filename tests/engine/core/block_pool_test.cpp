#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/interned.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

struct Payload : Component {
  std::vector<int, PoolAllocator<int>> numbers{1, 2, 3};
  void update() override { ++frames; }
  int frames = 0;
};

TEST(BlockPool, AFreedBlockIsHandedOutAgainForItsSizeAndOnlyForIt) {
  if (kPassThrough) GTEST_SKIP() << "under AddressSanitizer every block is the heap's";
  struct Case {
    std::size_t first, again;
    bool same;
  } cases[] = {
      {24, 24, true}, {24, 32, true},      // one class: sizes up to a multiple of 16
      {24, 40, false},                     // the next class
      {700, 1000, true}, {700, 1500, false},  // past 512 bytes, by powers of two
  };
  for (const Case& c : cases) {
    void* p = poolAllocate(c.first);
    poolFree(p, c.first);
    void* q = poolAllocate(c.again);
    EXPECT_EQ(p == q, c.same) << c.first << " then " << c.again;
    poolFree(q, c.again);
  }
}

TEST(BlockPool, BlocksOfAClassDoNotOverlapAndKeepTheirAlignment) {
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 600; ++i) {  // more than a slab of 48-byte blocks holds
    auto* b = static_cast<unsigned char*>(poolAllocate(48));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
    std::fill(b, b + 48, static_cast<unsigned char>(i));
    blocks.push_back(b);
  }
  for (int i = 0; i < 600; ++i)
    for (int k = 0; k < 48; ++k) ASSERT_EQ(blocks[static_cast<std::size_t>(i)][k], static_cast<unsigned char>(i));
  for (unsigned char* b : blocks) poolFree(b, 48);
  void* big = poolAllocate(kPoolBlockLimit + 1);  // the heap's, given back to it
  poolFree(big, kPoolBlockLimit + 1);
}

// A scene built again to the size it had takes its objects, components and lists from the blocks the
// one before freed: the pool asks the heap for no new slab.
TEST(BlockPool, ASceneBuiltAgainTakesNoNewSlab) {
  if (kPassThrough) GTEST_SKIP() << "under AddressSanitizer every block is the heap's";
  World world{1};
  world.registerScene(0, "busy", [](World& w) {
    for (int i = 0; i < 300; ++i) {
      GameObject* o = w.createObject("Thing");
      for (int k = 0; k < 3; ++k) w.createObject("Part", o)->addComponent<Payload>();
    }
  });
  world.loadSceneNow(0);
  world.step(1.0 / 60);
  world.loadSceneNow(0);  // the first build's blocks are all free now
  world.step(1.0 / 60);
  const std::size_t slabs = blockPoolStats().slabs;
  for (int round = 0; round < 3; ++round) {
    world.loadSceneNow(0);
    world.step(1.0 / 60);
  }
  EXPECT_EQ(blockPoolStats().slabs, slabs);
  int stepped = 0;
  world.forEach<Payload>([&](Payload& p) { stepped += p.frames == 1 && p.numbers.size() == 3; });
  EXPECT_EQ(stepped, 900) << "the rebuilt scene works as a first one";
}

TEST(Interned, TheSameTextGivesTheSameStringAndAnotherTextAnother) {
  const std::string& a = interned("LevelCompletePanel/Backdrop");
  const std::string built = std::string("LevelComplete") + "Panel/Backdrop";
  EXPECT_EQ(&interned(built), &a);
  EXPECT_EQ(a, "LevelCompletePanel/Backdrop");
  EXPECT_NE(&interned("LevelCompletePanel/Dialog"), &a);
  EXPECT_EQ(interned(""), "");
}

}  // namespace
