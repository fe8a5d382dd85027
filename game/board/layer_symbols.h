#pragma once
// The colour symbols of one tube: a quad the size of the liquid's, drawn just over it inside the same
// mask with shaders/liquid_symbols, which puts each layer's symbol on the layer and nowhere else (a
// symbol is cut off at its layer's edges and at the level, so none shows outside the liquid).
//
// Every frame it is drawn it reads the level ("_FillAmount") and the level multiplier ("_SARM") from
// the liquid's material and places each symbol on what the liquid shows at that moment: level in the
// world however the tube tilts, smaller on a layer that is partly poured in or out. The tube says which
// symbol each layer slot shows (setLayer). Nothing is worked out again while the tube stands still, and
// nothing is allocated once it has been drawn.
#include <array>

#include "engine/render/sprite_renderer.h"
#include "game/board/colour_symbols.h"

namespace game {

class LayerSymbols : public engine::SpriteRenderer {
 public:
  static constexpr const char* kShader = "shaders/liquid_symbols";

  // Whether the player has colour symbols on: the settings set it from the player record (at every
  // level start and when the switch is pressed), and every tube shows or hides its symbols by it.
  static bool switchedOn() { return switchedOn_; }
  static void setSwitchedOn(bool on) { switchedOn_ = on; }

  // The liquid it writes on (same sprite, same place).
  const engine::SpriteRenderer* liquid = nullptr;

  // Slot 0..3 (bottom first) shows symbol `index` of symbols::kNames in `ink`; -1: none.
  void setLayer(int slot, int index, symbols::Ink ink);
  int symbol(int slot) const { return slot >= 0 && slot < 4 ? index_[static_cast<std::size_t>(slot)] : -1; }
  // Where each slot's symbol was placed when last drawn (radius 0: none drawn).
  const std::array<symbols::Placement, 4>& placements() const { return placed_; }
  // What the last drawing stood on: the liquid's level and multiplier, the quad's axes, its centre and
  // height in the world.
  struct Drawn {
    float fill = 0, sarm = 1;
    symbols::QuadAxes quad{};
    engine::Vec2 centre{};
    float height = 0;
  };
  const Drawn& drawn() const { return drawn_; }

  void onEnable() override;
  void writeQuads(engine::QuadSink& out, float alpha) const override;

 private:
  void prepareMaterial();
  static inline bool switchedOn_ = false;
  std::array<int, 4> index_{-1, -1, -1, -1};
  std::array<float, 4> code_{};  // the shader's: shape number (1..), negative for the dark ink; 0 none
  // What the placements were worked out from.
  struct Inputs {
    float fill = -1, sarm = 0, pixel = 0;
    symbols::QuadAxes quad{};
    std::array<float, 4> code{};
    bool operator==(const Inputs&) const = default;
  };
  mutable Inputs last_;
  mutable std::array<symbols::Placement, 4> placed_{};
  mutable Drawn drawn_;
};

}  // namespace game
