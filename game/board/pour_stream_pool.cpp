/*
 * Lends out pour streams and takes them back, so that a pour seldom has to build one. take hands
 * out the first idle stream of the current look or builds another, and the stream finds its way
 * back to giveBack through the pool reference set in build. Each entry carries the serial of the
 * look it was built for, and a mismatch with lookSerial_ marks it as outdated. Both take and
 * prepare first drop entries whose objects no longer exist.
 */
#include "game/board/pour_stream_pool.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/drawable.h"
#include "game/board/pour_particle.h"

namespace game {
namespace {
// Drawables sort by creation among equal keys; a stream handed out again sorts as a new one would,
// its drawables in their tree's (their creation) order.
void renewSerials(engine::GameObject& o) {
  for (const auto& c : o.components())
    if (auto* d = dynamic_cast<engine::Drawable*>(c.get())) d->takeNewSerial();
  for (engine::GameObject* ch : o.children()) renewSerials(*ch);
}
}  // namespace

void PourStreamPool::setLook(std::string_view name, ObjectTemplate look) {
  // The serial test lets the very first call through whatever the name is.
  if (name == lookName_ && lookSerial_ != 0) return;
  lookName_ = name;
  look_ = std::move(look);
  ++lookSerial_;
  for (Entry& e : streams_)
    if (!e.busy && e.root) world().destroy(e.root.get());
  std::erase_if(streams_, [](const Entry& e) { return !e.busy; });
}

// take uses root and stream without testing them, so it depends on this having run first.
void PourStreamPool::dropGone() {
  std::erase_if(streams_, [](const Entry& e) { return !e.root || !e.stream; });
}

// The returned pointer points into streams_ and holds only until the vector next grows or loses an
// entry.
PourStreamPool::Entry* PourStreamPool::build() {
  if (!look_) return nullptr;
  engine::GameObject* root = world().instantiate(look_, nullptr);
  if (!root) return nullptr;
  auto* stream = root->getComponentInChildren<PourParticle>();
  if (!stream) {
    world().destroy(root);
    return nullptr;
  }
  stream->pool = this;
  streams_.push_back({root, stream, lookSerial_, false});
  return &streams_.back();
}

void PourStreamPool::prepare(int count) {
  dropGone();
  // With 2 streams and a count of 6 it needs room for 8 and reserves 12, leaving spare places for
  // streams built during play.
  if (streams_.capacity() < static_cast<std::size_t>(count) + streams_.size())
    streams_.reserve(static_cast<std::size_t>(count) + streams_.size() + 4);
  while (idleCount() < count) {
    Entry* e = build();
    // Without a usable look the idle count would never rise, so the loop has to end here.
    if (!e) return;
    e->stream->preparePools();
    world().park(e->root.get());
  }
  for (const Entry& e : streams_)
    if (e.stream) {
      // One stream prepares the routines for all of them, so the first one found is enough.
      e.stream->prepareRoutines(count);
      break;
    }
}

PourParticle* PourStreamPool::take(engine::Vec3 at) {
  dropGone();
  for (Entry& e : streams_) {
    if (e.busy || e.look != lookSerial_) continue;
    e.busy = true;
    engine::GameObject* root = e.root.get();
    // Reset comes before unpark, so the stream does not become active with the last pour's
    // colours.
    e.stream->reset();
    root->transform().setLocalPosition(at);
    renewSerials(*root);
    world().unpark(root);
    return e.stream.get();
  }
  Entry* e = build();
  if (!e) return nullptr;
  e->busy = true;
  e->root->transform().setLocalPosition(at);
  return e->stream.get();
}

void PourStreamPool::giveBack(PourParticle& stream) {
  for (auto it = streams_.begin(); it != streams_.end(); ++it) {
    if (it->stream.get() != &stream) continue;
    // The look changed while this stream was pouring, so it is destroyed instead of parked.
    if (it->look != lookSerial_ || !it->root) {
      if (it->root) world().destroy(it->root.get());
      streams_.erase(it);
      return;
    }
    it->busy = false;
    world().park(it->root.get());
    return;
  }
  // Not one of ours (any more): it goes as a stream without a pool does.
  world().destroy(&stream.gameObject());
}

int PourStreamPool::idleCount() const {
  int n = 0;
  for (const Entry& e : streams_)
    if (!e.busy && e.look == lookSerial_ && e.root && e.stream) ++n;
  return n;
}

}  // namespace game
