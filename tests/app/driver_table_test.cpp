// The driver's command table against what it tells people: README's driver table and --help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver_command.h"
#include "app/options.h"

namespace {

// A Markdown table row's cells, trimmed; a '|' inside backticks belongs to its cell.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  bool code = false;
  // Starts at 1 to step over the row's leading bar. A cell is stored only when its closing bar is
  // met, so "| a | b |" gives "a" and "b", and text after the last bar is dropped.
  for (std::size_t i = 1; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '`') code = !code;
    if (c == '|' && !code) {
      // A cell of spaces alone, or an empty one, leaves b at npos and is kept as "", so the later
      // columns hold their positions.
      const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return out;
}

// README's driver table: command name to its "fields" cell, in the order listed.
std::vector<std::pair<std::string, std::string>> readmeDriverTable() {
  std::ifstream in(std::filesystem::path(COLORPOUR_TEST_CONTENT).parent_path() / "README.md");
  EXPECT_TRUE(in) << "README.md not found";
  std::vector<std::pair<std::string, std::string>> rows;
  bool inSection = false, header = false;
  for (std::string line; std::getline(in, line);) {
    // Each "## " heading sets the flag anew, so the next one ends the section; a "### " heading
    // does not match and leaves it as it was.
    if (line.rfind("## ", 0) == 0) inSection = line == "## The automation driver";
    if (!inSection) continue;
    if (line.rfind("|", 0) != 0) {
      if (header) break;  // the table's end: later tables of the section list other things
      continue;
    }
    const std::vector<std::string> c = cells(line);
    if (!header) {
      // Until the header row matches, other tables in the section are passed over row by row.
      header = c.size() == 3 && c[0] == "`\"cmd\"`" && c[1] == "fields";
      continue;
    }
    // The size check leaves at least one character between the backticks for the substr below.
    if (c.size() != 3 || c[0].size() < 3 || c[0].front() != '`' || c[0].back() != '`') continue;  // the rule row
    rows.emplace_back(c[0].substr(1, c[0].size() - 2), c[1]);
  }
  EXPECT_TRUE(header) << "README's driver table has no | `\"cmd\"` | fields | does | header";
  return rows;
}

TEST(DriverTable, ReadmeListsEveryCommandWithTheFieldsItReads) {
  const auto readme = readmeDriverTable();
  ASSERT_FALSE(readme.empty());
  std::map<std::string, std::string> listed;
  for (const auto& [name, fields] : readme) EXPECT_TRUE(listed.emplace(name, fields).second) << "README lists " << name << " twice";
  std::set<std::string> known;
  for (const app::DriverCommand& c : app::driverCommands()) {
    known.insert(std::string(c.name));
    const auto it = listed.find(std::string(c.name));
    // Reported without stopping, so one run names every missing row; the continue keeps the end
    // iterator from being read below.
    if (it == listed.end()) {
      ADD_FAILURE() << "README's driver table has no row for " << c.name;
      continue;
    }
    // The cell is compared as written, backticks and inner spacing included.
    EXPECT_EQ(it->second, c.fields) << c.name;
  }
  for (const auto& [name, fields] : readme) EXPECT_TRUE(known.count(name)) << "README lists " << name << ", which the driver does not know";
}

TEST(DriverTable, NamesAreUniqueAndEveryOneIsFoundHelpedAndRun) {
  std::set<std::string_view> names;
  const std::string help = app::helpText();
  for (const app::DriverCommand& c : app::driverCommands()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " is in the table twice";
    // Compares addresses: the lookup must return the table's own entry, not an equal copy.
    EXPECT_EQ(app::findDriverCommand(c.name), &c) << c.name;
    EXPECT_FALSE(c.help.empty()) << c.name;
    EXPECT_NE(c.run, nullptr) << c.name;
    // The text after the name ends the match, so a longer name that merely begins with this one
    // does not count.
    EXPECT_NE(help.find("\n  " + std::string(c.name) + (c.fields.empty() ? "\n" : "  ")), std::string::npos)
        << "--help does not list " << c.name;
  }
  // Lookup is case-sensitive, and an empty name finds nothing.
  EXPECT_EQ(app::findDriverCommand("Frames"), nullptr);
  EXPECT_EQ(app::findDriverCommand(""), nullptr);
}

}  // namespace
