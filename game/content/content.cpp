/*
 * Stores authored records in deques, whose growth at the end never moves existing elements, so the
 * pointers returned here and listed in the catalogues stay valid.
 */
#include "game/content/content.h"

#include <utility>

namespace game {

const ColorData* Content::addColor(ColorData color) {
  const ColorData* stored = &colorStore_.emplace_back(std::move(color));
  colors_.colorDatas.push_back(stored);
  return stored;
}

const ItemData* Content::addItem(ItemData item) {
  const ItemData* stored = &itemStore_.emplace_back(std::move(item));
  items_.itemDatas.push_back(stored);
  return stored;
}

const LevelData* Content::addLevel(LevelData level) {
  return &levelStore_.emplace_back(std::move(level));
}

}  // namespace game
