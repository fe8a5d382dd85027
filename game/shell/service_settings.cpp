/*
 * Loads the analytics switches and the remote defaults from JSON, and holds one copy of the
 * settings for the whole process. A file that cannot be opened, parsed or taken as an object ends
 * the load at once; after that the checks run on, so one load reports the faults of several keys
 * together. Loading leaves the shared copy alone until setShared is called with the result.
 */
#include "game/shell/service_settings.h"

#include <fstream>
#include <sstream>

namespace game {
namespace {
ServiceSettings& sharedSettings() {
  // Built on first use, so it does not depend on the order in which other statics are initialised.
  static ServiceSettings s;
  return s;
}
}  // namespace

const ServiceSettings& ServiceSettings::shared() { return sharedSettings(); }
void ServiceSettings::setShared(const ServiceSettings& settings) { sharedSettings() = settings; }

std::optional<ServiceSettings> loadServiceSettings(const std::filesystem::path& contentDir,
                                                   std::vector<ContentError>& errors) {
  const std::string file = (contentDir / kServiceSettingsFile).string();
  // The list may already hold errors from elsewhere, so success means that it has not grown: 3
  // before and 3 after still returns the settings.
  const std::size_t before = errors.size();
  std::ifstream in(contentDir / kServiceSettingsFile, std::ios::binary);
  if (!in) {
    errors.push_back({file, "", "missing or unreadable"});
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    errors.push_back({file, "", std::string("not valid JSON: ") + e.what()});
    return std::nullopt;
  }
  if (!doc.is_object()) {
    errors.push_back({file, "", "must be a JSON object"});
    return std::nullopt;
  }
  ServiceSettings s;
  auto flag = [&](const char* key, bool& out) {
    if (!doc.contains(key))
      errors.push_back({file, key, "missing (true or false)"});
    else if (!doc[key].is_boolean())
      errors.push_back({file, key, "must be true or false"});
    else
      out = doc[key].get<bool>();
  };
  flag("enableCloudMessage", s.enableCloudMessage);
  flag("enableRemoteConfig", s.enableRemoteConfig);
  flag("enableAnalytic", s.enableAnalytic);
  // A misspelt switch is reported twice, as a missing key above and as an unknown one here.
  for (const auto& [key, v] : doc.items())
    if (key != "enableCloudMessage" && key != "enableRemoteConfig" && key != "enableAnalytic" &&
        key != "remoteConfigDefaults")
      errors.push_back({file, key, "unknown key"});
  if (!doc.contains("remoteConfigDefaults")) {
    errors.push_back({file, "remoteConfigDefaults", "missing (an object of remote keys and their defaults)"});
  } else {
    std::string error;
    auto values = services::parseRemoteConfig(doc["remoteConfigDefaults"].dump(), "", error);
    if (!values)
      errors.push_back({file, "remoteConfigDefaults", error.substr(error.find_first_not_of(": "))});
    else
      s.remoteConfigDefaults = std::move(*values);
  }
  if (errors.size() != before) return std::nullopt;
  return s;
}

}  // namespace game
