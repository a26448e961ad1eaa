#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileSystem.h"
#include "platform/LocalAnalytics.h"

namespace platform {

using namespace engine;

namespace {

using namespace std::chrono_literals;

class LocalAnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("local-analytics-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::vector<std::string> Lines(const std::filesystem::path& file) {
        const auto text = FileSystem::ReadText(file);
        EXPECT_TRUE(text.Ok()) << text.result.message;
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.value.size()) {
            const std::size_t end = text.value.find('\n', start);
            lines.push_back(text.value.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    AnalyticsDependencyStatus Check(LocalAnalytics& analytics) {
        std::promise<AnalyticsDependencyStatus> answer;
        std::promise<std::thread::id> thread;
        analytics.CheckDependenciesAsync([&](AnalyticsDependencyStatus status) {
            thread.set_value(std::this_thread::get_id());
            answer.set_value(status);
        });
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(30s), std::future_status::ready);
        EXPECT_NE(thread.get_future().get(), std::this_thread::get_id());
        return future.get();
    }

    std::filesystem::path root_;
};

TEST_F(LocalAnalyticsTest, EveryReportBecomesOneLineInCallOrderAcrossInstances) {
    const Paths paths = Paths::ForTest(root_);
    {
        LocalAnalytics analytics(paths);
        EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::Available);
        const std::vector<AnalyticsParameter> parameters = {
            {"virtual_currency_name", std::string("Coin")},
            {"value", std::int64_t{-25}},
            {"ratio", 0.5},
        };
        analytics.LogEvent("spend_virtual_currency", parameters);
        analytics.LogEvent("combo_power_used", {});
        analytics.SetUserProperty("Video_Watcher", "3");
        analytics.SetCurrentScreen("gameplay_classic");
        // As the crash log too: the same file.
        CrashLog* crashLog = CrashLog::Current();
        ASSERT_EQ(crashLog, static_cast<CrashLog*>(&analytics));
        crashLog->SetCustomKey("CurrentScreen", "MainMenu");
        crashLog->Log("MainMenu_PlayButton");
    }
    // A later run appends rather than replaces.
    LocalAnalytics again(paths);
    again.Log("second run");
    EXPECT_TRUE(again.LastWriteError().Ok());

    EXPECT_EQ(
        Lines(paths.Data() / LocalAnalytics::FileName),
        (std::vector<std::string>{
            R"(event "spend_virtual_currency" "virtual_currency_name"="Coin" "value"=-25 "ratio"=0.5)",
            R"(event "combo_power_used")",
            R"(property "Video_Watcher"="3")",
            R"(screen "gameplay_classic")",
            R"(key "CurrentScreen"="MainMenu")",
            R"(crumb "MainMenu_PlayButton")",
            R"(crumb "second run")",
        }));
}

TEST_F(LocalAnalyticsTest, TextsCannotBreakOrFakeALine) {
    const std::filesystem::path file = root_ / "log" / "a.log";
    LocalAnalytics analytics(file);
    EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::Available) << "creates the folder";
    analytics.SetUserProperty("a=b", "line\ncrumb \"fake\"");
    analytics.Log(std::string("bad \xff byte"));
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"(property "a=b"="line\ncrumb \"fake\"")");
    EXPECT_EQ(lines[1].rfind("crumb \"bad ", 0), 0u) << lines[1];
}

TEST_F(LocalAnalyticsTest, AnUnwritableLogIsUnavailableAndReportsAreDroppedQuietly) {
    std::filesystem::create_directories(root_);
    ASSERT_TRUE(FileSystem::WriteText(root_ / "file", "x").Ok());
    // The log's folder would have to live under a plain file.
    LocalAnalytics analytics(root_ / "file" / "sub" / "a.log");
    EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::UnavailableOther);
    analytics.LogEvent("fbase_levelstart", {});
    EXPECT_FALSE(analytics.LastWriteError().Ok());
    EXPECT_NE(analytics.LastWriteError().message.find("a.log"), std::string::npos);
}

}  // namespace
}  // namespace platform
