/*
 * Holds one process-wide pointer to the notification service, which is not owned and starts as
 * null.
 */
#include "services/notifications.h"

namespace services {
namespace {
NotificationService* currentService = nullptr;
}

NotificationService* NotificationService::current() { return currentService; }
void NotificationService::setCurrent(NotificationService* service) { currentService = service; }

}  // namespace services
