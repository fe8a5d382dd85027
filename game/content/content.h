#pragma once
// The authored content as one loaded whole.
#include <deque>

#include "game/board/catalogues.h"
#include "services/ad_settings.h"

namespace game {

// Owner of every authored record and of the three catalogues. Records keep their addresses for
// the Content's lifetime, so the catalogues and anything else may hold plain pointers to them.
class Content {
 public:
  Content() = default;
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;
  Content(Content&&) = delete;
  Content& operator=(Content&&) = delete;

  // Stores the record and appends it to the palette / item catalogue, in call order.
  const ColorData* addColor(ColorData color);
  const ItemData* addItem(ItemData item);
  // Stores a level record without listing it; put the returned pointer in whichever lists use it.
  const LevelData* addLevel(LevelData level);

  ColorDatabase& colorDatabase() { return colors_; }
  const ColorDatabase& colorDatabase() const { return colors_; }
  ItemDatabase& itemDatabase() { return items_; }
  const ItemDatabase& itemDatabase() const { return items_; }
  LevelDatabase& levelDatabase() { return levels_; }
  const LevelDatabase& levelDatabase() const { return levels_; }

  // The ad settings (ads.json).
  services::AdSettings adSettings;

 private:
  std::deque<ColorData> colorStore_;
  std::deque<ItemData> itemStore_;
  std::deque<LevelData> levelStore_;
  ColorDatabase colors_;
  ItemDatabase items_;
  LevelDatabase levels_;
};

}  // namespace game
