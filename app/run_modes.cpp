#include "app/run_modes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <future>
#include <memory>
#include <ostream>
#include <vector>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#endif

#include "app/driver.h"
#include "app/window_place.h"
#include "engine/core/log.h"
#include "engine/platform/openal_sound_player.h"
#include "engine/platform/private_files.h"
#include "engine/platform/silent_sound_player.h"
#include "engine/platform/web_page.h"
#include "engine/platform/window.h"
#include "engine/render/assets.h"
#include "engine/render/gl_backend.h"
#include "game/content/content_loader.h"
#include "game/board/templates.h"
#include "game/modes/board_editor.h"
#include "scenes/scenes.h"
#include "game/shell/service_settings.h"
#include "tools/content_proof.h"

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  std::vector<game::ContentError> errors;
  if (!game::loadServiceSettings(contentDir, errors)) {
    for (const auto& e : errors) err << e.toString() << '\n';
    err << "content check failed: " << errors.size() << (errors.size() == 1 ? " error" : " errors") << '\n';
    return 1;
  }
  // What the items name (images, shaders, stream templates) must exist; the proof then reports the
  // format errors of content that does not load, and judges the levels.
  game::scenes::registerTemplates();
  if (const std::unique_ptr<game::Content> content = game::loadContent(contentDir, errors)) {
    game::checkItemAssets(*content, contentDir, errors);
    game::checkItemEffects(*content, contentDir, errors, game::templateNames());
    if (!errors.empty()) {
      for (const game::ContentError& e : errors) err << e.toString() << '\n';
      err << "content check failed: " << errors.size() << (errors.size() == 1 ? " error" : " errors") << '\n';
      return 1;
    }
  }
  return tools::proveContentMain(contentDir, out, err);
}

int solve(const std::string& what, const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  return tools::solveMain(what, contentDir, out, err);
}

bool Offscreen::attach(GameApp& game, std::string& error) {
  if (surface) return true;
  surface = engine::OffscreenSurface::create(1080, 1920, &error);
  if (!surface) return false;
  game.setRenderBackend(std::make_unique<engine::GlBackend>());
  game.world().setScreenSize(surface->size());
  return true;
}

bool Offscreen::capture(GameApp& game, const std::string& file, std::string& error) {
  if (!attach(game, error)) return false;
  surface->bind();
  // What the screen shows: the last frame drawn into the surface, as a window would keep it. Only a
  // surface that has never been drawn into gets a frame drawn now.
  if (game.renderer().framesDrawn() == 0) {
    const auto hold = std::exchange(game.renderer().holdFrame, nullptr);
    game.renderer().draw(game.world());
    game.renderer().holdFrame = hold;
  }
  if (!game.renderer().saveScreenshot(file, &error)) return false;
  return true;
}

bool Offscreen::captureWithoutLetters(GameApp& game, const std::string& file, std::string& error) {
  if (!attach(game, error)) return false;
  surface->bind();
  auto drawNow = [&game] {
    const auto hold = std::exchange(game.renderer().holdFrame, nullptr);
    game.renderer().draw(game.world());
    game.renderer().holdFrame = hold;
  };
  engine::Text::showLetters(false);
  drawNow();
  const bool saved = game.renderer().saveScreenshot(file, &error);
  engine::Text::showLetters(true);
  drawNow();
  return saved;
}

Offscreen::~Offscreen() = default;

int screenshot(const AppConfig& config, const std::string& file, int frames, std::ostream& err) {
  std::string error;
  auto game = GameApp::create(config, error);
  if (!game) {
    err << error;
    return 1;
  }
  Offscreen offscreen;
  if (!offscreen.attach(*game, error)) {
    err << "colorpour: cannot render offscreen: " << error << "\n";
    return 1;
  }
  game->launch();
  for (int i = 0; i < frames; ++i) game->frame(1.0 / 60);
  if (!offscreen.capture(*game, file, error)) {
    err << "colorpour: " << error << "\n";
    return 1;
  }
  game->setRenderBackend(nullptr);
  return 0;
}

namespace {
volatile std::sig_atomic_t interrupted = 0;
[[maybe_unused]] void onInterrupt(int) { interrupted = 1; }
}  // namespace

void FrameTimes::shown(std::chrono::steady_clock::time_point when) {
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  if (count_++ == 0) {
    firstMs_ = ms(when - started_);
  } else {
    const double gap = ms(when - last_);
    gaps_.push_back(gap);
    if (gap > slowestMs_) {
      slowestMs_ = gap;
      slowestFrame_ = count_;
    }
  }
  last_ = when;
}

std::string FrameTimes::firstLine() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "first frame shown: %.1f ms after the start", firstMs_);
  return buf;
}

std::string FrameTimes::summary() const {
  if (gaps_.empty()) return "no frame shown after the first";
  std::vector<double> sorted = gaps_;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  char buf[160];
  std::snprintf(buf, sizeof buf, "frames 2 to %d: slowest %.1f ms (frame %d), median %.1f ms", count_, slowestMs_,
                slowestFrame_, sorted[sorted.size() / 2]);
  return buf;
}

WindowScript::WindowScript() = default;
WindowScript::~WindowScript() = default;

bool WindowScript::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the script " + file;
    return false;
  }
  for (std::string line; std::getline(in, line);) lines_.push_back(line);
  return true;
}

WindowScript::Step WindowScript::next(GameApp& game, std::ostream& err) {
  Step step;
  if (!driver_) driver_ = std::make_unique<Driver>(game);
  while (wait_ == 0 && next_ < lines_.size()) {
    const std::size_t number = ++next_;
    const std::string& line = lines_[number - 1];
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto cmd = nlohmann::ordered_json::parse(line, nullptr, false);
    const auto name = cmd.is_object() ? cmd.value("cmd", nlohmann::ordered_json()) : nlohmann::ordered_json();
    nlohmann::ordered_json reply;
    if (name == "frames") {
      const auto n = cmd.value("n", nlohmann::ordered_json(1));
      const auto dt = cmd.value("dt", nlohmann::ordered_json(1.0 / 60));
      if (!n.is_number_integer() || n.get<std::int64_t>() < 0 || n.get<std::int64_t>() > 10'000'000)
        reply = {{"ok", false}, {"error", "\"n\" must be from 0 to 10000000"}};
      else if (!dt.is_number() || !(dt.get<double>() >= 0) || dt.get<double>() > 10)
        reply = {{"ok", false}, {"error", "\"dt\" must be from 0 to 10 seconds"}};
      if (reply.is_null()) {
        wait_ = n.get<std::int64_t>();
        dt_ = dt.get<double>();
        continue;
      }
    } else if (name == "screenshot") {
      const auto path = cmd.value("path", nlohmann::ordered_json());
      if (path.is_string() && !path.get<std::string>().empty())
        step.screenshot = path.get<std::string>();
      else
        reply = {{"ok", false}, {"error", "\"path\" must be a text"}};
      if (reply.is_null()) continue;
    } else {
      reply = driver_->handle(line);
    }
    if (reply.value("ok", false) != true)
      err << "colorpour: script line " << number << ": " << reply.value("error", std::string("failed")) << "\n";
    if (driver_->quitRequested()) {
      step.quit = true;
      next_ = lines_.size();
    }
  }
  if (wait_ > 0) step.dt = dt_;
  return step;
}

bool DesktopLoop::frame(std::optional<double> fixedDt) {
  window.pollEvents();
  if (interrupted) window.requestClose();  // Ctrl+C or a polite kill: leave as the close button does
  if (window.shouldClose()) return false;
  const auto now = std::chrono::steady_clock::now();
  const double dt = fixedDt ? *fixedDt : std::chrono::duration<double>(now - last).count();
  last = now;
  game.world().setScreenSize(window.framebufferSize());
  game.frame(dt);
  present();
  return true;
}

void DesktopLoop::showWorkedOut() {
  game.renderer().draw(game.world());
  present();
}

void DesktopLoop::present() {
  swapped = game.renderer().drewLastFrame();
  if (!swapped) return;  // a held frame leaves the last one showing
  if (std::string why; !screenshot.empty() && !game.renderer().saveScreenshot(screenshot, &why))
    err << "colorpour: " << why << "\n";
  screenshot.clear();
  window.swapBuffers();
}

#ifdef __EMSCRIPTEN__
namespace {

// The game in the page: the page's animation frames call frame(); the page's events set the flags
// that frame() acts on at its start, so nothing changes in the middle of a game frame.
struct BrowserGame {
  std::unique_ptr<engine::Window> window;
  GameApp* game = nullptr;
  engine::GlBackend* backend = nullptr;  // owned by the game's renderer
  std::chrono::steady_clock::time_point last;
  bool contextLost = false;
  bool contextRestored = false;
  bool hidden = false;
  bool unfocused = false;
  bool paused = false;
  bool shownFirstFrame = false;

  void useNewBackend() {
    auto fresh = std::make_unique<engine::GlBackend>();
    backend = fresh.get();
    game->setRenderBackend(std::move(fresh));
    // The canvas keeps its picture until drawn again: a still screen is not drawn 60 times a second
    // (the world still steps every frame).
    game->renderer().skipUnchangedFrames = true;
    // The page has one thread: what a frame must first send to the GPU or compile (the start's, a new
    // scene's) is made over several short frames, the last picture staying up meanwhile.
    game->renderer().preparationBudgetMs = 6;
  }

  void frame() {
    window->pollEvents();
    if (contextRestored) {
      contextRestored = false;
      contextLost = false;
      useNewBackend();  // textures and shaders are made again from the loaded assets as they are drawn
    }
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    game->world().setScreenSize(engine::web::fitCanvas());
    game->world().setSafeInsets(engine::web::safeInsets());  // clear of a notch and the system bars
    // A finger's worth for every control: 44 CSS px on each side.
    game->world().setMinTouchTarget(static_cast<float>(44 * emscripten_get_device_pixel_ratio()));
    // A reload or a closed tab loses at most the last half second: the game's frame writes what changed
    // twice a second, and each save asks for the copy to the browser's storage.
    game->frame(dt);
    if (!contextLost && game->renderer().drewLastFrame()) {
      window->swapBuffers();
      if (!shownFirstFrame) {
        shownFirstFrame = true;
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });  // the page's loading overlay goes
      }
    }
  }

  // A page that lost focus or is hidden pauses (and saves); a hidden one also draws nothing.
  void updatePause() {
    const bool p = hidden || unfocused;
    if (p != paused) {
      paused = p;
      game->pause(p);
    }
  }
  void setUnfocused(bool u) {
    unfocused = u;
    updatePause();
  }
  void setHidden(bool h) {
    if (h == hidden) return;
    hidden = h;
    updatePause();
    if (h) {
      emscripten_pause_main_loop();
    } else {
      last = std::chrono::steady_clock::now();  // the time away is not game time
      emscripten_resume_main_loop();
    }
  }
};

BrowserGame browser;
AppConfig browserConfig;

}  // namespace

int playWindowed(GameApp& game, std::ostream& err) {
  std::string error;
  // The context is made at the canvas's own size: resizing its drawing buffer right after would
  // make it twice.
  engine::WindowSettings settings;
  if (const engine::Vec2 fitted = engine::web::fittedCanvasSize(); fitted.x > 0 && fitted.y > 0) {
    settings.width = static_cast<int>(fitted.x);
    settings.height = static_cast<int>(fitted.y);
  }
  browser.window = engine::Window::open(settings, &error);
  if (!browser.window) {
    err << "colorpour: cannot open the canvas: " << error << "\n";
    return 1;
  }
  browser.game = &game;
  browser.useNewBackend();
  engine::web::fitCanvas();
  // Keys come through the window; the pointer from the page's own mouse and touch events.
  browser.window->setInput(&game.world().input());
  browser.window->setPauseListener([](bool paused) { browser.setUnfocused(paused); });
  engine::web::install([] { return &browser.game->world().input(); },
                       {.onHidden = [](bool hidden) { browser.setHidden(hidden); },
                        .onContextLost =
                            [] {
                              // Nothing is drawn (or compiled) until the context is back.
                              browser.contextLost = true;
                              if (browser.backend) browser.backend->contextLost();
                              browser.backend = nullptr;
                              browser.game->setRenderBackend(std::make_unique<engine::NullBackend>());
                            },
                        .onContextRestored = [] { browser.contextRestored = true; },
                        .onFirstGesture =
                            [] {
                              // Inside the gesture's event, so the audio context starts running.
                              browser.game->takeOverSound(
                                  engine::createOpenALSoundPlayer(browser.game->config().contentDir));
                            }});
  // The start scene is built in a task of its own, after the canvas's context is made.
  emscripten_async_call(
      [](void*) {
        browser.game->launch();
        browser.last = std::chrono::steady_clock::now();
        emscripten_set_main_loop([] { browser.frame(); }, 0, false);
      },
      nullptr, 0);
  return 0;
}

// The automation driver in the page, for QA and browser tests: one command line in, its reply out
// (the same commands and replies as `--headless --driver`; "screenshot" is not available here).
extern "C" EMSCRIPTEN_KEEPALIVE const char* colorpour_driver(const char* line) {
  static std::string reply;
  if (!browser.game) return "{\"ok\":false,\"error\":\"the game has not started\"}";
  static Driver driver(*browser.game);
  reply = driver.handle(line).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  browser.window->setInput(&browser.game->world().input());  // a relaunch builds a new world
  return reply.c_str();
}

// Called by the page when it is hidden or left (pagehide): the game pauses and saves.
extern "C" EMSCRIPTEN_KEEPALIVE void colorpour_page_hidden(int hidden) {
  if (browser.game) browser.setHidden(hidden != 0);
}

// Called by the page's script once the stored files are in place.
extern "C" EMSCRIPTEN_KEEPALIVE void colorpour_storage_ready() {
  std::string error;
  // The page keeps the game alive after this returns.
  GameApp* game = GameApp::create(browserConfig, error).release();
  if (!game) {
    std::cerr << error;
    return;
  }
  // The editor's Share copies its code with the page's clipboard, where the browser allows it.
  game::BoardEditor::copyText = [](const std::string& text) {
    return EM_ASM_INT(
               {
                 if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
                 navigator.clipboard.writeText(UTF8ToString($0)).catch(function() {});
                 return 1;
               },
               text.c_str()) != 0;
  };
  // Every save is copied to the browser's storage, one copy at a time.
  engine::PreferenceStore::setSavedListener([] { engine::web::requestStorageSync(); });
  // The page has one thread: making the game and starting it (the canvas's context, the first scene)
  // are two tasks, so that the page answers input and paints between them.
  emscripten_async_call([](void* made) { playWindowed(*static_cast<GameApp*>(made), std::cerr); }, game, 0);
}

int startInBrowser(const AppConfig& config) {
  browserConfig = config;
  engine::makePrivateDirectories(config.dataDir);
  EM_ASM(
      {
        var dir = UTF8ToString($0);
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function(err) {
          if (err) console.warn('loading the saved game: ' + err);
          Module.ccall('colorpour_storage_ready', null, [], []);
        });
      },
      config.dataDir.c_str());
  return 0;
}
#else
int playWindowed(const AppConfig& config, std::ostream& err, const WindowedRun& run, std::ostream* out) {
  std::string error;
  WindowScript script;
  if (!run.script.empty() && !script.load(run.script, error)) {
    err << "colorpour: " << error << "\n";
    return 1;
  }
  // The window opens where it was left, as big as it was.
  engine::WindowSettings settings;
  std::string placeError;
  if (const auto place = loadWindowPlace(config.dataDir, &placeError)) {
    settings.width = place->width;
    settings.height = place->height;
    settings.hasPosition = true;
    settings.x = place->x;
    settings.y = place->y;
  } else if (!placeError.empty()) {
    err << "colorpour: " << placeError << "\n";
  }
  settings.shown = false;  // until the game is there to draw into it
  settings.windowClass = COLORPOUR_APP_ID;  // the desktop entry's StartupWMClass

  // What the first frame waits for goes on while the window opens (on this thread, as the windowing
  // system wants): the sound device opens on a thread of its own (and takes over once the first frame
  // is shown; music asked for before then starts with it), and the game is made on another: its
  // content loaded, the start scene built and its first frame worked out, for the size asked of the
  // window, so that the scene's images decode on background threads meanwhile. That frame is drawn as
  // soon as the window is up, unless the window came out another size (a scaled screen, a window
  // manager's choice): then a frame of that size comes first.
  struct OpenedSound {
    std::unique_ptr<engine::SoundPlayer> player;
    std::string error;
  };
  // What either thread throws is its own failure, told here as any other: never the program's end.
  std::future<OpenedSound> sound = std::async(std::launch::async, [dir = config.contentDir] {
    OpenedSound s;
    try {
      s.player = engine::OpenALSoundPlayer::open(dir, s.error);
    } catch (const std::exception& e) {
      s.player.reset();
      s.error = e.what();
    }
    return s;
  });
  struct MadeGame {
    std::unique_ptr<GameApp> game;
    std::string error;
    WindowScript::Step step;
    std::ostringstream scriptErr;
    std::chrono::steady_clock::time_point workedOut;
  };
  const engine::Vec2 asked{static_cast<float>(settings.width), static_cast<float>(settings.height)};
  std::future<MadeGame> making = std::async(std::launch::async, [&config, &script, asked] {
    MadeGame m;
    try {
      m.game = GameApp::create(config, m.error);
      if (!m.game) return m;
      engine::Assets::shared().setDecodeAhead(true);
      m.game->launch();
      m.step = script.next(*m.game, m.scriptErr);
      m.game->world().setScreenSize(asked);
      m.workedOut = std::chrono::steady_clock::now();
      m.game->frame(m.step.dt.value_or(0.0));
    } catch (const std::exception& e) {
      m.game.reset();
      m.error = std::string("colorpour: the game could not be started: ") + e.what() + "\n";
    }
    return m;
  });
  const bool display = engine::hasDisplay();
  std::unique_ptr<engine::Window> window = display ? engine::Window::open(settings, &error) : nullptr;
  MadeGame made = making.get();
  err << made.scriptErr.str();
  if (!made.game) {
    err << made.error;
    return 1;
  }
  if (!display) {
    err << "colorpour: no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable); run with --headless\n";
    return 1;
  }
  if (!window) {
    err << "colorpour: cannot open a window: " << error << "\n";
    return 1;
  }
  GameApp& game = *made.game;
  // The editor's Share copies its code to the desktop's clipboard.
  game::BoardEditor::copyText = [w = window.get()](const std::string& text) { return w->setClipboard(text); };
  struct ForgetClipboard {
    ~ForgetClipboard() { game::BoardEditor::copyText = nullptr; }
  } forgetClipboard;
  WindowScript::Step& step = made.step;
  const auto takeOverSound = [&game, &sound] {
    if (!sound.valid()) return;
    OpenedSound s = sound.get();
    if (!s.player) {
      engine::Log::info("Sound is off: " + s.error + "; the game plays silently");
      s.player = std::make_unique<engine::SilentSoundPlayer>();
    }
    game.takeOverSound(std::move(s.player));
  };
  window->show();
  game.setRenderBackend(std::make_unique<engine::GlBackend>());
  window->setInput(&game.world().input());
  window->setPauseListener([&game](bool paused) { game.pause(paused); });
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  DesktopLoop loop(*window, game, err);
  loop.last = made.workedOut;
  FrameTimes times(run.started);
  int shown = 0;
  // After each frame: false once the run is to end.
  const auto carryOn = [&] {
    if (!loop.swapped) return true;
    if (++shown == 1) takeOverSound();
    script.frameShown();
    if (run.timeFrames <= 0) return true;
    times.shown(std::chrono::steady_clock::now());
    if (out && times.count() == 1) *out << times.firstLine() << std::endl;
    return times.count() < run.timeFrames;
  };
  const auto takeStep = [&] {
    if (!step.screenshot.empty()) loop.screenshot = step.screenshot;
    if (step.quit) window->requestClose();
  };
  takeStep();
  bool going = true;
  if (window->framebufferSize() == asked)
    loop.showWorkedOut();
  else
    going = loop.frame(step.dt);
  while (going && carryOn()) {
    step = script.next(game, err);
    takeStep();
    going = loop.frame(step.dt);
  }
  if (out && run.timeFrames > 0) *out << times.summary() << std::endl;
  takeOverSound();  // when no frame was shown
  game.quit();
  const engine::Vec2 pos = window->position(), size = window->windowSize();
  if (!saveWindowPlace(game.config().dataDir, {static_cast<int>(pos.x), static_cast<int>(pos.y), static_cast<int>(size.x),
                                               static_cast<int>(size.y)},
                       &placeError))
    err << "colorpour: the window's place is not kept: " << placeError << "\n";
  game.setRenderBackend(nullptr);  // the GL backend goes before its context
  game.setSoundPlayer(nullptr);
  return 0;
}
#endif

}  // namespace app
