/*
 * Checks that log entries go to the one installed sink, that warnings and errors fall back to
 * standard error when there is none, and that an entry nobody would receive is not put together.
 * The sink is shared by the whole process, so tests that swap it directly put the earlier one back
 * before they end. The recorder tests do the same swap through a scoped object. The log file tests
 * write to a file object directly, without going through the sink.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/LogFile.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line breaks as they are stored, so comparisons see the exact bytes. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogTest, WithNoSinkOnlyWarningsAndErrorsReachStandardErrorAsTheirMessage) {
    const LogSink installed = Log::InstallSink(nullptr);  // the default, whatever ran before
    ::testing::internal::CaptureStderr();
    LogDebug("Tag") << "debug detail";
    LogInfo("Tag") << "info fact";
    LogWarning("Tag") << "left out " << 3;
    LogError("Tag") << "failed\n";
    const std::string out = ::testing::internal::GetCapturedStderr();
    Log::InstallSink(installed);
    // Neither level nor tag is printed, and each message ends in exactly one line break, whether
    // or not it brought its own.
    EXPECT_EQ(out, "left out 3\nfailed\n");
}

TEST(LogTest, AnInstalledSinkGetsEveryEntryWholeAndTheDefaultComesBack) {
    std::vector<LogEntry> seen;
    // The sink holds a reference to the local vector, so it has to be replaced before this test
    // returns.
    const LogSink before = Log::InstallSink([&seen](const LogEntry& e) { seen.push_back(e); });
    // The three streamed pieces must arrive as one entry, which is why two entries are expected in
    // all.
    LogDebug("StackManager") << "window \""
                             << "Shop"
                             << "\" opened\n\n";
    Log::Write(LogLevel::Error, "SceneFiles", "scene \"a\" failed to load:\n  line 3\n");
    const LogSink mine = Log::InstallSink(before);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, LogLevel::Debug);
    EXPECT_EQ(seen[0].tag, "StackManager");
    EXPECT_EQ(seen[0].message, "window \"Shop\" opened") << "trailing line breaks are dropped";
    EXPECT_EQ(seen[1].level, LogLevel::Error);
    EXPECT_EQ(seen[1].message, "scene \"a\" failed to load:\n  line 3") << "inner ones kept";
    EXPECT_TRUE(static_cast<bool>(mine)) << "installing gives back the replaced sink";
    LogInfo("Tag") << "after";
    EXPECT_EQ(seen.size(), 2u) << "a replaced sink hears nothing more";
}

// Counts how often it is written into an entry.
struct Counted {
    // A pointer, so that the count can go up through the const reference the operator takes.
    int* writes;
};

std::ostream& operator<<(std::ostream& out, const Counted& counted) {
    ++*counted.writes;
    return out << "counted";
}

TEST(LogTest, AnEntryNobodyWouldReceiveIsNotBuilt) {
    const LogSink installed = Log::InstallSink(nullptr);
    // Without a sink the answer depends on the level; with one installed even Debug is received.
    EXPECT_FALSE(Log::Receives(LogLevel::Debug));
    EXPECT_FALSE(Log::Receives(LogLevel::Info));
    EXPECT_TRUE(Log::Receives(LogLevel::Warning));
    EXPECT_TRUE(Log::Receives(LogLevel::Error));
    int writes = 0;
    LogDebug("Tag") << Counted{&writes};
    LogInfo("Tag") << Counted{&writes};
    // Streaming into an entry that would be dropped must not run the operator at all, so a costly
    // value costs no formatting.
    EXPECT_EQ(writes, 0);

    std::vector<LogEntry> seen;
    Log::InstallSink([&seen](const LogEntry& e) { seen.push_back(e); });
    EXPECT_TRUE(Log::Receives(LogLevel::Debug));
    LogDebug("Tag") << "one " << Counted{&writes};
    Log::InstallSink(installed);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tag, "Tag");
    EXPECT_EQ(seen[0].message, "one counted");
}

TEST(LogTest, RecordersNestAndTheOuterOneHearsNothingWhileTheInnerRecords) {
    RecordingLog outer;
    {
        // Takes over from the outer recorder until the end of this block. "one" is therefore
        // missing from the outer listing below.
        RecordingLog inner;
        LogWarning("Inner") << "one";
        EXPECT_TRUE(inner.HasOnce(LogLevel::Warning, "Inner", "one"));
        EXPECT_FALSE(inner.Has(LogLevel::Error, "Inner", "one")) << "the level is matched";
        EXPECT_FALSE(inner.Has(LogLevel::Warning, "Other", "one")) << "the tag is matched";
    }
    LogInfo("Outer") << "two";
    EXPECT_EQ(outer.Listing(), "Info Outer: two\n");
    EXPECT_TRUE(outer.NoneAtOrAbove(LogLevel::Warning));
    // The bound is inclusive: the single Info entry is enough to make this false.
    EXPECT_FALSE(outer.NoneAtOrAbove(LogLevel::Info));
}

TEST(LogTest, EntriesFromSeveralThreadsAllArriveWhole) {
    const RecordingLog logged;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                LogInfo("Worker") << "thread " << t << " entry " << i;
        });
    }
    // Joined before counting, so all 4 * 200 = 800 entries have been written by then.
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(logged.Entries().size(), static_cast<std::size_t>(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(logged.Count(LogLevel::Info, "Worker", "thread " + std::to_string(t) + " "),
                  static_cast<std::size_t>(kEach));
}

class LogFileTest : public ::testing::Test {
  protected:
    // Runs after the test body, when its log files have been closed.
    void TearDown() override { fs::remove_all(root); }
    fs::path root = UniqueTempFolder("log-file");
};

TEST_F(LogFileTest, IsMadeOnTheFirstEntryInItsFolderAndAppendsAfterWhatWasThere) {
    // The test never makes the "data" folder, so the log file has to create it along with the
    // file.
    const fs::path file = root / "data" / "spotdiff.log";
    {
        LogFile log(file);
        EXPECT_FALSE(fs::exists(file)) << "opened lazily";
        log.Write({LogLevel::Warning, "UserProfile", "record kept aside"});
        log.Write({LogLevel::Debug, "StackManager", "two\nlines"});
        EXPECT_EQ(ReadAll(file),
                  "Warning UserProfile: record kept aside\n"
                  "Debug StackManager: two\nlines\n")
            << "flushed with every entry";
    }
    // Opened after the first writer is gone, as in a second run of the program; the old lines must
    // survive.
    LogFile again(file);
    again.Write({LogLevel::Error, "Paths", "next run"});
    EXPECT_EQ(ReadAll(file),
              "Warning UserProfile: record kept aside\n"
              "Debug StackManager: two\nlines\n"
              "Error Paths: next run\n");
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedIsReportedOnceAndEntriesAreDropped) {
    fs::create_directories(root / "taken");  // a folder where the file should be
    LogFile log(root / "taken");
    ::testing::internal::CaptureStderr();
    log.Write({LogLevel::Error, "A", "first"});
    log.Write({LogLevel::Error, "A", "second"});
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("cannot open the log file"), std::string::npos) << out;
    // The first and the last match are at the same position only if the phrase occurs once. The
    // check above rules out that both are missing.
    EXPECT_EQ(out.find("cannot open"), out.rfind("cannot open")) << "said once: " << out;
    EXPECT_EQ(out.find("first"), std::string::npos) << "entries do not go there instead";
    EXPECT_TRUE(fs::is_directory(root / "taken"));
}

}  // namespace
}  // namespace engine
