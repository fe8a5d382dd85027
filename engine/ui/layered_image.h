#pragma once
// An image built from a few layers of one picture sheet, drawn in order inside its RectTransform's
// rectangle: one drawable where several image objects would otherwise be needed (a miniature tube's
// glass, its liquid bands and its highlight).
//
// The layers' shapes are shared by every image made from one template (a `Shape` list); what each
// image owns is only, per layer, whether it shows and its tint. A shape names the part of the sheet
// that would cover the whole rectangle (`picture`, in texture fractions, origin top left) and the part
// of the rectangle the layer shows (`area`, fractions from the lower-left corner): a band of a
// rectangle shows the band of the picture, so four bands of one liquid picture stack into its outline.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/ui/ui_quads.h"

namespace engine {

class Texture;

struct ImageLayer {
  Color color{1, 1, 1, 1};
  bool enabled = true;
};

class LayeredImage : public Drawable {
 public:
  static constexpr std::size_t kMaxLayers = 6;
  struct Shape {
    Rect picture{0, 0, 1, 1};
    Rect area{0, 0, 1, 1};
  };

  LayeredImage() { sortingOrder = 900; }

  std::shared_ptr<Texture> sheet;                       // null: plain colour
  std::shared_ptr<const std::vector<Shape>> shapes;     // at most kMaxLayers are drawn
  std::array<ImageLayer, kMaxLayers> layers{};          // one per shape, in drawing order

  ImageLayer* layer(std::size_t i) { return i < layerCount() ? &layers[i] : nullptr; }
  std::size_t layerCount() const { return shapes ? std::min(shapes->size(), kMaxLayers) : 0; }

  const Texture* drawTexture() const override;
  void writeQuads(QuadSink& out, float alpha) const override;

 protected:
  void onLinksRefreshed() override { links_.refresh(*this); }

 private:
  mutable UiLinks links_;
};

}  // namespace engine
