/*
 * Runs a table of settings through AppHost::DuelServer, handing it a lookup function in place of
 * the real environment, and compares the host and port it returns with the row's.
 */
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"

namespace {

using desktop::AppHost;

// The duels' service address comes from SPOTDIFF_DUEL_SERVER; unset, empty or unreadable, the
// local port is taken.
TEST(AppHostDuelServerTest, TheSettingOrTheLocalPort) {
    struct Case {
        std::optional<std::string> setting;
        std::string host;
        int port;
    };
    const Case cases[] = {
        {std::nullopt, "127.0.0.1", 6379},
        {"", "127.0.0.1", 6379},
        {"duel.example.org:7001", "duel.example.org", 7001},
        {"redis://10.0.0.5:6380", "10.0.0.5", 6380},
        {"10.0.0.6", "10.0.0.6", 6379},
        {"not a server:port", "127.0.0.1", 6379},
        {"host:99999", "127.0.0.1", 6379},
    };
    for (const Case& c : cases) {
        const auto variable = [&c](std::string_view name) -> std::optional<std::string> {
            // Only this name is answered, so a lookup under another one fails the rows with
            // addresses.
            if (name == "SPOTDIFF_DUEL_SERVER")
                return c.setting;
            return std::nullopt;
        };
        const platform::RedisAddress address = AppHost::DuelServer(variable);
        EXPECT_EQ(address.host, c.host) << c.setting.value_or("(unset)");
        EXPECT_EQ(address.port, c.port) << c.setting.value_or("(unset)");
    }
}

}  // namespace
