#pragma once
// The board's pour streams, kept for reuse. A pour takes a stream, and a second after the pour stops
// (when a stream used to be destroyed) the stream comes back and is put aside (World::park) instead.
// A stream taken again is reset to exactly how its template built it. While a level loads the pool
// makes kReady streams of the equipped look, so starting a pour in play builds nothing; should more
// pour at once, it builds more and keeps them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "game/board/templates.h"

namespace game {

class PourParticle;

class PourStreamPool : public engine::Component {
 public:
  static constexpr int kReady = 6;

  // Streams are built by `look` (the template named `name`) from now on. Streams of another look go:
  // idle ones at once, busy ones when they come back. The same name again changes nothing.
  void setLook(std::string_view name, ObjectTemplate look);
  // Builds streams of the look until `count` are idle, their particle pools made.
  void prepare(int count);
  // A stream of the look as its template builds it, active, its root at world position `at`; null
  // when the pool has no look or the look builds no PourParticle.
  PourParticle* take(engine::Vec3 at);
  // Called by a stream taken from here when its pour is over.
  void giveBack(PourParticle& stream);

  int idleCount() const;
  int streamCount() const { return static_cast<int>(streams_.size()); }

 private:
  struct Entry {
    engine::Ref<engine::GameObject> root;
    engine::Ref<PourParticle> stream;
    std::uint32_t look = 0;
    bool busy = false;
  };
  Entry* build();
  void dropGone();

  std::string lookName_;
  ObjectTemplate look_;
  std::uint32_t lookSerial_ = 0;
  std::vector<Entry> streams_;
};

}  // namespace game
