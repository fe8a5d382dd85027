/*
 * Finds palette colours and shop items by id, scanning each list from the front and stepping over
 * null entries.
 */
#include "game/board/catalogues.h"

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

}  // namespace game
