#include "services/Analytics.h"

#include <array>
#include <string>

#include "platform/AnalyticsService.h"
#include "services/FirebaseController.h"

namespace {

platform::AnalyticsService* ReadyService(const FirebaseController& hub) {
    return hub.firebaseInitialized.load() ? platform::AnalyticsService::Current() : nullptr;
}

}  // namespace

std::string_view VirtualCurrencyName(VirtualCurrency currency) {
    switch (currency) {
        case VirtualCurrency::Coin:
            return "Coin";
        case VirtualCurrency::Ticket:
            return "Ticket";
    }
    return {};
}

Analytics::Analytics(const FirebaseController& hub) : hub_(hub) {}

void Analytics::SetUserProperty(UserProperty property, std::string_view value) {
    const std::string_view name = UserPropertyName(property);
    if (name.empty())
        return;
    if (platform::AnalyticsService* service = ReadyService(hub_))
        service->SetUserProperty(name, value);
}

void Analytics::LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item,
                                        int value) {
    const std::string_view name = VirtualCurrencyName(currency);
    if (name.empty())
        return;
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    using Service = platform::AnalyticsService;
    const std::array<platform::AnalyticsParameter, 3> parameters{{
        {Service::VirtualCurrencyNameParameter, std::string(name)},
        {Service::ItemNameParameter, std::string(item)},
        {Service::ValueParameter, static_cast<std::int64_t>(value)},
    }};
    service->LogEvent(Service::SpendVirtualCurrencyEvent, parameters);
}
