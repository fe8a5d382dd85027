/*
 * Stores authored records and finds them by id with a linear scan that skips null entries, so the
 * first match in list order wins.
 */
#include "game/board/catalogues.h"

#include <utility>

namespace game {

const ColorData* ColorDatabase::getColorById(std::int32_t id) const {
  for (const ColorData* c : colorDatas) {
    if (c != nullptr && c->id == id) return c;
  }
  return nullptr;
}

const ItemData* ItemDatabase::getItemById(std::int32_t id) const {
  for (const ItemData* item : itemDatas) {
    if (item != nullptr && item->id == id) return item;
  }
  return nullptr;
}

const ColorData* Content::addColor(ColorData color) {
  // A deque does not move its elements when it grows at the end, so pointers handed out earlier
  // stay valid.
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
