#pragma once
// The game's two scenes, built in code, and the templates they use. The level scene's own tuning (the
// bars' drawing order and edge) lives in level_scene.cpp, the tube template's in tube_template.cpp, the
// pour streams' in pour_streams.cpp; each panel's and the slot grid's beside its builder.
#include "engine/core/world.h"
#include "game/content/content.h"

namespace game::scenes {

inline constexpr int kStartScreen = 0;
inline constexpr int kLevel = 1;

// Registers both scenes with the world (and the templates); `content` must outlive the world's use
// of them.
void registerScenes(engine::World& world, const Content& content);
// Registers the effect templates that content names (the pour streams); safe to call again.
void registerTemplates();

// The catalogue access point and the scene holder every scene carries.
void addSceneBasics(engine::GameObject* root, const Content& content);

// The tube template: a tube object with its TubeController, hit area, pivots, covers and wave.
engine::GameObject* buildTube(engine::World& world, engine::GameObject* parent);
// The pour stream template.
engine::GameObject* buildPourStream(engine::World& world, engine::GameObject* parent);
// Registers the pour streams of the later skins ("pour_bubbles", "pour_glow", "pour_snow", "pour_petals").
void registerPourStreamLooks();

}  // namespace game::scenes
