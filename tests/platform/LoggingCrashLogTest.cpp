/*
 * Checks that keys and breadcrumbs given to a CrashReport reach the LoggingCrashLog behind it and
 * come out as log entries. A temporary sink gathers the entries, which are then filtered by tag
 * and compared in call order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/CrashReport.h"
#include "platform/LoggingCrashLog.h"

namespace platform {

namespace {

TEST(LoggingCrashLogTest, KeysAndBreadcrumbsBecomeOneLineLogEntriesInCallOrder) {
    std::vector<engine::LogEntry> entries;
    const engine::LogSink previous = engine::Log::InstallSink(
        [&entries](const engine::LogEntry& entry) { entries.push_back(entry); });
    {
        LoggingCrashLog log;
        // As the game has it: the crash report in front, passing every call on.
        CrashReport report(&log);
        ASSERT_EQ(CrashLog::Current(), &report);
        report.SetCustomKey("CurrentScreen", "MainMenu");
        report.Log("MainMenu_PlayButton");
        // Each newline or tab must become a single space, which keeps the entry on one line.
        report.Log("two\nlines\tand a tab");
        EXPECT_NE(report.PreparedText().find("MainMenu_PlayButton"), std::string::npos)
            << "the crash report keeps them too";
    }
    // The lambda refers to the local vector, so the earlier sink goes back before that vector can
    // end its life.
    engine::Log::InstallSink(previous);

    std::vector<std::string> lines;
    for (const engine::LogEntry& entry : entries) {
        if (entry.tag != LoggingCrashLog::kTag)
            continue;
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << "nobody's attention is needed";
        lines.push_back(entry.message);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"key CurrentScreen=MainMenu", "crumb MainMenu_PlayButton",
                                        "crumb two lines and a tab"}));
}

}  // namespace
}  // namespace platform
