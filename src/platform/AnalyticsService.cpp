/*
 * Tracks the live analytics services in a mutex-guarded list, so that any thread can ask for the
 * current one, and gives the start-up check results their names. Constructors append and
 * destructors remove.
 */
#include "platform/AnalyticsService.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Process-wide on purpose: the start-up continuation runs on the service's thread.
// Every live service in construction order; the last one is current.
std::mutex registryMutex;
// Holds plain pointers without owning them; each service takes itself out when destroyed.
std::vector<AnalyticsService*> registry;

}  // namespace

std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available:
            return "Available";
        case AnalyticsDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case AnalyticsDependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case AnalyticsDependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case AnalyticsDependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

AnalyticsService::AnalyticsService() {
    std::lock_guard lock(registryMutex);
    registry.push_back(this);
}

AnalyticsService::~AnalyticsService() {
    std::lock_guard lock(registryMutex);
    // Removes by value, so services may go in any order: of A, B and C, destroying C makes B
    // current again.
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

AnalyticsService* AnalyticsService::Current() {
    std::lock_guard lock(registryMutex);
    return registry.empty() ? nullptr : registry.back();
}

}  // namespace platform
