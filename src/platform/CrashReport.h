#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CrashLog.h"

namespace platform {

// The crash-log service that leaves a report when the program crashes. It keeps the latest
// custom keys and breadcrumb lines and, at every call, prepares the text a report of them
// would hold; every call is also passed on to `next` when one is given (the analytics log).
//
// Install() sets handlers for the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). On
// such a signal the handler only writes what was prepared beforehand: it creates the report
// folder when it is missing, writes the report to the file chosen at Install() (pending, see
// below) and one line naming it on standard error, then lets the signal end the process as it
// would have without the handler (same signal, same exit status). It allocates nothing and
// calls no stdio: open, write, close, mkdir and raise only, on a stack of its own so that a
// stack overflow is reported too. Without a folder, or when the file cannot be created, the
// report goes to standard error instead.
//
// A report is written as "crash-<start time, UTC>-<process id>.pending"; the next start takes
// the pending reports with TakePending(), which names them ".txt" so that each is told once.
//
// Report text: the program's name, the signal, the start time, then the keys (sorted by name)
// and the breadcrumbs, oldest first. A key or line is cut at kLineBytes bytes (at a character
// boundary) and control characters become spaces, so an entry is always one line; the oldest
// breadcrumbs beyond kCrumbs and keys beyond kKeys are left out.
//
// One handler per process: the newest Install() is the one that writes, and the reporter that
// installed it puts the earlier handlers back when it goes. Main loop only, like every crash
// log; the handler itself may run on any thread.
class CrashReport : public CrashLog {
  public:
    static constexpr const char* kFolderName = "CrashReports";
    static constexpr const char* kPendingExtension = ".pending";
    static constexpr const char* kReportExtension = ".txt";
    static constexpr std::size_t kCrumbs = 50;
    static constexpr std::size_t kKeys = 32;
    static constexpr std::size_t kLineBytes = 240;

    explicit CrashReport(CrashLog* next = nullptr);
    ~CrashReport() override;

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void Log(std::string_view message) override;

    // Installs the handlers; a crash then writes its report into `folder` (empty: to standard
    // error). `program` heads the report ("spotdiff 1.0.0"). False when a handler could not
    // be set (the others are put back).
    bool Install(const std::filesystem::path& folder, std::string_view program);
    // The file a crash would write now; empty before Install() or without a folder.
    std::filesystem::path ReportFile() const;
    // The text a crash would write after its signal line.
    std::string PreparedText() const;

    // The reports crashes left pending in `folder`, renamed to their ".txt" names (a report
    // that cannot be renamed is given under its pending name, and is given again next time).
    // Oldest first; none when the folder is missing.
    static std::vector<std::filesystem::path> TakePending(const std::filesystem::path& folder);

  private:
    // The callers hold the lock of the installed reporters.
    std::filesystem::path File() const;
    std::string Text() const;
    // Copies this reporter's text and file into what the handler writes.
    void Publish() const;
    void PublishIfNewest() const;

    CrashLog* next_;
    std::map<std::string, std::string> keys_;
    std::deque<std::string> crumbs_;
    std::string program_;
    std::string started_;
    std::string fileStem_;
    std::filesystem::path folder_;
};

}  // namespace platform
