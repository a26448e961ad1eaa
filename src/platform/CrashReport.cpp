/*
 * Records custom keys and breadcrumbs and has them written out when the process dies of a fatal
 * signal. Each change to the newest installed reporter renders its full text into static buffers,
 * so the signal handler only has to write ready bytes and raise the signal again. Reporters share
 * the handlers, the buffers and the installed list, and they change these under one mutex that the
 * handler never takes. A later call to TakePending collects the files left behind.
 */
#include "platform/CrashReport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include "engine/FileSystem.h"

namespace platform {

namespace {

// The position of a signal here is also its position in originalActions.
constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Room for every key and breadcrumb at their longest, with their labels.
constexpr std::size_t kTextBytes = 512 + CrashReport::kKeys * (2 * CrashReport::kLineBytes + 8) +
                                   CrashReport::kCrumbs * (CrashReport::kLineBytes + 8);
constexpr std::size_t kPathBytes = 4096;

// What the handler writes, prepared on the main loop. Two texts: the one `ready` names is
// complete and is never written while it is named, so a crash in the middle of a preparation
// still reports the one before.
struct Prepared {
    std::array<std::array<char, kTextBytes>, 2> text{};
    // The texts have no terminator, so these lengths bound what the handler writes. They start at
    // 0, which makes a crash before the first Publish report an empty text.
    std::array<std::size_t, 2> length{};
    std::atomic<int> ready{0};
    std::array<char, 256> program{};
    // The report folder and file; empty: the report goes to standard error.
    std::array<char, kPathBytes> folder{};
    std::array<char, kPathBytes> file{};
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the flag lock-free");

Prepared prepared;
// The handlers' own stack, so that a stack overflow can be reported.
alignas(16) std::array<char, 64 * 1024> handlerStack;

// The reporters that installed the handlers, oldest first; the last one's text is prepared.
std::mutex installedMutex;
std::vector<const CrashReport*> installed;
// Filled by SetHandlers and put back by RestoreHandlers.
std::array<struct sigaction, kSignals.size()> originalActions{};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic fault)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (aborted)";
        default:
            return "a fatal signal";
    }
}

std::size_t Length(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

// write may take only part of the bytes: if 4096 of 5000 go out, the loop continues with the last
// 904. An interrupted call is repeated; any other error drops the rest, as the handler has no one
// to tell.
void Put(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void Put(int fd, const char* text) {
    Put(fd, text, Length(text));
}

// Async-signal-safe: system calls on prepared bytes only.
extern "C" void OnCrash(int signal) {
    // Pairs with the release store in Publish, so the text and length of this slot are complete.
    const int which = prepared.ready.load(std::memory_order_acquire);
    const char* name = SignalName(signal);
    int fd = -1;
    // mkdir makes only the last folder level and its result is ignored, since the folder may
    // already exist. A real problem shows up when open fails.
    if (prepared.file[0] != '\0') {
        (void)::mkdir(prepared.folder.data(), 0700);
        fd = ::open(prepared.file.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    // Without a file, or when it cannot be opened, the whole report goes to standard error
    // instead.
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    if (fd >= 0) {
        Put(STDERR_FILENO, "spotdiff: crashed with ");
        Put(STDERR_FILENO, name);
        Put(STDERR_FILENO, "; crash report: ");
        Put(STDERR_FILENO, prepared.file.data());
        Put(STDERR_FILENO, "\n");
    } else if (prepared.file[0] != '\0') {
        Put(STDERR_FILENO, "spotdiff: the crash report could not be written to ");
        Put(STDERR_FILENO, prepared.file.data());
        Put(STDERR_FILENO, "; here it is:\n");
    }
    Put(out, prepared.program.data());
    Put(out, " crashed with ");
    Put(out, name);
    Put(out, "\n");
    Put(out, prepared.text[which].data(), prepared.length[which]);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    // The handler was reset on entry and the signal is not blocked: it ends the process now,
    // as it would have without the handler.
    (void)::signal(signal, SIG_DFL);
    (void)::raise(signal);
    ::_exit(128 + signal);
}

template <std::size_t N>
void Copy(std::array<char, N>& to, std::string_view from) {
    // Longer text is cut to leave room for the terminator: 300 bytes into 256 keeps 255. Empty
    // text gives a leading zero byte, which is how OnCrash recognises that there is no report
    // file.
    const std::size_t size = std::min(from.size(), N - 1);
    std::memcpy(to.data(), from.data(), size);
    to[size] = '\0';
}

// One line of at most kLineBytes bytes, cut at a character boundary, control characters as
// spaces.
std::string OneLine(std::string_view text) {
    std::string line(text.substr(0, std::min(text.size(), CrashReport::kLineBytes)));
    // Suppose the limit were 10 and a two-byte character filled bytes 9 and 10. Byte 10 is a
    // continuation byte, so the end moves back to 9 and the whole character is dropped.
    if (line.size() < text.size()) {
        // Back to the first byte of the character the cut went through.
        std::size_t end = line.size();
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        line.resize(end);
    }
    for (char& c : line) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented letters would turn into spaces.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return line;
}

std::string Stamp(std::time_t now, const char* format) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 64> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), format, &utc);
    return std::string(text.data(), size);
}

// Installs all the handlers or none. The alternate stack belongs to the calling thread.
bool SetHandlers() {
    stack_t stack{};
    stack.ss_sp = handlerStack.data();
    stack.ss_size = handlerStack.size();
    (void)::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so a second fault of the same kind ends
    // the process instead of re-entering the handler. SA_NODEFER keeps the signal unblocked, so
    // the raise in OnCrash takes effect at once. SA_ONSTACK selects the stack set above.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], &action, &originalActions[i]) != 0) {
            // If the third call fails, i is 2 and the first two signals get their earlier actions
            // back.
            for (std::size_t j = 0; j < i; ++j)
                (void)::sigaction(kSignals[j], &originalActions[j], nullptr);
            return false;
        }
    }
    return true;
}

void RestoreHandlers() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        (void)::sigaction(kSignals[i], &originalActions[i], nullptr);
}

}  // namespace

CrashReport::CrashReport(CrashLog* next) : next_(next) {
    // Read once, so that the start time in the report and the one in the file name agree. The
    // process id separates programs started within the same second.
    const std::time_t now = std::time(nullptr);
    started_ = Stamp(now, "%Y-%m-%d %H:%M:%S UTC");
    fileStem_ = "crash-" + Stamp(now, "%Y%m%d-%H%M%S") + "-" + std::to_string(::getpid());
}

CrashReport::~CrashReport() {
    std::lock_guard lock(installedMutex);
    const auto found = std::find(installed.begin(), installed.end(), this);
    if (found == installed.end())
        return;
    // Worked out before the erase, which invalidates `found`.
    const bool newest = found + 1 == installed.end();
    installed.erase(found);
    if (installed.empty()) {
        RestoreHandlers();
        prepared.file[0] = '\0';
    } else if (newest) {
        // With A and B installed, destroying B puts A's text back in place, while destroying A
        // leaves B's prepared text alone.
        installed.back()->Publish();
    }
}

void CrashReport::SetCustomKey(std::string_view key, std::string_view value) {
    {
        std::lock_guard lock(installedMutex);
        const std::string name = OneLine(key);
        // A known key can always be updated. Once the table is full, a new key is left out of this
        // report but still forwarded.
        if (keys_.count(name) != 0 || keys_.size() < kKeys)
            keys_[name] = OneLine(value);
        PublishIfNewest();
    }
    // Called after the lock is released: the next service may be another CrashReport, which would
    // lock the same non-recursive mutex and deadlock. It receives the original, uncut text.
    if (next_ != nullptr)
        next_->SetCustomKey(key, value);
}

void CrashReport::Log(std::string_view message) {
    {
        std::lock_guard lock(installedMutex);
        crumbs_.push_back(OneLine(message));
        // The oldest line makes room, so the report keeps the latest kCrumbs lines.
        if (crumbs_.size() > kCrumbs)
            crumbs_.pop_front();
        PublishIfNewest();
    }
    if (next_ != nullptr)
        next_->Log(message);
}

// The handlers are set only for the first reporter; if that fails, nothing has changed. Installing
// a reporter again makes it the newest and replaces its folder and program.
bool CrashReport::Install(const std::filesystem::path& folder, std::string_view program) {
    std::lock_guard lock(installedMutex);
    if (installed.empty() && !SetHandlers())
        return false;
    // Keeps each reporter in the list once. The destructor erases a single entry, so a duplicate
    // would leave a dangling pointer.
    installed.erase(std::remove(installed.begin(), installed.end(), this), installed.end());
    installed.push_back(this);
    program_ = std::string(program);
    folder_ = folder;
    Publish();
    return true;
}

std::filesystem::path CrashReport::ReportFile() const {
    std::lock_guard lock(installedMutex);
    return File();
}

std::string CrashReport::PreparedText() const {
    std::lock_guard lock(installedMutex);
    return Text();
}

// Takes no lock, like Text(), because Publish calls both with installedMutex already held.
std::filesystem::path CrashReport::File() const {
    if (folder_.empty())
        return {};
    return folder_ / (fileStem_ + kPendingExtension);
}

std::string CrashReport::Text() const {
    std::string text = "started " + started_ + "\n";
    text += "custom keys (" + std::to_string(keys_.size()) + "):\n";
    for (const auto& [key, value] : keys_)
        text += "  " + key + " = " + value + "\n";
    text += "breadcrumbs, oldest first (" + std::to_string(crumbs_.size()) + "):\n";
    for (const std::string& crumb : crumbs_)
        text += "  " + crumb + "\n";
    return text;
}

void CrashReport::PublishIfNewest() const {
    // An older reporter still stores its changes; they are published when it becomes the newest
    // again.
    if (!installed.empty() && installed.back() == this)
        Publish();
}

void CrashReport::Publish() const {
    const std::string text = Text();
    // The slot not in use: while ready is 0 this fills slot 1, and the next time slot 0.
    const int spare = 1 - prepared.ready.load(std::memory_order_relaxed);
    const std::size_t size = std::min(text.size(), kTextBytes);
    std::memcpy(prepared.text[spare].data(), text.data(), size);
    prepared.length[spare] = size;
    Copy(prepared.program, program_);
    Copy(prepared.folder, folder_.string());
    Copy(prepared.file, File().string());
    // Stored last, so the handler moves to the new slot only after its text and length are
    // written.
    prepared.ready.store(spare, std::memory_order_release);
}

std::vector<std::filesystem::path> CrashReport::TakePending(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    if (!engine::FileSystem::FolderExists(folder))
        return reports;
    // The time stamp in the names has a fixed width, so reports from this class sort by start
    // time.
    const auto files = engine::FileSystem::ListFiles(folder, engine::ListOrder::ByName);
    if (!files)
        return reports;
    for (const std::filesystem::path& file : files.value) {
        if (file.extension() != kPendingExtension)
            continue;
        std::filesystem::path told = file;
        told.replace_extension(kReportExtension);
        // The new extension keeps a later call from returning the same report. If the move fails,
        // the old path is returned, and the report will be found again next time.
        reports.push_back(engine::FileSystem::MoveFile(file, told) ? told : file);
    }
    return reports;
}

}  // namespace platform
