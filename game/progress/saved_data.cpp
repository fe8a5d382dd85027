/*
 * Maps ownedItems to and from one JSON field of the same name.
 */
#include "game/progress/saved_data.h"

namespace game {

void SavedData::toJson(nlohmann::ordered_json& out) const { out["ownedItems"] = ownedItems; }

void SavedData::fromJson(const nlohmann::json& in) { readField(in, "ownedItems", ownedItems); }

}  // namespace game
