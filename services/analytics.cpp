/*
 * Holds one process-wide pointer to the installed provider and falls back to a static in-memory
 * recorder while it is null.
 */
#include "services/analytics.h"

namespace services {
namespace {
RecordingAnalytics& fallback() {
  static RecordingAnalytics r;
  return r;
}
AnalyticsService* currentService = nullptr;
}  // namespace

AnalyticsService& AnalyticsService::current() { return currentService ? *currentService : fallback(); }
void AnalyticsService::setCurrent(AnalyticsService* service) { currentService = service; }

}  // namespace services
