/*
 * Loads the service switches and remote defaults from a JSON file, and holds one shared copy of
 * such settings. An unreadable file, bad JSON or a top level that is no object ends the loading at
 * once, while faults in single keys add up so that one run reports them together. Settings are
 * returned only when no error was added, and the shared copy is left alone until setShared() is
 * called.
 */
#include "game/shell/service_settings.h"

#include "engine/core/file_text.h"

namespace game {
namespace {
ServiceSettings& sharedSettings() {
  static ServiceSettings s;
  return s;
}
}  // namespace

const ServiceSettings& ServiceSettings::shared() { return sharedSettings(); }
void ServiceSettings::setShared(const ServiceSettings& settings) { sharedSettings() = settings; }

std::optional<ServiceSettings> loadServiceSettings(const std::filesystem::path& contentDir,
                                                   std::vector<ContentError>& errors) {
  const std::string file = (contentDir / kServiceSettingsFile).string();
  // The list may already hold faults from elsewhere, so success is judged by growth: with 2
  // entries on entry, one missing switch makes 3 and nothing is returned.
  const std::size_t before = errors.size();
  std::string text, reason;
  switch (engine::readFileText(contentDir / kServiceSettingsFile, text, reason)) {
    case engine::FileText::Missing:
      errors.push_back({file, "", "file not found"});
      return std::nullopt;
    case engine::FileText::Failed:
      errors.push_back({file, "", "cannot read file (" + reason + ")"});
      return std::nullopt;
    case engine::FileText::Read:
      break;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond the double range
    errors.push_back({file, "", std::string("not valid JSON: ") + e.what()});
    return std::nullopt;
  }
  if (!doc.is_object()) {
    errors.push_back({file, "", "must be a JSON object"});
    return std::nullopt;
  }
  ServiceSettings s;
  // On a fault `out` keeps its default of true, but that value never gets out, because the added
  // error stops `s` from being returned.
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
  for (const auto& [key, v] : doc.items())
    if (key != "enableCloudMessage" && key != "enableRemoteConfig" && key != "enableAnalytic" &&
        key != "remoteConfigDefaults")
      errors.push_back({file, key, "unknown key"});
  if (!doc.contains("remoteConfigDefaults")) {
    errors.push_back({file, "remoteConfigDefaults", "missing (an object of remote keys and their defaults)"});
  } else {
    // Written out flat for the reader; a nested value is refused first (writing it out would recurse
    // as deep as it goes).
    std::string error;
    const nlohmann::json& given = doc["remoteConfigDefaults"];
    // Only the first nested value is reported. Something other than an object skips this loop and
    // is left for parseRemoteConfig to judge.
    if (given.is_object())
      for (const auto& [key, v] : given.items())
        if (v.is_structured() && error.empty())
          error = "\"" + key.substr(0, 80) + "\" must be a number, a text or true/false, not " + v.type_name();
    auto values = error.empty() ? services::parseRemoteConfig(given.dump(), "", error) : std::nullopt;
    if (!values)
      errors.push_back({file, "remoteConfigDefaults", error.substr(error.find_first_not_of(": "))});
    else
      s.remoteConfigDefaults = std::move(*values);
  }
  if (errors.size() != before) return std::nullopt;
  return s;
}

}  // namespace game
