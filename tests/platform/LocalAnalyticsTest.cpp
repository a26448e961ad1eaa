/*
 * Sends reports to LocalAnalytics and reads its log file back as text, one JSON object a line.
 * Lines splits the file and Untimed parses a line, checks its time and removes it, so that the
 * rest can be compared exactly. Check runs the asynchronous dependency check and waits for its
 * answer, and the tests use it to learn whether the log can be written. Instances made for the
 * same folder share one log file, but not their user properties.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FileSystem.h"
#include "platform/CrashLog.h"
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
        // Only clears the folder and does not create it, so a test that needs it beforehand has to
        // make it.
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::vector<std::string> Lines(const std::filesystem::path& file) {
        const auto text = FileSystem::ReadText(file);
        EXPECT_TRUE(text.Ok()) << text.message;
        std::vector<std::string> lines;
        std::size_t start = 0;
        // For "a\nb\n" this takes "a" from 0 to 1 and "b" from 2 to 3, then stops at 4, the size.
        // The last line end therefore adds no empty line.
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
        // The callback refers to promises on this function's stack, so the function must not
        // return before it has run.
        analytics.CheckDependenciesAsync([&](AnalyticsDependencyStatus status) {
            // Set before the answer, so once the answer is ready the thread id is ready too.
            thread.set_value(std::this_thread::get_id());
            answer.set_value(status);
        });
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(30s), std::future_status::ready);
        // The answer has to arrive on another thread than the one that asked.
        EXPECT_NE(thread.get_future().get(), std::this_thread::get_id());
        return future.get();
    }

    std::filesystem::path root_;
};

// A line without its time (checked for its form and then left out).
nlohmann::json Untimed(const std::string& line) {
    nlohmann::json object = nlohmann::json::parse(line);
    EXPECT_TRUE(object.contains("time")) << line;
    const std::string time = object.value("time", "");
    // Only the length and the closing Z are compared, since the time itself differs on each run.
    EXPECT_EQ(time.size(), std::string("2026-12-28T14:55:00Z").size()) << time;
    EXPECT_EQ(time.back(), 'Z') << time;
    object.erase("time");
    return object;
}

TEST_F(LocalAnalyticsTest, EveryReportBecomesOneJsonObjectALineInCallOrderAcrossInstances) {
    const Paths paths = Paths::ForTest(root_);
    {
        LocalAnalytics analytics(paths);
        EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::Available);
        // One parameter of each kind used here: text, a whole number and a fraction. Each must
        // keep its JSON type, so -25 comes back as a number and not as "-25".
        const std::vector<AnalyticsParameter> parameters = {
            {"virtual_currency_name", std::string("Coin")},
            {"value", std::int64_t{-25}},
            {"ratio", 0.5},
        };
        analytics.LogEvent("spend_virtual_currency", parameters);
        // Set after the first event, so that event is expected with no user properties, while the
        // later combo_power_used carries this one.
        analytics.SetUserProperty("Video_Watcher", "3");
        analytics.SetCurrentScreen("gameplay_classic");
        analytics.LogEvent("combo_power_used", {});
        analytics.SetUserId("identifier-kept-private");
        EXPECT_EQ(CrashLog::Current(), nullptr) << "the crash log is a service of its own";
    }
    // A later run appends rather than replaces; its properties start afresh.
    LocalAnalytics again(paths);
    again.LogEvent("second_run", {});
    // From here on neither events nor properties may add a line. Leaving them out is not a write
    // error either, so LastWriteError stays Ok.
    again.SetAnalyticsCollectionEnabled(false);
    again.LogEvent("not_collected", {});
    again.SetUserProperty("Levelcomplete", "4");
    EXPECT_TRUE(again.LastWriteError().Ok());

    const auto lines = Lines(paths.Data() / LocalAnalytics::FileName);
    std::vector<nlohmann::json> objects;
    for (const std::string& line : lines)
        objects.push_back(Untimed(line));
    using J = nlohmann::json;
    // Comparing the complete list also proves what is absent: no line for the user id, the
    // uncollected event or the property set after it. The order of keys within an object does not
    // matter, as nlohmann::json keeps them sorted.
    EXPECT_EQ(
        objects,
        (std::vector<J>{
            J{{"event", "spend_virtual_currency"},
              {"parameters", {{"virtual_currency_name", "Coin"}, {"value", -25}, {"ratio", 0.5}}},
              {"user_properties", J::object()}},
            J{{"user_property", "Video_Watcher"}, {"value", "3"}},
            J{{"screen", "gameplay_classic"}},
            J{{"event", "combo_power_used"},
              {"parameters", J::object()},
              {"user_properties", {{"Video_Watcher", "3"}}}},
            J{{"event", "second_run"},
              {"parameters", J::object()},
              {"user_properties", J::object()}},
        }));
    const auto text = FileSystem::ReadText(paths.Data() / LocalAnalytics::FileName);
    EXPECT_EQ(text.value.find("identifier-kept-private"), std::string::npos)
        << "the user id is never written";
}

TEST_F(LocalAnalyticsTest, TextsCannotBreakOrFakeALine) {
    const std::filesystem::path file = root_ / "log" / "a.log";
    LocalAnalytics analytics(file);
    // Neither root_ nor its "log" folder exists yet at this point.
    EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::Available) << "creates the folder";
    // Written unescaped, the line break would end this line and the rest would read as an event of
    // its own. Escaped, it stays inside the value, and the file has two lines for two reports.
    analytics.SetUserProperty("a=b", "line\n{\"event\":\"fake\"}");
    // A lone 0xFF byte is not valid UTF-8, and nlohmann's default way of writing text throws on
    // it. The line must still be written and parse; how the byte itself is replaced is left open,
    // so only the start of the name is checked.
    analytics.LogEvent(std::string("bad \xff byte"), {});
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json property = Untimed(lines[0]);
    EXPECT_EQ(property["user_property"], "a=b");
    EXPECT_EQ(property["value"], "line\n{\"event\":\"fake\"}");
    EXPECT_EQ(Untimed(lines[1])["event"].get<std::string>().rfind("bad ", 0), 0u) << lines[1];
}

TEST_F(LocalAnalyticsTest, AnUnwritableLogIsUnavailableAndReportsAreDroppedQuietly) {
    std::filesystem::create_directories(root_);
    ASSERT_TRUE(FileSystem::WriteText(root_ / "file", "x").Ok());
    // The log's folder would have to live under a plain file.
    LocalAnalytics analytics(root_ / "file" / "sub" / "a.log");
    EXPECT_EQ(Check(analytics), AnalyticsDependencyStatus::UnavailableOther);
    // The call returns normally although nothing can be written. The failure shows only in
    // LastWriteError, whose message names the file.
    analytics.LogEvent("fbase_levelstart", {});
    EXPECT_FALSE(analytics.LastWriteError().Ok());
    EXPECT_NE(analytics.LastWriteError().message.find("a.log"), std::string::npos);
}

}  // namespace
}  // namespace platform
