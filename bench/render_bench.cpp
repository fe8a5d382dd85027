// One drawn frame of a board of 13 tubes (outline, mask, liquid material, wave, covers) with a pour
// stream, through the renderer with the null backend: time per frame (median of the repetitions) and
// heap allocations per steady frame (goal: none).
//
// Allocations are counted at malloc, which this program takes over (passing every call on to the C
// library's allocator), so the count includes operator new and everything else on the heap.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> mallocCalls{0};
}

extern "C" {
void* malloc(std::size_t n) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

namespace {

using namespace engine;

struct BenchTube {
  std::shared_ptr<Material> liquid;
  GameObject* root = nullptr;
};

BenchTube makeTube(World& w, Assets& a, int index, Vec3 pos) {
  BenchTube t;
  t.root = w.createObject("Tube");
  t.root->transform().setLocalPosition(pos);
  t.root->addComponent<SortingGroup>()->sortingOrder = index;
  GameObject* body = w.createObject("Body", t.root);
  t.root->addComponent<Animator>()->setController(appearAndLiftController("Body", 0.35f));
  const Sprite outline = a.sprite("images/tube_classic.png");
  w.createObject("Mask", body)->addComponent<SpriteMask>()->sprite = outline;
  auto* fill = w.createObject("Fill", body)->addComponent<SpriteRenderer>();
  fill->sprite = a.sprite("images/tube_fill.png");
  fill->maskInteraction = MaskInteraction::VisibleInsideMask;
  t.liquid = a.newMaterial("shaders/liquid");
  fill->material = t.liquid;
  auto* wave = w.createObject("Wave", body)->addComponent<SpriteRenderer>();
  wave->sprite = a.sprite("images/wave.png");
  wave->material = a.newMaterial("shaders/wave");
  wave->maskInteraction = MaskInteraction::VisibleInsideMask;
  wave->sortingOrder = 1;
  auto* border = w.createObject("Border", body)->addComponent<SpriteRenderer>();
  border->sprite = outline;
  border->sortingOrder = 2;
  for (int s = 0; s < 3; ++s) {
    auto* cover = w.createObject("Block", body)->addComponent<SpriteRenderer>();
    cover->sprite = a.sprite("images/cover_mystery.png");
    cover->sortingOrder = 3;
    cover->gameObject().transform().setLocalPosition({0, -1.7f + 0.85f * (static_cast<float>(s) + 0.5f), 0});
  }
  return t;
}

void BM_RenderFrame13Tubes(benchmark::State& state) {
  Log::setEcho(false);
  const long setupStart = mallocCalls.load();
  Assets assets(COLORPOUR_SOURCE_CONTENT);
  World world(1);
  Renderer renderer(nullptr, &assets);  // null backend
  world.addSystem(&renderer);
  world.createObject("Camera")->addComponent<Camera>();
  auto* bg = world.createObject("Background")->addComponent<SpriteRenderer>();
  bg->sprite = assets.sprite("images/bg_dusk.jpg");
  bg->sortingOrder = -1000;
  std::vector<BenchTube> tubes;
  for (int i = 0; i < 13; ++i)
    tubes.push_back(makeTube(world, assets, i, {-3.6f + 1.8f * static_cast<float>(i % 5), 4.5f - 4.6f * static_cast<float>(i / 5), 0}));
  // A pour: one tube raised and tilted, a stream of droplets and a line.
  tubes[0].root->transform().setLocalRotation(-60);
  tubes[0].root->getComponent<SortingGroup>()->sortingOrder = 100;
  auto* stream = world.createObject("Stream");
  auto* line = stream->addComponent<LineRenderer>();
  line->positions = {{0, 2, 0}, {0, -1, 0}};
  line->sortingOrder = 14;
  auto* drops = world.createObject("Drops", stream)->addComponent<ParticleSystem>();
  drops->sprite = assets.sprite("images/particle_dot.png");
  drops->rateOverTime = 40;
  drops->startLifetime = 0.3f;
  drops->gravity = {0, -14};
  drops->sortingOrder = 14;
  drops->play();
  tubes[1].root->getComponent<Animator>()->setBool("Selected", true);

  float f = 0;
  auto frame = [&] {
    f += 1.0f / 60;
    for (std::size_t i = 0; i < tubes.size(); ++i) {
      tubes[i].liquid->setFloat("_FillAmount", 0.5f + 0.25f * std::sin(f + static_cast<float>(i)));
      tubes[i].liquid->setFloat("_SARM", 1.2f);
      tubes[i].liquid->setColor("_C1", {1, 0, 0, 1});
    }
    world.step(1.0 / 60);
  };
  for (int i = 0; i < 60; ++i) frame();  // pools, buffers and caches warm
  // What building the scene took, to show the count is live.
  state.counters["allocs_setup"] = static_cast<double>(mallocCalls.load() - setupStart);

  const long before = mallocCalls.load();
  for (auto _ : state) frame();
  const long after = mallocCalls.load();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["quads"] = renderer.stats().quads;
  state.counters["mask_writes"] = renderer.stats().maskWrites;
  world.removeSystem(&renderer);
  world.destroyAll();
}
BENCHMARK(BM_RenderFrame13Tubes)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
