// render_demo: a small scene drawn with the engine's renderer: a background, four tubes of liquid
// (one complete with a sparkle burst, one under mystery covers, one tilted 60 degrees pouring into the
// fourth with its surface kept level), the pour stream's line and particles, and the surface wave.
// It opens a window and pours in a loop, or renders one frame offscreen into a PNG.
//
//   render_demo [--screenshot FILE [--window]] [--size WxH] [--frames N] [--scene pour|skins]
//               [--content DIR]
// With --screenshot the frame is drawn offscreen after N frames (default 150) and written; adding
// --window draws it in a window instead (the window's own framebuffer is read back).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/core/camera.h"
#include "engine/core/color.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/assets.h"
#include "engine/render/gl_backend.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;

Color colour(const char* hexText) { return fromHex(hexText).value_or(Color{1, 0, 1, 1}); }

// Tube geometry (world units): body 1.1 x 3.7 around the tube's position, pour pivots at the rims.
constexpr float kRimX = 0.55f, kRimY = 1.85f;
constexpr float kInnerBottom = -1.7f, kInnerHeight = 3.4f;

// One tube as the game builds it: a root with a sorting group and an animator, a "Body" the animator
// lifts, and under it the liquid (clipped by the mask), the wave, the outline and the covers.
struct DemoTube {
  GameObject* root = nullptr;
  SortingGroup* group = nullptr;
  SpriteRenderer* fill = nullptr;
  SpriteMask* mask = nullptr;
  SpriteRenderer* border = nullptr;
  SpriteRenderer* wave = nullptr;
  std::shared_ptr<Material> liquid;

  void setLayers(const std::vector<Color>& slots) {
    for (std::size_t i = 0; i < 4; ++i) {
      static const char* names[] = {"_C1", "_C2", "_C3", "_C4"};
      liquid->setColor(names[i], i < slots.size() ? slots[i] : Color{1, 1, 1, 1});
    }
  }
  void setFill(float f) {
    liquid->setFloat("_FillAmount", f);
    if (wave) wave->gameObject().transform().setLocalPosition({0, kInnerBottom + kInnerHeight * f - 0.16f, 0});
  }
};

DemoTube makeTube(World& w, Assets& a, const std::string& name, const std::string& skin, Vec3 pos, int order) {
  DemoTube t;
  t.root = w.createObject(name);
  t.root->transform().setLocalPosition(pos);
  t.group = t.root->addComponent<SortingGroup>();
  t.group->sortingOrder = order;
  GameObject* body = w.createObject("Body", t.root);
  auto* anim = t.root->addComponent<Animator>();
  anim->setController(appearAndLiftController("Body", 0.35f));

  const Sprite outline = a.sprite(skin);
  t.mask = w.createObject("Mask", body)->addComponent<SpriteMask>();
  // The daily run's glowing looks mask their liquid with their glass alone, as the game does.
  const bool special = skin.find("tube_special_") != std::string::npos;
  t.mask->sprite = special ? a.sprite(skin.substr(0, skin.size() - 4) + "_mask.png") : outline;
  t.fill = w.createObject("Fill", body)->addComponent<SpriteRenderer>();
  t.fill->sprite = a.sprite("images/tube_fill.png");
  t.fill->maskInteraction = MaskInteraction::VisibleInsideMask;
  t.fill->sortingOrder = 0;
  t.liquid = a.newMaterial("shaders/liquid");
  t.liquid->setFloat("_SARM", 1);
  t.fill->material = t.liquid;
  t.border = w.createObject("Border", body)->addComponent<SpriteRenderer>();
  t.border->sprite = outline;
  t.border->sortingOrder = 2;
  return t;
}

void addWave(World& w, Assets& a, DemoTube& t, Color c) {
  GameObject* fx = w.createObject("WaveFx", t.root->findChild("Body"));
  t.wave = w.createObject("Wave", fx)->addComponent<SpriteRenderer>();
  t.wave->sprite = a.sprite("images/wave.png");
  t.wave->material = a.newMaterial("shaders/wave");
  t.wave->maskInteraction = MaskInteraction::VisibleInsideMask;
  t.wave->sortingOrder = 1;
  t.wave->color = c;
}

void addCover(World& w, Assets& a, DemoTube& t, int slot) {
  auto* cover = w.createObject("Block" + std::to_string(slot), t.root->findChild("Body"))->addComponent<SpriteRenderer>();
  cover->sprite = a.sprite("images/cover_mystery.png");
  cover->sortingOrder = 3;
  cover->gameObject().transform().setLocalPosition({0, kInnerBottom + 0.85f * (static_cast<float>(slot) + 0.5f), 0});
  t.liquid->setColor("_C" + std::to_string(slot + 1), {0.5f, 0.5f, 0.5f, 1});
}

// The pour stream: a line from the pivot down to the receiving surface, droplets along it and a spray
// where it lands (the latter keeps its own colour).
struct Stream {
  GameObject* root = nullptr;
  LineRenderer* line = nullptr;
  ParticleSystem* drops = nullptr;
  ParticleSystem* splash = nullptr;
};

Stream makeStream(World& w, Assets& a, Color c, int order) {
  Stream s;
  s.root = w.createObject("PourStream");
  s.line = s.root->addComponent<LineRenderer>();
  s.line->startWidth = 0.15f;
  s.line->endWidth = 0.11f;
  s.line->startColor = c;
  s.line->endColor = c;
  s.line->texture = a.texture("images/stream.png");
  s.line->sortingOrder = order;
  s.drops = w.createObject("Drops", s.root)->addComponent<ParticleSystem>();
  s.drops->sprite = a.sprite("images/particle_dot.png");
  s.drops->startColor = c;
  s.drops->rateOverTime = 40;
  s.drops->startSpeed = 2.5f;
  s.drops->spreadAngle = 5;
  s.drops->gravity = {0, -14};
  s.drops->startLifetime = 0.3f;
  s.drops->startSize = 0.13f;
  s.drops->radius = 0.05f;
  s.drops->sortingOrder = order;
  s.drops->seed = 3;
  s.splash = w.createObject("Splash", s.root)->addComponent<ParticleSystem>();
  s.splash->sprite = a.sprite("images/particle_dot.png");
  s.splash->startColor = {1, 1, 1, 0.85f};
  s.splash->rateOverTime = 45;
  s.splash->direction = 90;
  s.splash->spreadAngle = 55;
  s.splash->startSpeed = 1.6f;
  s.splash->gravity = {0, -9};
  s.splash->startLifetime = 0.35f;
  s.splash->startSize = 0.09f;
  s.splash->endSizeFactor = 0.4f;
  s.splash->sortingOrder = order + 2;  // over the receiving tube's liquid
  s.splash->seed = 5;
  return s;
}

// Turns a tube so that its right rim (pivot) stays at `pivot` and it leans `degrees` clockwise.
void tiltAboutRightRim(DemoTube& t, Vec3 pivot, float degrees) {
  const Vec2 rel = rotateDeg({-kRimX, -kRimY}, -degrees);
  t.root->transform().setLocalPosition({pivot.x + rel.x, pivot.y + rel.y, 0});
  t.root->transform().setLocalRotation(-degrees);
}

// The pour, looped: tilt to 60 degrees while the liquid flows, hold, tilt back, start again. The level
// and multiplier follow a straight tube of inner width/height 0.29 (volume kept while the surface
// crosses both walls: fill = 1 - 0.144 tan(a), _SARM = 1 / cos(a)).
class PourLoop : public Component {
 public:
  DemoTube source, target;
  Stream stream;
  Vec3 pivot;
  float cycle = 5.0f;
  float clock = 0;
  bool animate = true;

  void apply(float t) {
    const float tiltIn = 2.0f, hold = 0.8f, tiltBack = 1.0f;
    float a = 0;
    bool flowing = false;
    if (t < tiltIn) {
      a = 60 * (0.5f - 0.5f * std::cos(3.14159265f * t / tiltIn));
      flowing = a > 1;
    } else if (t < tiltIn + hold) {
      a = 60;
      flowing = true;
    } else if (t < tiltIn + hold + tiltBack) {
      a = 60 * (0.5f + 0.5f * std::cos(3.14159265f * (t - tiltIn - hold) / tiltBack));
    }
    const bool returning = t >= tiltIn + hold;
    tiltAboutRightRim(source, pivot, a);
    const float rad = a * kDegToRad;
    source.liquid->setFloat("_SARM", std::min(3.2f, 1.0f / std::cos(rad)));
    const float left = returning ? 0.75f : std::max(0.75f, 1.0f - 0.144f * std::tan(rad));
    source.setFill(left);
    target.setFill(0.5f + (1.0f - left));
    const float surface = target.root->transform().position().y + kInnerBottom + kInnerHeight * (0.5f + 1.0f - left);
    stream.root->transform().setLocalPosition(pivot);
    stream.line->positions = {pivot, {pivot.x, surface + 0.02f, 0}};
    stream.line->setEnabled(flowing);
    stream.splash->transform().setLocalPosition({0, surface - pivot.y + 0.03f, 0});
    if (flowing) {
      stream.drops->play();
      stream.splash->play();
    } else {
      stream.drops->stop();
      stream.splash->stop();
    }
    target.wave->gameObject().parent()->setActive(flowing || (returning && t < tiltIn + hold + 0.2f));
  }
  void update() override {
    if (!animate) return;
    clock += world().time().deltaTime;
    if (clock >= cycle) clock -= cycle;
    apply(clock);
  }
};

void buildPourScene(World& w, Assets& a, float holdAt) {
  auto* cam = w.createObject("Camera")->addComponent<Camera>();
  cam->backgroundColor = colour("#12122B");
  auto* bg = w.createObject("Background")->addComponent<SpriteRenderer>();
  bg->sprite = a.sprite("images/bg_dusk.jpg");
  bg->sortingOrder = -1000;

  // A: complete, in the daily special gold look, with a celebration burst over it.
  DemoTube done = makeTube(w, a, "Done", "images/tube_special_gold.png", {-3.6f, -3.5f, 0}, 0);
  const Color teal = colour("#0F8F86FF");
  done.setLayers({teal, teal, teal, teal});
  done.setFill(1);
  auto* burst = w.createObject("Explosion")->addComponent<ParticleSystem>();
  burst->gameObject().transform().setLocalPosition({-3.6f, -3.2f, 0});
  burst->sprite = a.sprite("images/sparkle.png");
  burst->material = std::make_shared<Material>(a.shader("shaders/sprite"));
  burst->material->blend = BlendMode::Additive;
  burst->rateOverTime = 0;
  burst->bursts = {{0, 26}};
  burst->duration = 2.2f;
  burst->direction = 90;
  burst->spreadAngle = 180;
  burst->radius = 0.5f;
  burst->startSpeed = 2.2f;
  burst->startSpeedSpread = 0.5f;
  burst->startLifetime = 1.4f;
  burst->startSize = 0.5f;
  burst->startSizeSpread = 0.5f;
  burst->angularSpeed = 90;
  burst->gravity = {0, -1.5f};
  burst->drag = 1.2f;
  burst->startColor = colour("#FFE9A0");
  burst->sortingOrder = 50;
  burst->seed = 11;
  burst->play();

  // B: a mystery tube, its three lower layers under covers.
  DemoTube mystery = makeTube(w, a, "Mystery", "images/tube_crystal.png", {-1.2f, -3.5f, 0}, 1);
  mystery.setLayers({colour("#E53935FF"), colour("#4BA3F5FF"), colour("#A6E22EFF"), colour("#F25CB5FF")});
  mystery.setFill(1);
  for (int s = 0; s < 3; ++s) addCover(w, a, mystery, s);

  // T receives from S: its new orange layer has its colour already and rises while the stream runs.
  const Color orange = colour("#FF8A1FFF");
  DemoTube target = makeTube(w, a, "Target", "images/tube_classic.png", {2.4f, -3.5f, 0}, 4 + 2);
  target.setLayers({colour("#239B45FF"), orange, orange, orange});
  addWave(w, a, target, orange);
  // S, raised above everything, pours its top layer.
  DemoTube source = makeTube(w, a, "Source", "images/tube_slim.png", {0, 0, 0}, 100 + 3);
  source.setLayers({colour("#2F5BE8FF"), colour("#A24BE0FF"), colour("#A24BE0FF"), orange});

  auto* loop = w.createObject("PourLoop")->addComponent<PourLoop>();
  loop->source = source;
  loop->target = target;
  loop->pivot = {2.4f, -3.5f + 2 * kRimY, 0};
  loop->stream = makeStream(w, a, orange, 4 + 1);
  loop->animate = holdAt < 0;
  loop->clock = holdAt < 0 ? 0 : holdAt;
  loop->apply(loop->clock);
}

// Every skin side by side at different fills, for looking at the art.
void buildSkinsScene(World& w, Assets& a) {
  auto* cam = w.createObject("Camera")->addComponent<Camera>();
  cam->backgroundColor = colour("#0C3357");
  auto* bg = w.createObject("Background")->addComponent<SpriteRenderer>();
  bg->sprite = a.sprite("images/bg_ocean.jpg");
  bg->sortingOrder = -1000;
  const char* skins[] = {"images/tube_classic.png", "images/tube_slim.png", "images/tube_flask.png",
                         "images/tube_crystal.png", "images/tube_special_gold.png", "images/tube_special_rainbow.png"};
  const char* palette[] = {"#E53935FF", "#FF8A1FFF", "#FFDA3AFF", "#A6E22EFF", "#239B45FF", "#0F8F86FF",
                           "#5FE3EEFF", "#4BA3F5FF", "#2F5BE8FF", "#A24BE0FF", "#F25CB5FF", "#8A5A2EFF"};
  for (int i = 0; i < 6; ++i) {
    const float x = -3.5f + 2.33f * static_cast<float>(i % 3 == 0 ? 0 : i % 3);
    const float y = i < 3 ? 4.2f : -3.8f;
    DemoTube t = makeTube(w, a, "Tube" + std::to_string(i), skins[i], {x, y, 0}, i);
    std::vector<Color> slots;
    for (int k = 0; k < 4; ++k) slots.push_back(colour(palette[(i * 2 + k) % 12]));
    t.setLayers(slots);
    t.setFill(0.25f * static_cast<float>(1 + (i % 4)));
  }
}

struct Options {
  std::string screenshot;
  int width = 540, height = 960;
  int frames = 150;
  std::string scene = "pour";
  std::string content = COLORPOUR_SOURCE_CONTENT;
  bool window = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--screenshot") {
      const char* v = value();
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--size") {
      const char* v = value();
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
    } else if (a == "--frames") {
      const char* v = value();
      if (!v) return false;
      o.frames = std::atoi(v);
    } else if (a == "--scene") {
      const char* v = value();
      if (!v || (std::strcmp(v, "pour") != 0 && std::strcmp(v, "skins") != 0)) return false;
      o.scene = v;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--content") {
      const char* v = value();
      if (!v) return false;
      o.content = v;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::cerr << "usage: render_demo [--screenshot FILE [--window]] [--size WxH] [--frames N] "
                 "[--scene pour|skins] [--content DIR]\n";
    return 2;
  }
  Assets::shared().setRoot(opt.content);
  Assets& assets = Assets::shared();

  if (!opt.screenshot.empty() && !opt.window) {
    std::string why;
    auto surface = OffscreenSurface::create(opt.width, opt.height, &why);
    if (!surface) {
      std::cerr << "render_demo: no offscreen drawing: " << why << "\n";
      return 1;
    }
    int rc = 0;
    {
      World world(1);
      world.setScreenSize(surface->size());
      Renderer renderer(std::make_unique<GlBackend>(), &assets);
      world.addSystem(&renderer);
      // Stop the pour at its fullest tilt, with the stream running.
      if (opt.scene == "skins")
        buildSkinsScene(world, assets);
      else
        buildPourScene(world, assets, 2.4f);
      for (int i = 0; i < std::max(1, opt.frames); ++i) world.step(1.0 / 60);
      if (!renderer.saveScreenshot(opt.screenshot)) {
        std::cerr << "render_demo: cannot write " << opt.screenshot << "\n";
        rc = 1;
      } else {
        std::cout << "render_demo: wrote " << opt.screenshot << " (" << renderer.stats().drawCalls << " draw calls, "
                  << renderer.stats().quads << " quads)\n";
      }
      world.removeSystem(&renderer);
      world.destroyAll();
    }
    return rc;
  }

  if (!hasDisplay()) {
    std::cerr << "render_demo: no display; use --screenshot FILE\n";
    return 1;
  }
  std::string why;
  auto window = Window::open({"colorpour render demo", opt.width, opt.height, true}, &why);
  if (!window) {
    std::cerr << "render_demo: " << why << "\n";
    return 1;
  }
  World world(1);
  int rc = 0;
  window->setInput(&world.input());
  window->setPauseListener([&world](bool paused) { world.applicationPause(paused); });
  {
    Renderer renderer(std::make_unique<GlBackend>(), &assets);
    world.addSystem(&renderer);
    const bool shot = !opt.screenshot.empty();
    if (opt.scene == "skins")
      buildSkinsScene(world, assets);
    else
      buildPourScene(world, assets, shot ? 2.4f : -1);
    auto last = std::chrono::steady_clock::now();
    int frames = 0;
    while (!window->shouldClose()) {
      window->pollEvents();
      if (world.input().getKeyDown("Escape")) window->requestClose();
      const auto now = std::chrono::steady_clock::now();
      const double dt = shot ? 1.0 / 60 : std::chrono::duration<double>(now - last).count();
      last = now;
      world.setScreenSize(window->framebufferSize());
      world.step(dt);
      if (shot && ++frames >= std::max(1, opt.frames)) {
        const bool ok = renderer.saveScreenshot(opt.screenshot);
        std::cout << "render_demo: " << (ok ? "wrote " : "cannot write ") << opt.screenshot << " from the window\n";
        if (!ok) rc = 1;
        break;
      }
      window->swapBuffers();
    }
    world.removeSystem(&renderer);
    world.destroyAll();
  }
  return rc;
}
