/*
 * Checks FileSystem against the real disk: the error each operation reports, what it leaves
 * behind, and how paths turn into file URLs and back. The fixture builds a small known tree in a
 * new temporary folder for each test and deletes it afterwards, so tests share no files. Much of
 * the work is table driven, with a row giving an input and its expected outcome and a loop running
 * the checks. Directory names are compared as sorted lists before and after a call, which exposes
 * stray files as well as missing ones. The write fault hook is set through a static call, so it
 * has to be cleared again after use.
 */
#include "engine/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The outcome of a value-giving call without its value, to sit in one table with the others.
template <typename T>
FileResult OutcomeOf(const Result<T, FileError>& answer) {
    // Only the error and message are carried over, so a check on contents has to call the
    // operation itself.
    return FileResult{answer.error, answer.message};
}

// A fresh temporary tree per test:
//   file.txt ("hello"), folder/inner.txt, folder/sub/, empty/
class FileSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        Result<fs::path, FileError> made =
            FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "spotdiff-fs-");
        ASSERT_TRUE(made) << made.message;
        // Set only once the folder exists. If creation fails, GoogleTest still runs TearDown, and
        // root_ is then empty, which DeleteFolder refuses with InvalidPath.
        root_ = made.value;
        MakeTree(root_);
    }
    void TearDown() override {
        // The hook does not belong to the fixture object and would carry over into the next test,
        // so it is cleared here whatever the test did.
        FileSystem::SetWriteFaultHookForTest({});
        FileSystem::DeleteFolder(root_);
    }

    // Used for the fixture's root and for each case's own copy. It returns void because the
    // ASSERT_ macros return from the function they stand in.
    static void MakeTree(const fs::path& at) {
        ASSERT_TRUE(FileSystem::WriteText(at / "file.txt", "hello"));
        // Creates "folder" along with "sub". It must come before inner.txt is written, because a
        // write into a missing folder fails with NotFound.
        ASSERT_TRUE(FileSystem::CreateFolder(at / "folder" / "sub"));
        ASSERT_TRUE(FileSystem::WriteText(at / "folder" / "inner.txt", "inner"));
        ASSERT_TRUE(FileSystem::CreateFolder(at / "empty"));
    }

    // Lists one level only, without descending. Sorting is needed because directory_iterator gives
    // no fixed order. Names starting with a dot are included, so a leftover temporary file would
    // show up in a comparison.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

// The span only points into the text, so the text must live as long as the span is used.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every operation's success and its failures, each on a fresh copy of the tree. A failure
// must name the path it concerns and leave the tree as it was.
TEST_F(FileSystemTest, OperationsReportWhatHappened) {
    using Op = std::function<FileResult(const fs::path& r)>;
    // `changesTree` comes last with a default, so rows for failures and for calls that change
    // nothing can leave it out. Setting it lifts the comparison of names after a success.
    struct Case {
        const char* name;
        Op op;
        FileError expected;
        bool changesTree = false;
    };
    // Turns a relative path into an operation that is applied later to the case's tree. The
    // pointer is kept, not the text, so callers pass string literals, which live for the whole
    // program.
    auto read = [](const char* rel) {
        return [rel](const fs::path& r) { return OutcomeOf(FileSystem::ReadBytes(r / rel)); };
    };
    auto length = [](const char* rel) {
        return [rel](const fs::path& r) { return OutcomeOf(FileSystem::Length(r / rel)); };
    };
    auto listFiles = [](const char* rel) {
        return [rel](const fs::path& r) { return OutcomeOf(FileSystem::ListFiles(r / rel)); };
    };
    auto write = [](const char* rel) {
        return [rel](const fs::path& r) { return FileSystem::WriteText(r / rel, "new"); };
    };
    // The length is given because the text holds a NUL: 8 characters, the NUL and 4 more make 13.
    // Without it the string would end at "file.txt", an existing file, and the read would succeed.
    const std::string withNul("file.txt\0.png", 13);
    // The same obstacle is reported differently by kind of call. Reading or writing below file.txt
    // gives InvalidPath, while creating a folder there gives NotAFolder. Creating a folder that
    // already exists counts as success.
    const std::vector<Case> cases = {
        {"read a file", read("file.txt"), FileError::None},
        {"read a missing file", read("missing.txt"), FileError::NotFound},
        {"read a folder as a file", read("folder"), FileError::NotAFile},
        {"read through a file as if a folder", read("file.txt/x"), FileError::InvalidPath},
        {"read a path with a NUL",
         [&](const fs::path& r) { return OutcomeOf(FileSystem::ReadBytes(r / withNul)); },
         FileError::InvalidPath},
        {"write a new file", write("new.txt"), FileError::None, true},
        {"write into a missing folder", write("nowhere/new.txt"), FileError::NotFound},
        {"write over a folder", write("folder"), FileError::NotAFile},
        {"write under a file", write("file.txt/new.txt"), FileError::InvalidPath},
        {"write to a folder path", write("folder/"), FileError::InvalidPath},
        {"length of a file", length("file.txt"), FileError::None},
        {"length of a folder", length("folder"), FileError::NotAFile},
        {"length of a missing file", length("missing"), FileError::NotFound},
        {"delete a file", [](const fs::path& r) { return FileSystem::DeleteFile(r / "file.txt"); },
         FileError::None, true},
        {"delete a missing file",
         [](const fs::path& r) { return FileSystem::DeleteFile(r / "missing"); },
         FileError::NotFound},
        {"delete a folder as a file",
         [](const fs::path& r) { return FileSystem::DeleteFile(r / "empty"); },
         FileError::NotAFile},
        {"move a file",
         [](const fs::path& r) { return FileSystem::MoveFile(r / "file.txt", r / "moved"); },
         FileError::None, true},
        {"move a file onto another",
         [](const fs::path& r) {
             // A plain POSIX rename would replace inner.txt without a word, so this row pins down
             // that a move never overwrites its target.
             return FileSystem::MoveFile(r / "file.txt", r / "folder" / "inner.txt");
         },
         FileError::AlreadyExists},
        {"move a folder as a file",
         [](const fs::path& r) { return FileSystem::MoveFile(r / "empty", r / "moved"); },
         FileError::NotAFile},
        {"create nested folders",
         [](const fs::path& r) { return FileSystem::CreateFolder(r / "a" / "b" / "c"); },
         FileError::None, true},
        {"create an existing folder",
         [](const fs::path& r) { return FileSystem::CreateFolder(r / "folder"); }, FileError::None},
        {"create a folder over a file",
         [](const fs::path& r) { return FileSystem::CreateFolder(r / "file.txt"); },
         FileError::NotAFolder},
        {"create a folder under a file",
         [](const fs::path& r) { return FileSystem::CreateFolder(r / "file.txt" / "x"); },
         FileError::NotAFolder},
        {"delete a folder with contents",
         [](const fs::path& r) { return FileSystem::DeleteFolder(r / "folder"); }, FileError::None,
         true},
        {"delete a missing folder",
         [](const fs::path& r) { return FileSystem::DeleteFolder(r / "missing"); },
         FileError::NotFound},
        {"delete a file as a folder",
         [](const fs::path& r) { return FileSystem::DeleteFolder(r / "file.txt"); },
         FileError::NotAFolder},
        {"remove an empty folder",
         [](const fs::path& r) { return FileSystem::RemoveEmptyFolder(r / "empty"); },
         FileError::None, true},
        {"remove a folder that is not empty",
         [](const fs::path& r) { return FileSystem::RemoveEmptyFolder(r / "folder"); },
         FileError::NotEmpty},
        {"remove a file as a folder",
         [](const fs::path& r) { return FileSystem::RemoveEmptyFolder(r / "file.txt"); },
         FileError::NotAFolder},
        {"remove a missing folder",
         [](const fs::path& r) { return FileSystem::RemoveEmptyFolder(r / "missing"); },
         FileError::NotFound},
        {"move a folder",
         [](const fs::path& r) { return FileSystem::MoveFolder(r / "folder", r / "renamed"); },
         FileError::None, true},
        {"move a folder onto an existing one",
         [](const fs::path& r) { return FileSystem::MoveFolder(r / "folder", r / "empty"); },
         FileError::AlreadyExists},
        {"move a file as a folder",
         [](const fs::path& r) { return FileSystem::MoveFolder(r / "file.txt", r / "x"); },
         FileError::NotAFolder},
        {"move a missing folder",
         [](const fs::path& r) { return FileSystem::MoveFolder(r / "missing", r / "x"); },
         FileError::NotFound},
        {"move a folder into a missing parent",
         [](const fs::path& r) { return FileSystem::MoveFolder(r / "empty", r / "no" / "x"); },
         FileError::NotFound},
        {"list a folder", listFiles("folder"), FileError::None},
        {"list a file as a folder", listFiles("file.txt"), FileError::NotAFolder},
        {"list a missing folder", listFiles("missing"), FileError::NotFound},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own numbered folder, case0, case1 and so on, so a row that deletes or
        // moves something cannot affect the rows after it.
        const fs::path tree = root_ / ("case" + std::to_string(n++));
        ASSERT_TRUE(FileSystem::CreateFolder(tree));
        MakeTree(tree);
        // Taken after the tree is built and before the operation, as the state a failure must
        // preserve.
        const std::vector<std::string> before = Names(tree);
        FileResult result = c.op(tree);
        // Comparing names instead of enum values makes a mismatch readable in the test output.
        EXPECT_EQ(FileErrorName(result.error), FileErrorName(c.expected)) << result.message;
        EXPECT_EQ(result.Ok(), c.expected == FileError::None);
        if (!result.Ok()) {
            // The paths in the table all lie under the case's tree, so looking for that prefix
            // works for every row, including moves with two paths.
            EXPECT_NE(result.message.find(tree.native()), std::string::npos)
                << "the message names the path: " << result.message;
            EXPECT_EQ(Names(tree), before) << "a failure changes nothing";
        } else if (!c.changesTree) {
            EXPECT_EQ(Names(tree), before);
        }
        // Names looks only at the top level, so this checks one file deeper down. Where the folder
        // was deleted or moved away the read fails and its value is empty, which is why "" is
        // expected then.
        EXPECT_EQ(FileSystem::ReadText(tree / "folder" / "inner.txt").value,
                  FileSystem::FolderExists(tree / "folder") ? "inner" : "");
    }
}

// Needs no fixture, since the calls are to be refused before any file is involved. With no path to
// name, the message must say "empty path" instead.
TEST(FileSystem, EmptyPathIsRefusedByEveryCall) {
    const std::vector<FileResult> results = {
        OutcomeOf(FileSystem::ReadBytes("")),
        FileSystem::WriteText("", "x"),
        FileSystem::DeleteFile(""),
        OutcomeOf(FileSystem::Length("")),
        FileSystem::CreateFolder(""),
        FileSystem::DeleteFolder(""),
        FileSystem::RemoveEmptyFolder(""),
        FileSystem::MoveFolder("", "/tmp/x"),
        OutcomeOf(FileSystem::ListFolders("")),
        OutcomeOf(FileSystem::ListFolderNames("")),
    };
    for (const FileResult& result : results) {
        EXPECT_EQ(result.error, FileError::InvalidPath) << result.message;
        EXPECT_NE(result.message.find("empty path"), std::string::npos) << result.message;
    }
}

TEST_F(FileSystemTest, BytesAndTextRoundTrip) {
    // The explicit length of 10 keeps the leading NUL and what follows it: six single bytes, then
    // a space and "end". It also covers bytes that are not valid UTF-8 and a line ending that must
    // not be converted.
    const std::string binary("\0\x01\xff\r\n\x7f end", 10);
    // None of these starts with a byte-order mark. ReadText would drop one, and the text would
    // then differ from what was written.
    const std::vector<std::string> contents = {"", "one line", binary, std::string(200000, 'z'),
                                               "Ünïcødé ✓ 日本語"};
    for (const std::string& content : contents) {
        // The size stands in for the content in the trace, as the content may be binary or very
        // long.
        SCOPED_TRACE(content.size());
        ASSERT_TRUE(FileSystem::WriteBytes(root_ / "data.bin", Bytes(content)));
        Result<std::vector<std::uint8_t>, FileError> bytes =
            FileSystem::ReadBytes(root_ / "data.bin");
        ASSERT_TRUE(bytes) << bytes.message;
        EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.end()), content);
        EXPECT_EQ(FileSystem::Length(root_ / "data.bin").value, content.size());
        EXPECT_TRUE(FileSystem::ReadText(root_ / "data.bin").value == content);
    }
    // A shorter write replaces the whole file: nothing of the longer one remains.
    ASSERT_TRUE(FileSystem::WriteText(root_ / "data.bin", "short"));
    // The file held multi-byte text longer than five bytes before this, so a write that did not
    // cut the old contents would leave a tail.
    EXPECT_EQ(FileSystem::ReadText(root_ / "data.bin").value, "short");
}

TEST_F(FileSystemTest, TextIsWrittenWithoutByteOrderMarkAndReadWithoutOne) {
    ASSERT_TRUE(FileSystem::WriteText(root_ / "t.xml", "<a>é</a>"));
    Result<std::vector<std::uint8_t>, FileError> raw = FileSystem::ReadBytes(root_ / "t.xml");
    // Guards the index below, which would be out of range if the read had failed and returned
    // nothing.
    ASSERT_GE(raw.value.size(), 3u);
    EXPECT_EQ(raw.value[0], '<');

    // A mark in the caller's text is stored as it is, and only ReadText removes it. The file holds
    // 3 bytes of mark and 4 of "<a/>", so ReadBytes gives 7.
    ASSERT_TRUE(FileSystem::WriteText(root_ / "bom.xml", "\xEF\xBB\xBF<a/>"));
    EXPECT_EQ(FileSystem::ReadText(root_ / "bom.xml").value, "<a/>");
    EXPECT_EQ(FileSystem::ReadBytes(root_ / "bom.xml").value.size(), 7u) << "bytes untouched";
}

TEST_F(FileSystemTest, FilesWhoseSizeIsUnknownUpFrontAreReadToTheEnd) {
    // Files under /proc report a size of 0 although they have contents, so a reader that relied on
    // the reported size would return nothing. Both readers are checked, as each must go on until
    // the end of the file.
    Result<std::string, FileError> status = FileSystem::ReadText("/proc/self/status");
    ASSERT_TRUE(status) << status.message;
    EXPECT_NE(status.value.find("Name:"), std::string::npos);
    Result<std::vector<std::uint8_t>, FileError> bytes = FileSystem::ReadBytes("/proc/self/status");
    ASSERT_TRUE(bytes) << bytes.message;
    EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.end()).substr(0, 5), "Name:");
}

// Whole files of every size around the read's steps come back byte for byte, as bytes and as
// text (a byte-order mark dropped from the text only).
TEST_F(FileSystemTest, FilesOfAnySizeAreReadWhole) {
    // The sizes sit just below, at and just above 65536, and 200001 spans it three times with 3393
    // bytes left over. With a mark the stored file is 3 bytes longer, and size 0 then means a file
    // holding nothing but the mark.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{65535},
                             std::size_t{65536}, std::size_t{65537}, std::size_t{200001}}) {
        for (const bool marked : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (marked ? " with a mark" : ""));
            std::string text(size, '\0');
            // The pattern repeats every 23 characters, which does not divide 65536, so a block
            // that is repeated or put in the wrong place shows. Index 0 holds 'a', while index
            // 65536 holds 'j', since 65536 % 23 is 9.
            for (std::size_t i = 0; i < size; ++i)
                text[i] = static_cast<char>('a' + i % 23);
            const std::string stored = (marked ? "\xEF\xBB\xBF" : "") + text;
            ASSERT_TRUE(FileSystem::WriteText(root_ / "sized.txt", stored));
            const auto bytes = FileSystem::ReadBytes(root_ / "sized.txt");
            EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.end()), stored);
            EXPECT_EQ(FileSystem::ReadText(root_ / "sized.txt").value, text);
        }
    }
}

// A write interrupted before its rename leaves the old file whole and no temporary file.
TEST_F(FileSystemTest, InterruptedAtomicWriteKeepsTheOldFile) {
    for (WriteStep step : {WriteStep::BeforeSync, WriteStep::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::path seenTemp;
        // Returning true makes the write fail at that step, and false lets it go on. The temporary
        // path is noted on each call, so the last one seen is what remains for the check below.
        FileSystem::SetWriteFaultHookForTest([&](WriteStep at, const fs::path& temp) {
            seenTemp = temp;
            return at == step;
        });
        // One write replaces an existing file and the other creates a new one, since the two leave
        // different things to check: old contents kept, and no file at all.
        FileResult replaced = FileSystem::WriteText(root_ / "file.txt", std::string(100000, 'n'));
        FileResult created = FileSystem::WriteText(root_ / "fresh.txt", "never");
        // Cleared before the checks, and before the loop's locals that the hook refers to go out
        // of scope.
        FileSystem::SetWriteFaultHookForTest({});

        EXPECT_EQ(replaced.error, FileError::IoError);
        EXPECT_EQ(created.error, FileError::IoError);
        // A rename is atomic only within one file system, which a temporary file in the target's
        // own folder ensures.
        EXPECT_EQ(seenTemp.parent_path(), root_) << "the temporary file sits beside the target";
        EXPECT_EQ(FileSystem::ReadText(root_ / "file.txt").value, "hello");
        EXPECT_FALSE(FileSystem::FileExists(root_ / "fresh.txt"));
        // The listing includes hidden names, so an abandoned temporary file would make it differ.
        EXPECT_EQ(Names(root_), (std::vector<std::string>{"empty", "file.txt", "folder"}));
    }
    // With the fault gone the same write goes through, and leaves nothing else behind.
    ASSERT_TRUE(FileSystem::WriteText(root_ / "file.txt", "new"));
    EXPECT_EQ(FileSystem::ReadText(root_ / "file.txt").value, "new");
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"empty", "file.txt", "folder"}));
}

// Only temporaries of writers that are gone are swept: a dead process's are deleted, this
// process's and a live one's are writes under way, and names that merely look alike stay.
TEST_F(FileSystemTest, SweepingDeletesOnlyTemporariesOfGoneWriters) {
    // A child that exits at once supplies a process id that was real and is now finished, which is
    // more dependable than an invented number.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent, so the test's output is not written twice.
    if (gone == 0)
        ::_exit(0);
    // Waiting also reaps the child. Until then it would remain as a zombie whose id still counts
    // as an existing process.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    // The parent process stands for another writer that is still running.
    const std::string live = std::to_string(::getppid());

    struct Case {
        std::string name;
        bool swept;
    };
    // A temporary is a dot, the target's name, ".tmp-", the writer's process id, a dash and a
    // counter. The rows after the first three each break one part of that or name a writer that is
    // not gone, so they must stay.
    const std::vector<Case> cases = {
        {".UserData.xml.tmp-" + dead + "-0", true},
        {".LevelData.xml.tmp-" + dead + "-17", true},
        {".a.tmp-b.tmp-" + dead + "-3", true},  // the last mark counts
        {".UserData.xml.tmp-" + self + "-0", false},
        {".UserData.xml.tmp-" + live + "-0", false},
        {"UserData.xml.tmp-" + dead + "-0", false},    // not hidden
        {".UserData.xml.tmp-" + dead + "-", false},    // no counter
        {".UserData.xml.tmp-" + dead + "-1x", false},  // counter not a number
        {".UserData.xml.tmp--0", false},               // no process
        {".UserData.xml.tmp-0-0", false},              // process 0 is no writer
        {".UserData.xml.tmp-12345678901-0", false},    // beyond any process id
        {".tmp-" + dead + "-0", false},                // no target name
        {".UserData.xml", false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(FileSystem::WriteText(root_ / "folder" / c.name, "x")) << c.name;
    // A folder so named is no temporary file.
    ASSERT_TRUE(FileSystem::CreateFolder(root_ / "folder" / (".dir.tmp-" + dead + "-0")));

    const Result<int, FileError> swept = FileSystem::RemoveStrayTemporaries(root_ / "folder");
    ASSERT_TRUE(swept) << swept.message;
    // The first three rows are the ones deleted. The folder with a matching name is not counted.
    EXPECT_EQ(swept.value, 3);
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::FileExists(root_ / "folder" / c.name), !c.swept) << c.name;
    EXPECT_TRUE(FileSystem::FolderExists(root_ / "folder" / (".dir.tmp-" + dead + "-0")));
    EXPECT_TRUE(FileSystem::FileExists(root_ / "folder" / "inner.txt"));

    EXPECT_EQ(FileSystem::RemoveStrayTemporaries(root_ / "missing").Error(), FileError::NotFound);
}

TEST_F(FileSystemTest, ReplacingAFileKeepsItsPermissions) {
    // Leaves reading and writing to the owner alone. The write puts a new file in place by
    // renaming, so the old permissions survive only if they are carried over to it.
    fs::permissions(root_ / "file.txt", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(FileSystem::WriteText(root_ / "file.txt", "secret"));
    EXPECT_EQ(fs::status(root_ / "file.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemTest, ListingSeparatesFilesFromFolders) {
    // Created out of order on purpose of the sort: a listing that merely kept creation order would
    // not match.
    for (const char* name : {"b.txt", "a.txt", "c.txt"})
        ASSERT_TRUE(FileSystem::WriteText(root_ / "folder" / name, name));
    ASSERT_TRUE(FileSystem::CreateFolder(root_ / "folder" / "a-sub"));
    // Links are listed by what they point to, so this one belongs with the files and the next with
    // the folders.
    fs::create_symlink(root_ / "file.txt", root_ / "folder" / "link.txt");
    fs::create_directory_symlink(root_ / "empty", root_ / "folder" / "link-dir");

    // Keeps the order of the listing, so the comparisons below test the sorting too.
    auto names = [](const std::vector<fs::path>& paths) {
        std::vector<std::string> out;
        for (const fs::path& p : paths)
            out.push_back(p.filename().string());
        return out;
    };
    Result<std::vector<fs::path>, FileError> files =
        FileSystem::ListFiles(root_ / "folder", ListOrder::ByName);
    Result<std::vector<fs::path>, FileError> folders =
        FileSystem::ListFolders(root_ / "folder", ListOrder::ByName);
    EXPECT_EQ(names(files.value),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "inner.txt", "link.txt"}));
    EXPECT_EQ(names(folders.value), (std::vector<std::string>{"a-sub", "link-dir", "sub"}));
    EXPECT_EQ(files.value.front(), root_ / "folder" / "a.txt") << "full paths";
    // The bare names of the same folders, in the same order; a link to nothing is no folder.
    fs::create_directory_symlink(root_ / "missing", root_ / "folder" / "dangling");
    // `folders` was listed before the dangling link was made, so equality here means that the link
    // is left out.
    EXPECT_EQ(FileSystem::ListFolderNames(root_ / "folder").value, names(folders.value));
    EXPECT_TRUE(FileSystem::ListFolderNames(root_ / "empty").value.empty());
    EXPECT_EQ(FileSystem::ListFolderNames(root_ / "file.txt").error, FileError::NotAFolder);
    EXPECT_EQ(FileSystem::ListFolderNames(root_ / "missing").error, FileError::NotFound);

    // The unsorted form holds the same entries in whatever order the directory gives.
    std::vector<std::string> unsorted = names(FileSystem::ListFiles(root_ / "folder").value);
    std::sort(unsorted.begin(), unsorted.end());
    EXPECT_EQ(unsorted, names(files.value));
    EXPECT_TRUE(FileSystem::ListFiles(root_ / "empty").value.empty());
}

TEST_F(FileSystemTest, DeletingAFolderRemovesLinksWithoutFollowingThem) {
    // The link points at a folder with contents. If the deletion followed it, inner.txt would be
    // lost, which the last check would show.
    fs::create_directory_symlink(root_ / "folder", root_ / "empty" / "link");
    ASSERT_TRUE(FileSystem::DeleteFolder(root_ / "empty"));
    EXPECT_FALSE(FileSystem::FolderExists(root_ / "empty"));
    EXPECT_EQ(FileSystem::ReadText(root_ / "folder" / "inner.txt").value, "inner");
}

TEST_F(FileSystemTest, ExistsIsTrueOnlyForItsOwnKind) {
    EXPECT_TRUE(FileSystem::FileExists(root_ / "file.txt"));
    EXPECT_FALSE(FileSystem::FileExists(root_ / "folder"));
    EXPECT_FALSE(FileSystem::FileExists(root_ / "missing"));
    EXPECT_FALSE(FileSystem::FileExists(""));
    EXPECT_TRUE(FileSystem::FolderExists(root_ / "folder"));
    EXPECT_FALSE(FileSystem::FolderExists(root_ / "file.txt"));
    // A path that runs through a file simply does not exist as a folder, and the answer is false
    // like for a missing one.
    EXPECT_FALSE(FileSystem::FolderExists(root_ / "file.txt" / "x"));
}

TEST(FileUrl, LocalAddressesBecomePaths) {
    struct Case {
        const char* url;
        const char* path;  // null: InvalidPath expected
    };
    const std::vector<Case> cases = {
        {"file:///home/u/a.wav", "/home/u/a.wav"},
        {"file:///home/u/a%20b%2Fc.wav", "/home/u/a b/c.wav"},
        {"FILE:///x", "/x"},
        {"file://localhost/x/y", "/x/y"},
        {"file:///data folder/Sounds/raw name.wav", "/data folder/Sounds/raw name.wav"},
        {"file:///100%/x%zz%4", "/100%/x%zz%4"},
        {"file:///%E6%97%A5", "/日"},
        {"file:////double", "//double"},
        {"http://example.com/a", nullptr},
        {"file://server/share/a", nullptr},
        {"file://relative", nullptr},
        {"file:/single", nullptr},
        {"file:///a%00b", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Result<fs::path, FileError> path = FileSystem::PathFromFileUrl(c.url);
        if (c.path) {
            ASSERT_TRUE(path) << path.message;
            EXPECT_EQ(path.value.native(), c.path);
        } else {
            EXPECT_EQ(path.Error(), FileError::InvalidPath);
            // The refusal must also explain itself, not just carry the error.
            EXPECT_FALSE(path.message.empty());
        }
    }
}

TEST(FileUrl, PathsSurviveARoundTrip) {
    for (const char* path :
         {"/plain/path.png", "/with space/and%percent", "/名前/🎯.jpg", "/q?uery#frag"}) {
        SCOPED_TRACE(path);
        std::string url = FileSystem::FileUrlFromPath(path);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The third slash is the path's own first one.
        EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
        // Checked separately because the round trip would not notice: PathFromFileUrl also accepts
        // a raw space.
        EXPECT_EQ(url.find(' '), std::string::npos);
        EXPECT_EQ(FileSystem::PathFromFileUrl(url).value.native(), path);
    }
}

}  // namespace
}  // namespace engine
