#pragma once
// The analytics family's settings, from analytics.json in the content folder:
//
//   {"enableCloudMessage": true, "enableRemoteConfig": true, "enableAnalytic": true,
//    "remoteConfigDefaults": {"LevelToShowInterstitial": 5}}
//
// The three switches configure the analytics manager; the defaults are the remote values that serve
// until fetched ones are activated. Strict like the rest of the content: every key required, no
// unknown key, each default a number, a text or true/false.
#include <filesystem>
#include <optional>
#include <vector>

#include "game/content/content_loader.h"
#include "services/remote_config.h"

namespace game {

inline constexpr const char* kServiceSettingsFile = "analytics.json";

struct ServiceSettings {
  bool enableCloudMessage = true;
  bool enableRemoteConfig = true;
  bool enableAnalytic = true;
  services::ConfigValues remoteConfigDefaults;

  // The settings the scenes configure the manager from; set by the application (defaults until then).
  static const ServiceSettings& shared();
  static void setShared(const ServiceSettings& settings);
};

// Reads and checks the file; on a fault appends each problem to `errors` and returns nothing.
std::optional<ServiceSettings> loadServiceSettings(const std::filesystem::path& contentDir,
                                                   std::vector<ContentError>& errors);

}  // namespace game
