#pragma once
// What the shop changes (gold spent or earned, items owned, the equipped choice) is worth real money
// or a watched ad: it goes into the store and onto the disk at once.
namespace game {
void saveToDisk();
}
