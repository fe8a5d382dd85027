#pragma once
// The driver's commands as a table: each row is a command's name, the fields it reads (as README's
// driver table lists them), one line of help and the function that carries it out. The rows live in
// groups beside what they drive (driver_input.cpp, driver_store.cpp, driver_services.cpp,
// driver_boards.cpp, driver_commands.cpp); driverCommands() is every group in one list, which the
// driver looks names up in, `--help` prints and a test holds README's table against.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {
class GameController;
class LevelBoardUI;
class ShopUI;
}  // namespace game

namespace engine {
class World;
}

namespace app {

class Driver;

struct DriverCommand {
  std::string_view name;
  std::string_view fields;  // README's "fields" cell, word for word (empty: the command reads none)
  std::string_view help;    // one line for --help
  nlohmann::ordered_json (*run)(Driver& driver, const nlohmann::ordered_json& cmd);
};

// Every command, group by group; names are unique.
std::span<const DriverCommand> driverCommands();
// The row named `name`, or null.
const DriverCommand* findDriverCommand(std::string_view name);
// The driver part of --help: every command with its fields and help line.
std::string driverCommandsHelp();

// The groups driverCommands() joins.
std::span<const DriverCommand> inputCommands();
std::span<const DriverCommand> storeCommands();
std::span<const DriverCommand> serviceCommands();
std::span<const DriverCommand> boardCommands();
std::span<const DriverCommand> reportCommands();

// A refused command: the reply is {"ok": false, "error": what()}.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline nlohmann::ordered_json ok() { return nlohmann::ordered_json{{"ok", true}}; }

// Field readers: each throws CommandError naming the field when it is missing or of the wrong kind.
const nlohmann::ordered_json& need(const nlohmann::ordered_json& cmd, const char* key);
int64_t needInt(const nlohmann::ordered_json& cmd, const char* key);
std::string needText(const nlohmann::ordered_json& cmd, const char* key);
// The number at `key`, or `def` when it is left out.
double optNumber(const nlohmann::ordered_json& cmd, const char* key, double def);

// The level's controller while a level is loaded, or null.
game::GameController* controller();
// The shop's component while its panel is shown, or null.
const game::ShopUI* openShop(engine::World& w);
// The board that is open (the fever or the mystery board), or null.
game::LevelBoardUI* openBoard(engine::World& w);

}  // namespace app
