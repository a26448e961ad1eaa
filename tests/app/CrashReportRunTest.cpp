// The crash report in the program's runs: a crash of the program itself reports its
// breadcrumbs, and the start after a crash says where the report went, once.
#include "PersistentRunFixture.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/CrashReport.h"
#include "support/RecordingLog.h"

namespace desktop::persistent_run {
namespace {

using platform::CrashReport;

TEST_F(PersistentRunTest, TheStartAfterACrashSaysWhereItsReportWentOnce) {
    const fs::path folder = data_ / CrashReport::kFolderName;
    fs::create_directories(folder);
    const fs::path pending = folder / "crash-20260101-080000-42.pending";
    WriteAll(pending, "spotdiff crashed with SIGSEGV (invalid memory access)\n");
    const fs::path told = folder / "crash-20260101-080000-42.txt";
    {
        engine::RecordingLog log;
        ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English", 0.0));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "CrashReport", told.string()), 1u);
        Quit();
    }
    EXPECT_TRUE(fs::exists(told));
    EXPECT_FALSE(fs::exists(pending));
    {
        engine::RecordingLog log;
        ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English", 0.0));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "CrashReport", ""), 0u)
            << "a report is told once";
        Quit();
    }
}

// The program, killed by SIGSEGV in the middle of a script run, still dies of it and writes
// its report (to standard error: a script run keeps no data folder of its own).
TEST_F(PersistentRunTest, AProgramKilledMidRunLeavesItsCrashReport) {
    const fs::path here = root_ / "here";
    fs::create_directories(here);
    // A shot every second keeps the run going for minutes.
    std::string script;
    for (int second = 0; second < 3600; ++second)
        script += "at " + std::to_string(second) + " shot ready.png\n";
    WriteAll(root_ / "long.txt", script);
    const fs::path errors = root_ / "err.txt";
    const fs::path status = root_ / "status.txt";
    // The shot says the run is under way; the program is stopped by its process id.
    const std::string command =
        "cd '" + here.string() + "' && { '" SPOTDIFF_PROGRAM "' --script '" +
        (root_ / "long.txt").string() + "' >/dev/null 2>'" + errors.string() +
        "' & pid=$!; for i in $(seq 600); do [ -s ready.png ] && break; sleep 0.1; done; "
        "kill -SEGV $pid; wait $pid; echo $? >'" +
        status.string() + "'; }";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadAll(status), std::to_string(128 + SIGSEGV) + "\n") << ReadAll(errors);
    const std::string text = ReadAll(errors);
    EXPECT_EQ(text.rfind("spotdiff ", 0), 0u) << text;
    EXPECT_NE(text.find(" crashed with SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("breadcrumbs, oldest first"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(data_ / CrashReport::kFolderName));
}

}  // namespace
}  // namespace desktop::persistent_run
