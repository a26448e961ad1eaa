/*
 * Crashes child processes on purpose and reads, in the parent, the report files they leave behind.
 * CrashWith is the body of most children: it fills a CrashReport, installs it and raises a signal,
 * while EXPECT_EXIT checks the cause of death and the child's standard error. The parent then
 * lists the folder with Pending, or turns reports into their final form with TakePending. The
 * remaining tests stay in one process and check that signal handlers are put back and how the
 * report text is bounded.
 */
#include "platform/CrashReport.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RecordingCrashLog.h"

namespace {

namespace fs = std::filesystem;
using platform::CrashReport;

// A file that cannot be opened reads as an empty string, so the checks on its text fail rather
// than this function.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CrashReportTest : public ::testing::Test {
  protected:
    // The crashing child is a fork of this process (the death tests' "fast" style), so it
    // sees the same folders.
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        root_ = fs::path(::testing::TempDir()) /
                (std::string("crash_report_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()));
        folder_ = root_ / "data" / CrashReport::kFolderName;
        fs::remove_all(root_);
        // Only the parent folder is made here. The report folder is left to the reporter, which
        // lets a test check that it does not appear before a crash.
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The reports waiting in the folder.
    std::vector<fs::path> Pending() const {
        std::vector<fs::path> files;
        // directory_iterator throws on a missing folder, so a folder that was never made counts as
        // having no reports.
        if (fs::is_directory(folder_)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
                files.push_back(entry.path());
        }
        return files;
    }

    fs::path root_;
    fs::path folder_;
};

// Raises `signal` after a few keys and breadcrumbs; runs in the death test's child.
[[noreturn]] void CrashWith(int signal, const fs::path& folder) {
    platform::RecordingCrashLog next;
    CrashReport report(&next);
    // Set before Install on purpose: the report has to include what was recorded earlier, and the
    // later value of the same key has to replace this one.
    report.SetCustomKey("CurrentScreen", "MainMenu");
    report.Log("MainMenu_PlayButton");
    // Codes 3 and 4 are ordinary exits, so a failed install or a signal that did not kill the
    // process cannot pass for KilledBySignal. _Exit also skips the exit handlers the child
    // inherited from the test program.
    if (!report.Install(folder, "spotdiff test"))
        std::_Exit(3);
    report.SetCustomKey("CurrentScreen", "Gameplay");
    report.Log("game_background");
    report.Log("game_foreground");
    if (signal == SIGABRT)
        std::abort();
    ::raise(signal);
    // Reached only if the process survived its own signal.
    std::_Exit(4);
}

TEST_F(CrashReportTest, EveryCrashSignalLeavesAPendingReportAndStillEndsTheProcessWithIt) {
    struct Case {
        int signal;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous signal's report, so the single file found below belongs to this one.
        fs::remove_all(folder_);
        EXPECT_EXIT(CrashWith(c.signal, folder_), ::testing::KilledBySignal(c.signal),
                    std::string("crashed with ") + c.name + ".*crash report: .*" +
                        CrashReport::kFolderName + "/crash-.*\\.pending");
        const std::vector<fs::path> pending = Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].extension(), CrashReport::kPendingExtension);
        const std::string text = ReadAll(pending[0]);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check.
        EXPECT_EQ(text.rfind(std::string("spotdiff test crashed with ") + c.name, 0), 0u) << text;
        // The latest value of a key; the breadcrumbs from before and after the install, in
        // their order.
        EXPECT_NE(text.find("  CurrentScreen = Gameplay\n"), std::string::npos) << text;
        // The old key value would be followed by a line end. The breadcrumb MainMenu_PlayButton
        // does not match, because an underscore follows the word there.
        EXPECT_EQ(text.find("MainMenu\n"), std::string::npos) << text;
        EXPECT_NE(text.find("  MainMenu_PlayButton\n  game_background\n  game_foreground\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(CrashReportTest, TheNextStartTakesAPendingReportOnceUnderItsReportName) {
    EXPECT_EXIT(CrashWith(SIGSEGV, folder_), ::testing::KilledBySignal(SIGSEGV), "crash report");
    const std::vector<fs::path> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    const std::string text = ReadAll(pending[0]);

    // Taking a report leaves its folder, stem and text alone and changes its extension. The
    // pending name is gone afterwards, which is why a second call finds nothing.
    const std::vector<fs::path> told = CrashReport::TakePending(folder_);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].parent_path(), folder_);
    EXPECT_EQ(told[0].stem(), pending[0].stem());
    EXPECT_EQ(told[0].extension(), CrashReport::kReportExtension);
    EXPECT_EQ(ReadAll(told[0]), text);
    EXPECT_FALSE(fs::exists(pending[0]));

    EXPECT_TRUE(CrashReport::TakePending(folder_).empty()) << "a report is told once";
    // A folder that does not exist gives an empty list and not an error, as on a first start.
    EXPECT_TRUE(CrashReport::TakePending(root_ / "missing").empty());
}

TEST_F(CrashReportTest, WithoutAFolderOrAWritableOneTheReportGoesToStandardError) {
    // Install has to return true even with an empty folder path. Otherwise the child would leave
    // with code 3 and not by the signal.
    EXPECT_EXIT(CrashWith(SIGSEGV, {}), ::testing::KilledBySignal(SIGSEGV),
                "spotdiff test crashed with SIGSEGV.*breadcrumbs.*game_foreground");
    // A file where the report folder should be.
    std::ofstream(root_ / "blocked") << "not a folder";
    // A plain file at this path cannot hold a report, so the child has to name the path it failed
    // on and then print the whole report, down to the last breadcrumb.
    EXPECT_EXIT(CrashWith(SIGSEGV, root_ / "blocked"), ::testing::KilledBySignal(SIGSEGV),
                "could not be written to .*blocked.*here it is.*game_foreground");
}

// The inner reporter is destroyed at the end of its block, before the signal is raised, so the
// crash belongs to the outer one again. Each reporter keeps its own breadcrumbs: the older report
// has both older lines and nothing logged to the newer one.
TEST_F(CrashReportTest, TheNewestInstalledReporterWritesAndTheOlderOneTakesOverWhenItGoes) {
    EXPECT_EXIT(
        {
            CrashReport older;
            older.Install(folder_, "older");
            older.Log("older crumb");
            {
                CrashReport newer;
                newer.Install(root_ / "data" / "newer", "newer");
                newer.Log("newer crumb");
            }
            older.Log("older again");
            ::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "crash report: .*" + folder_.filename().string());
    // The child shares the disk with this process but not its memory, so its files are the
    // evidence to look at here.
    const std::vector<fs::path> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    const std::string text = ReadAll(pending[0]);
    EXPECT_EQ(text.rfind("older crashed", 0), 0u) << text;
    EXPECT_NE(text.find("  older crumb\n  older again\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("newer crumb"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(root_ / "data" / "newer"));
}

TEST_F(CrashReportTest, TheLastReporterGoingPutsTheEarlierHandlersBack) {
    struct sigaction before {};
    // With a null new action sigaction only reads the current handler. It is the value to compare
    // with once the reporter is gone.
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &before), 0);
    {
        CrashReport report;
        ASSERT_TRUE(report.Install(folder_, "spotdiff"));
        struct sigaction during {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        // The file's path is already settled after Install, although nothing has been written to
        // it yet.
        EXPECT_EQ(report.ReportFile().parent_path(), folder_);
        EXPECT_EQ(report.ReportFile().extension(), CrashReport::kPendingExtension);
    }
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_FALSE(fs::exists(folder_)) << "nothing is written before a crash";
}

TEST(CrashReportText, EveryEntryIsOneBoundedLineAndTheOldestCrumbsGoFirst) {
    platform::RecordingCrashLog next;
    CrashReport report(&next);
    // One byte short of the limit, so the first byte of the two-byte character added below would
    // still fit and the second would not. Cutting between them would leave broken UTF-8; the kept
    // text therefore ends one byte early.
    const std::string longWord(CrashReport::kLineBytes - 1, 'a');
    struct Case {
        std::string given;
        std::string kept;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"two\nlines\tand\rreturns", "two lines and returns"},
        // A two-byte character across the limit goes whole.
        {longWord + "\xC3\xA9" + "tail", longWord},
        {std::string(CrashReport::kLineBytes + 50, 'b'), std::string(CrashReport::kLineBytes, 'b')},
    };
    // Each text goes in both as a breadcrumb and as a key's value. The limit applies to the value
    // alone: the longest case keeps all kLineBytes after "key = ".
    for (const Case& c : cases) {
        report.Log(c.given);
        report.SetCustomKey("key", c.given);
        const std::string text = report.PreparedText();
        SCOPED_TRACE(c.kept);
        EXPECT_NE(text.find("\n  " + c.kept + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n  key = " + c.kept + "\n"), std::string::npos) << text;
    }
    // Everything reaches the analytics log as it was given.
    ASSERT_EQ(next.Lines().size(), std::size(cases));
    EXPECT_EQ(next.Lines()[1], cases[1].given);
    EXPECT_EQ(next.Key("key"), cases[3].given);

    // Exactly as many new breadcrumbs as the report holds, so all four from the cases above are
    // pushed out and "crumb 0" becomes the first line.
    for (std::size_t i = 0; i < CrashReport::kCrumbs; ++i)
        report.Log("crumb " + std::to_string(i));
    // With "key" from the loop above this offers kKeys + 6 different keys, yet the report must
    // list no more than kKeys.
    for (std::size_t i = 0; i < CrashReport::kKeys + 5; ++i)
        report.SetCustomKey("k" + std::to_string(i), "v");
    const std::string text = report.PreparedText();
    // By now "key" holds the last case's text, so "plain" could come only from a breadcrumb that
    // was not dropped.
    EXPECT_EQ(text.find("plain"), std::string::npos) << "the oldest crumbs are dropped";
    EXPECT_NE(text.find("(" + std::to_string(CrashReport::kCrumbs) + "):\n  crumb 0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("custom keys (" + std::to_string(CrashReport::kKeys) + ")"),
              std::string::npos)
        << text;
    // A key already kept is still updated when the table is full.
    report.SetCustomKey("key", "updated");
    EXPECT_NE(report.PreparedText().find("  key = updated\n"), std::string::npos);
}

}  // namespace
