#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace temp_folder_detail {

// The folders handed out by this test program, removed when it ends, so that a run leaves
// nothing behind in the temporary folder. Only the process that made them removes them: a
// forked child that exits normally must not take its parent's folders away.
class Registry {
  public:
    void Add(const std::filesystem::path& folder) { folders_.push_back(folder); }
    ~Registry() {
        if (::getpid() != owner_)
            return;
        for (const std::filesystem::path& folder : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

  private:
    pid_t owner_ = ::getpid();
    std::vector<std::filesystem::path> folders_;
};

inline Registry& Folders() {
    static Registry registry;
    return registry;
}

}  // namespace temp_folder_detail

// A fresh, empty folder under the system's temporary folder, unique to this process, test
// and call, so tests run in parallel never share one. The caller may remove it when done;
// whatever is left is removed when the test program ends.
inline std::filesystem::path UniqueTempFolder(std::string_view prefix) {
    static int counter = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
         (test != nullptr ? test->name() : "none") + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    temp_folder_detail::Folders().Add(folder);
    return folder;
}

// Every entry under `root` that is not a folder (files, links and the like), as paths relative
// to it with "/" separators, sorted; none when `root` does not exist.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(root))
        return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory())
            out.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
