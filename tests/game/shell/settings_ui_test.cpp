/*
 * Drives the settings component in a bare world and checks where a switch ends up: in the toggle,
 * the player record, the global volume and the saved text. On enabling, the record decides and the
 * toggles follow; after that the toggles write to the record. Changes stay in memory until the
 * component is disabled or the panel closed, so the tests look in the preference store only around
 * those moments. Some tests wire the objects by hand, others take the finished panel from
 * buildSettingsPanel and work it with clicks and pointer events. Record values meant for the first
 * enabling must be set before the objects are built.
 */
#include "game/shell/settings_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/settings_panel.h"
#include "shell_fixture.h"

namespace game::testing_shell {
namespace {

using Kind = engine::SoundRequest::Kind;

class SettingsUITest : public ShellTest {
 protected:
  // The settings component on an active holder, its toggles in a hidden child panel, all wired before
  // the creation hooks run (as a scene builds it).
  SettingsUI* build(bool musicToggleOn = true, bool sfxToggleOn = true) {
    world().instantiate([&](engine::World& w, engine::GameObject*) {
      engine::GameObject* holder = w.createObject("Settings");
      animator = holder->addComponent<engine::Animator>();
      settings = holder->addComponent<SettingsUI>();
      settings->panel = w.createObject("SettingsPanel", holder);
      settings->toggleMusic = w.createObject("MusicToggle", settings->panel)->addComponent<engine::Toggle>();
      settings->toggleSFX = w.createObject("SFXToggle", settings->panel)->addComponent<engine::Toggle>();
      // Setting the toggles silently keeps the preparation out of the sound journal, so whatever
      // volumeRequests finds comes from the component.
      settings->toggleMusic->setIsOnWithoutNotify(musicToggleOn);
      settings->toggleSFX->setIsOnWithoutNotify(sfxToggleOn);
      // Only the child is hidden. The component sits on the active holder, so it is enabled and
      // listening while its toggles are out of sight.
      settings->panel->setActive(false);
      return holder;
    });
    return settings;
  }
  // Reduces the sound journal to its volume changes, oldest first, so that tests can compare whole
  // lists without clips getting in the way.
  std::vector<std::pair<Kind, float>> volumeRequests() const {
    std::vector<std::pair<Kind, float>> out;
    for (const auto& r : sound_.journal())
      if (r.kind == Kind::MusicVolume || r.kind == Kind::EffectsVolume) out.emplace_back(r.kind, r.volume);
    return out;
  }
  SettingsUI* settings = nullptr;
  engine::Animator* animator = nullptr;
};

// One row of the enabling test: the stored switches, the toggles' state beforehand, and the exact
// requests expected, in order.
struct EnableCase {
  const char* name;
  bool music, sfx;              // in the record
  bool musicToggle, sfxToggle;  // the toggles before enabling
  std::vector<std::pair<Kind, float>> sent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnableCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture, so the cases share build and the helpers with the
// plain tests.
class SettingsEnableTest : public SettingsUITest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(SettingsEnableTest, SendsOnlyTheSwitchesThatChangeAToggle) {
  const EnableCase& c = GetParam();
  // The record is filled before build because the component reads it in the creation hooks that
  // build sets off.
  record().enableMusic = c.music;
  record().enableSFX = c.sfx;
  build(c.musicToggle, c.sfxToggle);
  frames(2);  // the first start refreshes again: no further requests
  EXPECT_EQ(volumeRequests(), c.sent);
  EXPECT_EQ(settings->toggleMusic->isOn(), c.music);
  EXPECT_EQ(settings->toggleSFX->isOn(), c.sfx);
  EXPECT_EQ(record().enableMusic, c.music);
  EXPECT_EQ(record().enableSFX, c.sfx);
}

// A request depends on the toggle changing, not on the switch being off. With music off in the
// record and its toggle on, the toggle flips and volume 0 is sent once; with both switches off and
// both toggles already off, nothing flips and nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsEnableTest,
    ::testing::Values(EnableCase{"BothOnTogglesOn", true, true, true, true, {}},
                      EnableCase{"MusicOff", false, true, true, true, {{Kind::MusicVolume, 0.0f}}},
                      EnableCase{"EffectsOff", true, false, true, true, {{Kind::EffectsVolume, 0.0f}}},
                      EnableCase{"BothOff", false, false, true, true,
                                 {{Kind::MusicVolume, 0.0f}, {Kind::EffectsVolume, 0.0f}}},
                      EnableCase{"MusicOnItsToggleOff", true, true, false, true, {{Kind::MusicVolume, 1.0f}}},
                      EnableCase{"BothOffTogglesOff", false, false, false, false, {}}),
    [](const ::testing::TestParamInfo<EnableCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsUITest, TogglesStoreTheSwitchAndSetTheGlobalVolume) {
  build();
  frames(1);
  settings->toggleMusic->setIsOn(false);
  EXPECT_FALSE(record().enableMusic);
  EXPECT_EQ(sound_.musicVolume(), 0.0f);
  settings->toggleSFX->setIsOn(false);
  EXPECT_FALSE(record().enableSFX);
  EXPECT_EQ(sound_.effectsVolume(), 0.0f);
  settings->toggleMusic->setIsOn(true);
  EXPECT_TRUE(record().enableMusic);
  EXPECT_EQ(sound_.musicVolume(), 1.0f);
  settings->toggleMusic->setIsOn(true);  // no change: no request
  settings->toggleSFX->setIsOn(false);
  // The three are music to 0, effects to 0 and music to 1. The last two calls set values the
  // toggles already had, and the start added none because toggles and record agreed.
  EXPECT_EQ(volumeRequests().size(), 3u);
}

TEST_F(SettingsUITest, DisablingRemovesTheListenersAndSavesAndEnablingAttachesThemOnce) {
  build();
  frames(1);
  EXPECT_EQ(settings->toggleMusic->listenerCount(), 1u);
  settings->toggleMusic->setIsOn(false);  // music off, in memory only
  EXPECT_EQ(store_->getString("PlayerData").find("\"enableMusic\":false"), std::string::npos);

  // Deactivating the holder disables the component on it, which both detaches the listeners and
  // writes the record to the store.
  settings->gameObject().setActive(false);
  EXPECT_EQ(settings->toggleMusic->listenerCount(), 0u);
  EXPECT_EQ(settings->toggleSFX->listenerCount(), 0u);
  EXPECT_NE(store_->getString("PlayerData").find("\"enableMusic\":false"), std::string::npos);
  const std::size_t sent = volumeRequests().size();
  // Leaves the toggle off while the record still says on, the mismatch that enabling has to
  // resolve below.
  settings->toggleSFX->setIsOn(false);  // nobody listens
  EXPECT_TRUE(record().enableSFX);
  EXPECT_EQ(volumeRequests().size(), sent);

  // Enabled again: one listener each, and the toggles brought back to the record.
  settings->gameObject().setActive(true);
  EXPECT_EQ(settings->toggleMusic->listenerCount(), 1u);
  EXPECT_EQ(settings->toggleSFX->listenerCount(), 1u);
  EXPECT_TRUE(settings->toggleSFX->isOn());
  // The record wins: the toggle goes from off back to on, and that change sends effects volume 1.
  EXPECT_EQ(volumeRequests().back(), std::make_pair(Kind::EffectsVolume, 1.0f));
}

TEST_F(SettingsUITest, PanelOpensAtOnceAndClosesAfterAQuarterSecondWithoutSounds) {
  build();
  frames(1);
  EXPECT_EQ(settings->anim, animator);
  settings->openPanel();
  EXPECT_TRUE(settings->panel->activeSelf());
  EXPECT_EQ(triggers(*animator), std::vector<std::string>{"Open"});
  // The click turns music off in the record only; the store is checked after closePanel, which
  // does the saving.
  settings->toggleMusic->click();
  settings->closePanel();
  // The helper looks for Open and then Close whatever the order they were set in, so this shows
  // that both were set, not which came first.
  EXPECT_EQ(triggers(*animator), (std::vector<std::string>{"Open", "Close"}));
  EXPECT_NE(store_->getString("PlayerData").find("\"enableMusic\":false"), std::string::npos);
  // Four steps of 0.05 s make 0.2 s, short of the quarter second; two more make 0.3 s and pass it.
  frames(4, 0.05);
  EXPECT_TRUE(settings->panel->activeSelf());
  frames(2, 0.05);
  EXPECT_FALSE(settings->panel->activeSelf());
  EXPECT_TRUE(effects().empty());
  // Closing hides only the panel: the switches keep working with the next level's scene.
  EXPECT_EQ(settings->toggleMusic->listenerCount(), 1u);
}

TEST_F(SettingsUITest, TheColourSymbolsSwitchShowsTheStoredChoiceAndClosingThePanelStoresANewOne) {
  // Both stored values are tried, so a toggle that ignored the record and kept a fixed starting
  // state would fail one of the rounds.
  for (const bool stored : {false, true}) {
    record().enableSymbols = stored;
    SettingsPanelParts parts;
    world().instantiate([&](engine::World& w, engine::GameObject*) {
      engine::GameObject* canvas = w.createObject("Canvas");
      canvas->addComponent<engine::RectTransform>();
      canvas->addComponent<engine::Canvas>();
      parts = buildSettingsPanel(w, canvas);
      return canvas;
    });
    frames(1);
    ASSERT_NE(parts.symbols, nullptr);
    EXPECT_EQ(parts.symbols->gameObject().name(), "SymbolsToggle");
    EXPECT_EQ(parts.symbols->isOn(), stored);
    parts.openButton->click();
    EXPECT_TRUE(parts.symbols->click());
    EXPECT_EQ(record().enableSymbols, !stored);
    parts.closeButton->click();
    // Parsing the saved text, instead of reading the record again, proves that closing the panel
    // wrote the new choice to the store.
    EXPECT_EQ(UserData::FromJSonString(store_->getString("PlayerData")).enableSymbols, !stored) << "stored " << stored;
    world().destroy(parts.openButton->gameObject().parent());  // the canvas, for the next round
    frames(1);
  }
}

TEST_F(SettingsUITest, ShopButtonLogsShopView) {
  build();
  settings->LogEventOpenShop();
  ASSERT_EQ(analytics_.events().size(), 1u);
  EXPECT_EQ(analytics_.events()[0].name, "Shop_View");
  EXPECT_TRUE(analytics_.events()[0].params.empty());
}

TEST_F(SettingsUITest, BuiltPanelAppliesStoredSwitchesAndItsButtonsWork) {
  // Set before the panel is built, so that its first enabling finds one switch differing from its
  // toggle and sends a single request.
  record().enableSFX = false;
  SettingsPanelParts parts;
  world().instantiate([&](engine::World& w, engine::GameObject*) {
    engine::GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    parts = buildSettingsPanel(w, canvas);
    return canvas;
  });
  frames(1);
  EXPECT_EQ(volumeRequests(), (std::vector<std::pair<Kind, float>>{{Kind::EffectsVolume, 0.0f}}));
  engine::GameObject* panel = parts.settings->panel;
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_NE(parts.settings->anim, nullptr);
  EXPECT_TRUE(parts.openButton->click());
  EXPECT_TRUE(panel->activeSelf());
  // The built animator has states to read, so the test checks the state reached instead of the
  // triggers left set, as it does for the hand-made one.
  EXPECT_EQ(parts.settings->anim->currentState(), "Open");
  EXPECT_TRUE(parts.music->click());
  EXPECT_FALSE(record().enableMusic);
  EXPECT_TRUE(parts.shopButton->click());
  EXPECT_EQ(analytics_.events().back().name, "Shop_View");
  EXPECT_TRUE(parts.closeButton->click());
  EXPECT_EQ(parts.settings->anim->currentState(), "Close");
  // Twenty steps of 1/60 s make about 0.33 s, enough for the delayed hiding.
  frames(20);
  EXPECT_FALSE(panel->activeSelf());

  // A real tap on the settings button, near the top right of a 1080 x 1920 screen: the click sound on
  // the press, the panel on the release.
  world().input().queuePointer({engine::PointerEvent::Type::Down, {930, 110}, 0});
  // Queued pointer events take effect in a step, so press and release get a frame each to be
  // checked apart. The single clip also shows that the click() calls above played nothing, and
  // that effects are still requested while their switch is off; only the volume is 0.
  frames(1);
  EXPECT_EQ(effects(), std::vector<std::string>{"sounds/button.ogg"});
  EXPECT_FALSE(panel->activeSelf());
  world().input().queuePointer({engine::PointerEvent::Type::Up, {930, 110}, 0});
  frames(1);
  EXPECT_TRUE(panel->activeSelf());
  // And on the music toggle in the upper half of the dialog (470 units above the centre).
  const bool musicBefore = parts.music->isOn();
  // The centre of the screen is at 540, 960, and 470 units above it is y = 490, counted from the
  // top. Press and release are queued together and handled in one step; the press adds the second
  // button sound.
  world().input().queuePointer({engine::PointerEvent::Type::Down, {540, 490}, 0});
  world().input().queuePointer({engine::PointerEvent::Type::Up, {540, 490}, 0});
  frames(1);
  EXPECT_NE(parts.music->isOn(), musicBefore);
  EXPECT_EQ(effects().size(), 2u);
}

}  // namespace
}  // namespace game::testing_shell
