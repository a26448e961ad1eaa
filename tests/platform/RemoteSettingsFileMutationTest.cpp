// Damaged remote-settings files: parsing never throws and agrees with an independent JSON
// reading, and a fetch of a damaged file either serves exactly what the file holds or fails
// and keeps the values in force.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FileSystem.h"
#include "platform/LocalRemoteSettings.h"
#include "support/Mutations.h"
#include "support/TempFolder.h"

namespace platform {

using namespace engine;

namespace {

using namespace std::chrono_literals;

const std::filesystem::path kPackaged =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
    "RemoteSettings.json";

// A small file with every kind of member the readers convert.
const std::string kSmall = R"({"count": 3, "ratio": 0.25, "big": 18446744073709551615,
 "on": true, "name": "Zo\u00eb \"q\"", "list": "1,2,3", "nested": {"a": [1, {"b": false}]}})";

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Accepted exactly when an independent reading finds one object with no null member, and then
// with one setting per distinct member.
void CheckParse(const std::string& text, const std::string& what) {
    LocalRemoteSettings::ParseResult parsed;
    ASSERT_NO_THROW(parsed = LocalRemoteSettings::Parse(text)) << what;
    const nlohmann::json reference = nlohmann::json::parse(text, nullptr, false);
    bool readable = !reference.is_discarded() && reference.is_object();
    if (readable) {
        for (const auto& [key, value] : reference.items())
            readable = readable && !value.is_null();
    }
    ASSERT_EQ(parsed.Ok(), readable) << parsed.message << ": " << what;
    if (!parsed.Ok()) {
        EXPECT_TRUE(parsed.value.empty()) << what;
        return;
    }
    EXPECT_EQ(parsed.value.size(), reference.size()) << what;
    for (const auto& [key, value] : parsed.value) {
        ASSERT_NO_THROW((void)RemoteSettingsService::ToBool(value)) << what;
        ASSERT_NO_THROW((void)RemoteSettingsService::ToLong(value)) << what;
        ASSERT_NO_THROW((void)RemoteSettingsService::ToDouble(value)) << what;
    }
}

TEST(RemoteSettingsFileMutationTest, DamagedFilesParseAsAnIndependentReaderReadsThem) {
    const std::string packaged = Read(kPackaged);
    ASSERT_TRUE(LocalRemoteSettings::Parse(packaged).Ok());
    ASSERT_TRUE(LocalRemoteSettings::Parse(kSmall).Ok());
    struct Base {
        std::string text;
        std::uint32_t seed;
        std::size_t count;
    };
    for (const Base& base : {Base{kSmall, 3, 2000}, Base{packaged, 4, 800}}) {
        const auto mutants = mutation::Sweep(base.text, base.seed, base.count, /*json=*/true, 256);
        for (std::size_t i = 0; i < mutants.size(); ++i) {
            CheckParse(mutants[i].text, mutation::Describe(base.seed, i, mutants[i]));
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Through the service: each fetch of a damaged file is all or nothing.
TEST(RemoteSettingsFileMutationTest, AFetchOfADamagedFileServesItWholeOrKeepsTheValuesInForce) {
    const std::filesystem::path root = UniqueTempFolder("remote-settings-mutation");
    const std::filesystem::path file = root / LocalRemoteSettings::FileName;
    ASSERT_TRUE(FileSystem::WriteText(file, kSmall).Ok());
    LocalRemoteSettings service(file, root / "none.json");
    const auto fetch = [&] {
        const std::shared_future<void> done = service.FetchAsync(0s, {});
        // Only a hang ever reaches the guard.
        EXPECT_EQ(done.wait_for(30s), std::future_status::ready);
        done.get();
        return service.LastFetchStatus();
    };
    ASSERT_EQ(fetch(), RemoteFetchStatus::Success);
    ASSERT_TRUE(service.Activate());
    const std::vector<std::string> inForce = service.Keys();

    constexpr std::uint32_t kSeed = 12;
    const auto mutants = mutation::Sweep(kSmall, kSeed, 300, /*json=*/true, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        ASSERT_TRUE(FileSystem::WriteText(file, mutants[i].text).Ok());
        const LocalRemoteSettings::ParseResult expected =
            LocalRemoteSettings::Parse(mutants[i].text);
        const RemoteFetchStatus status = fetch();
        ASSERT_EQ(status, expected.Ok() ? RemoteFetchStatus::Success : RemoteFetchStatus::Failure)
            << what;
        if (status == RemoteFetchStatus::Success) {
            ASSERT_TRUE(service.Activate()) << what;
            for (const auto& [key, value] : expected.value)
                EXPECT_EQ(service.Value(key), value) << what;
            EXPECT_EQ(service.Keys().size(), expected.value.size()) << what;
            // Back to the known set, for the next failure to keep.
            ASSERT_TRUE(FileSystem::WriteText(file, kSmall).Ok());
            ASSERT_EQ(fetch(), RemoteFetchStatus::Success);
            ASSERT_TRUE(service.Activate());
        } else {
            EXPECT_FALSE(service.LastFetchFailureReason().empty()) << what;
            EXPECT_FALSE(service.Activate()) << what;
            EXPECT_EQ(service.Keys(), inForce) << what;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace platform
