#pragma once
// The authored catalogues: the colour palette, the shop items and the level lists of every mode.
// Records are plain data. The asset records (ColorData, ItemData, LevelData) each exist once, owned
// by a Content (game/content/content.h), and are referenced (never copied) by the lists that hold
// them, for the whole run.
// TubeData, ChallengeLevel, LuckyChallengeLevel and SpecialTube are values embedded in their owner.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace game {

struct ColorData {
  std::int32_t id = 0;
  engine::Color color;
  std::string name;  // for tools and error messages; never shown in play
  // The shape drawn on its layers while colour symbols are on (its place in symbols::kNames).
  std::int32_t symbol = -1;
};

struct ColorDatabase {
  std::vector<const ColorData*> colorDatas;

  // First record of colorDatas (in list order) whose id equals `id`, or nullptr. A duplicated id
  // shadows later entries.
  const ColorData* getColorById(std::int32_t id) const;
};

enum class ItemType : std::int32_t { Tube = 0, Background = 1, PourEffect = 2 };

// Images, shaders and effect templates are named by content-relative path or template name; the
// renderer resolves them.
struct ItemData {
  std::int32_t id = 0;
  ItemType itemType = ItemType::Tube;
  std::string sprite;         // shop icon; tube outline for Tube, background image for Background
  std::string icon;           // optional: the shop shows this instead of `sprite` (a skin filled with liquid)
  std::int32_t price = 0;     // 0 free, > 0 gold, < 0 unlocked by a rewarded advertisement
  std::string shader;         // Tube: liquid fill shader
  std::string pourParticle;   // Tube, PourEffect: pour-stream template (a pour effect without one: each skin its own)
  bool useWave = false;       // Tube: receiving tube shows the surface wave
  std::string waveShader;     // Tube: surface-wave shader
  std::string name;           // for tools and error messages
};

struct ItemDatabase {
  std::vector<const ItemData*> itemDatas;

  // First record of itemDatas whose id equals `id`, or nullptr.
  const ItemData* getItemById(std::int32_t id) const;
};

// Initial content of one tube, bottom layer first. More than four entries: the tube takes the
// first four. No entries: an empty tube.
struct TubeData {
  std::vector<const ColorData*> colorDatas;
};

// The most tubes a board lays out: a level's filled and empty tubes together, and the most empty
// tubes the extra-tube booster adds on top of them.
inline constexpr std::int32_t kMaxBoardTubes = 16;
inline constexpr std::int32_t kMaxExtraTubes = 5;

struct LevelData {
  std::vector<TubeData> tubeDatas;     // the filled tubes, in slot order
  std::int32_t empetyTubeCount = 0;    // empty tubes placed after the filled ones
  std::int32_t tubeToComplete = 0;     // completions that win; <= 0: one per tubeDatas entry
};

struct ChallengeLevel {
  const LevelData* levelData = nullptr;
  std::int32_t requiredLevel = 0;  // card locked while the player's bestLevel is below this
};

struct LuckyChallengeLevel {
  const LevelData* levelData = nullptr;
  std::int32_t requiredLevel = 0;
};

struct SpecialTube {
  std::string sprite;
  float timeBoost = 0.0f;
  float extraScore = 0.0f;
};

struct LevelDatabase {
  // Only its count is read (the last-level test); the game's own content holds null records here
  // (see loadContent's MainList::CountOnly).
  std::vector<const LevelData*> levels;
  std::vector<ChallengeLevel> challengeLevels;
  std::vector<const LevelData*> dailyLevels;
  std::vector<LuckyChallengeLevel> luckyChallengeLevels;  // the main progression
};

}  // namespace game
