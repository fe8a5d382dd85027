// The pour streams of the later skins: the plain stream (a ribbon with droplets in the liquid's colour)
// plus emitters of their own that keep their own colours.
#include "engine/render/assets.h"
#include "engine/render/particle_system.h"
#include "game/board/pour_particle.h"
#include "game/board/templates.h"
#include "scenes/scenes.h"

namespace game::scenes {

namespace {

// One additional emitter written as plain data. The tables below fill it by position, so
// reordering these fields would silently shift values; drag and endSize may be left off and then
// stay 0 and 1.
struct Extra {
  const char* name;
  const char* sprite;
  engine::Color color;
  float rate, speed, direction, spread, lifetime, size, spin;
  engine::Vec2 gravity;
  float drag = 0;
  float endSize = 1;
};

// The plain stream with `extras` added, named after the look.
engine::GameObject* streamWith(engine::World& w, engine::GameObject* parent, const char* look, std::initializer_list<Extra> extras) {
  engine::GameObject* o = buildPourStream(w, parent);
  o->setName(std::string("PourStream_") + look);
  // The PourParticle has to be on the object buildPourStream returns, because it is used without a
  // check as soon as there is an extra.
  auto* pp = o->getComponent<PourParticle>();
  for (const Extra& e : extras) {
    auto* ps = w.createObject(e.name, o)->addComponent<engine::ParticleSystem>();
    ps->sprite = engine::Assets::shared().sprite(e.sprite);
    ps->startColor = e.color;
    ps->rateOverTime = e.rate;
    ps->startSpeed = e.speed;
    ps->direction = e.direction;
    ps->spreadAngle = e.spread;
    ps->startLifetime = e.lifetime;
    ps->startSize = e.size;
    ps->angularSpeed = e.spin;
    ps->gravity = e.gravity;
    ps->drag = e.drag;
    ps->endSizeFactor = e.endSize;
    // Each emitter sits on its own child of the stream and is listed here in table order.
    pp->extraParticles.push_back(ps);
  }
  return o;
}

}  // namespace

// The lambdas capture nothing: world and parent arrive as arguments when a template is built.
void registerPourStreamLooks() {
  registerTemplate("pour_bubbles", [](engine::World& w, engine::GameObject* parent) {
    // Read by position: rate 16, speed 0.7, direction 90, spread 50, lifetime 0.9, size 0.16, spin
    // 0, then gravity.
    return streamWith(w, parent, "bubbles",
                      {{"Bubbles", "images/particle_bubble.png", {0.9f, 0.98f, 1, 0.9f}, 16, 0.7f, 90, 50, 0.9f, 0.16f, 0, {0, 1.5f}}});
  });
  registerTemplate("pour_glow", [](engine::World& w, engine::GameObject* parent) {
    // Both rows go on past gravity: the cyan one ends with drag 1.2 and endSize 0.2, the pink one
    // with 1 and 0.4.
    return streamWith(w, parent, "glow",
                      {{"GlowCyan", "images/particle_dot.png", {0.5f, 1, 1, 0.85f}, 30, 0.6f, -90, 180, 0.6f, 0.22f, 0, {0, 0}, 1.2f, 0.2f},
                       {"GlowPink", "images/sparkle.png", {1, 0.45f, 0.9f, 0.9f}, 12, 0.9f, -90, 120, 0.5f, 0.2f, 200, {0, 0}, 1, 0.4f}});
  });
  registerTemplate("pour_snow", [](engine::World& w, engine::GameObject* parent) {
    // The single value after gravity is the drag, 0.5, so endSize keeps its default of 1.
    return streamWith(w, parent, "snow",
                      {{"Snowflakes", "images/particle_snow.png", {1, 1, 1, 0.95f}, 14, 0.5f, -90, 80, 1.2f, 0.18f, 120, {0, -0.6f}, 0.5f}});
  });
  registerTemplate("pour_petals", [](engine::World& w, engine::GameObject* parent) {
    return streamWith(w, parent, "petals",
                      {{"Petals", "images/particle_petal.png", {1, 1, 1, 1}, 12, 0.8f, -60, 90, 1.3f, 0.2f, 200, {0, -1.2f}, 0.8f}});
  });
}

}  // namespace game::scenes
