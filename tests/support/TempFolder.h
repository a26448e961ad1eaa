#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

// A fresh, empty folder under the system's temporary folder, unique to this process, test
// and call, so tests run in parallel never share one. The caller removes it when done.
inline std::filesystem::path UniqueTempFolder(std::string_view prefix) {
    static int counter = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
         (test != nullptr ? test->name() : "none") + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
