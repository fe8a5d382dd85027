// The pour stream templates: the plain stream and its sparkle, and the streams of the later skins (the
// plain stream plus emitters of their own that keep their own colours).
#include "engine/render/assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/board/pour_particle.h"
#include "game/board/templates.h"
#include "scenes/scenes.h"

namespace game::scenes {

namespace {

// The pour stream: a ribbon of liquid falling from the rim into the receiving tube, with droplets
// (coloured like the liquid) and, for the sparkle effect, glints that keep their own colour.
engine::GameObject* buildStream(engine::World& w, engine::GameObject* parent, bool sparkle) {
  engine::GameObject* o = w.createObject("PourStream", parent);
  auto* pp = o->addComponent<PourParticle>();
  pp->lineRenderer = o->addComponent<engine::LineRenderer>();
  pp->lineRenderer->useWorldSpace = false;
  pp->lineRenderer->positions = {{0, 0.05f, 0}, {0, -1.6f, 0}, {0, -3.4f, 0}};  // rim to the receiver's bottom
  pp->lineRenderer->startWidth = 0.17f;
  pp->lineRenderer->endWidth = 0.12f;
  pp->lineRenderer->texture = engine::Assets::shared().texture("images/stream.png");
  pp->lineRenderer->setEnabled(false);

  engine::GameObject* drops = w.createObject("Droplets", o);
  auto* d = drops->addComponent<engine::ParticleSystem>();
  d->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
  d->rateOverTime = 45;
  d->startSpeed = 1.2f;
  d->startLifetime = 0.55f;
  d->startSize = 0.09f;
  d->direction = -90;
  d->spreadAngle = 25;
  d->gravity = {0, -9};
  d->endSizeFactor = 0.4f;
  pp->mainParticles.push_back(d);
  // Where it lands: a small crown of droplets thrown up off the surface, in the liquid's colour (the
  // stream keeps it on the receiver's surface).
  engine::GameObject* splashObj = w.createObject("Splash", o);
  splashObj->transform().setLocalPosition({0, -3.4f, 0});
  auto* splash = splashObj->addComponent<engine::ParticleSystem>();
  splash->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
  splash->rateOverTime = 55;
  splash->startSpeed = 1.5f;
  splash->startSpeedSpread = 0.4f;
  splash->startLifetime = 0.3f;
  splash->startSize = 0.075f;
  splash->direction = 90;
  splash->spreadAngle = 62;
  splash->radius = 0.05f;
  splash->gravity = {0, -11};
  splash->endSizeFactor = 0.5f;
  splash->maxParticles = 64;
  splash->seed = 5;
  pp->mainParticles.push_back(splash);
  pp->splash = splash;
  if (sparkle) {
    engine::GameObject* glints = w.createObject("Glints", o);
    auto* g = glints->addComponent<engine::ParticleSystem>();
    g->sprite = engine::Assets::shared().sprite("images/sparkle.png");
    g->startColor = {1, 0.97f, 0.85f, 1};
    g->rateOverTime = 18;
    g->startSpeed = 0.8f;
    g->startLifetime = 0.7f;
    g->startSize = 0.22f;
    g->spreadAngle = 70;
    g->angularSpeed = 180;
    pp->extraParticles.push_back(g);
  }
  return o;
}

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

engine::GameObject* buildPourStream(engine::World& w, engine::GameObject* parent) { return buildStream(w, parent, false); }

void registerTemplates() {
  registerTemplate("pour_splash", buildPourStream);
  registerTemplate("pour_sparkle", [](engine::World& w, engine::GameObject* parent) { return buildStream(w, parent, true); });
  registerPourStreamLooks();
}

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
