/*
 * Draws the downloadable levels in parallel into a staging folder, then packs them on the calling
 * thread into chapter packs and single-level archives. ContentName links the two stages: it names
 * the level when it is drawn and the folder looked for when it is packed. The helpers return an
 * empty string for success and an error text otherwise, and Write collects those texts.
 */
#include "levelgen/DeliveredLevels.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/FileSystem.h"
#include "levelgen/LevelGenerator.h"
#include "platform/ZipWriter.h"

namespace fs = std::filesystem;

namespace tools::levelgen {

using namespace engine;

namespace {

constexpr int kLevelsPerChapter = 25;

// Chapters count from 1, so chapter 3 holds levels 51 to 75 and chapter 53 holds 1301 to 1325.
std::vector<int> LevelsOf(int chapter) {
    std::vector<int> levels;
    for (int level = (chapter - 1) * kLevelsPerChapter + 1; level <= chapter * kLevelsPerChapter;
         ++level)
        levels.push_back(level);
    return levels;
}

// Adds every file of the level folder `folder` (drawn under `staging`) to `writer` below
// `prefix`.
std::string AddFolder(platform::ZipWriter& writer, const fs::path& staging,
                      const std::string& folder, const std::string& prefix) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(staging / folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // If the folder cannot be opened the loop above runs zero times, and the error surfaces here.
    if (error)
        return "cannot list " + (staging / folder).string() + ": " + error.message();
    // Directory iteration has no fixed order, so sorting keeps the order of the entries stable
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto bytes = FileSystem::ReadBytes(file);
        if (!bytes)
            return bytes.message;
        // Paths are taken relative to staging, not to the level folder, so the folder name stays
        // in the entry: "Assets/chapter3/51_sm/...". generic_string gives the forward slashes zip
        // entries need.
        writer.AddFile(prefix + fs::relative(file, staging).generic_string(), bytes.value);
    }
    return {};
}

std::string Store(const fs::path& file, platform::ZipWriter& writer) {
    auto built = writer.Finish();
    if (!built)
        return built.message;
    FileSystem::CreateFolder(file.parent_path());
    if (auto written = FileSystem::WriteBytes(file, built.value); !written)
        return written.message;
    return {};
}

}  // namespace

std::string DeliveredLevels::ContentName(int level) {
    const std::string number = std::to_string(level);
    switch (level % 4) {
        case 1:
            return number + "_nm";
        case 3:
            return number + "_sm";
        default:
            return number;
    }
}

std::vector<std::string> DeliveredLevels::Write(const fs::path& out, int threads) {
    std::vector<int> levels;
    for (int chapter = kFirstPackChapter; chapter <= kLastPackChapter; ++chapter)
        for (int level : LevelsOf(chapter))
            levels.push_back(level);
    for (int level : LevelsOf(kArchiveChapter))
        levels.push_back(level);

    // Drawn into a staging folder first (unchanged files stay untouched), then packed.
    const fs::path staging = out / "staging";
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The shared counter hands each index to exactly one thread. The levels list is complete
        // before the threads start and only read afterwards, so it needs no lock; the errors list
        // does.
        for (std::size_t i = next++; i < levels.size(); i = next++) {
            std::string problem;
            try {
                problem = LevelGenerator::Write(
                    LevelGenerator::GenerateNamed(levels[i], ContentName(levels[i])), staging);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so it
                // becomes an error text for its level.
                problem = e.what();
            }
            if (!problem.empty()) {
                const std::lock_guard<std::mutex> lock(errorsMutex);
                errors.push_back("level " + std::to_string(levels[i]) + ": " + problem);
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so 4 threads means 3 extra ones, and zero or less still means
    // one worker.
    for (int t = 1; t < std::max(1, threads); ++t)
        pool.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must finish before errors is
    // read or the function returns.
    for (std::thread& thread : pool)
        thread.join();
    // Nothing is packed unless every level was drawn. From here on a problem is recorded and the
    // work continues, so an archive on disk does not prove that it is complete.
    if (!errors.empty())
        return errors;

    for (int chapter = kFirstPackChapter; chapter <= kLastPackChapter; ++chapter) {
        platform::ZipWriter pack;
        const std::string prefix = "Assets/chapter" + std::to_string(chapter) + "/";
        for (int level : LevelsOf(chapter))
            if (std::string problem = AddFolder(pack, staging, ContentName(level), prefix);
                !problem.empty())
                errors.push_back(problem);
        if (std::string problem =
                Store(out / "packs" / ("chapter" + std::to_string(chapter) + ".zip"), pack);
            !problem.empty())
            errors.push_back(problem);
    }
    for (int level : LevelsOf(kArchiveChapter)) {
        platform::ZipWriter archive;
        // The archive is named by the plain number but holds the content name's folder at its
        // root: 1301.zip contains 1301_nm/.
        archive.AddFolder(ContentName(level));
        if (std::string problem = AddFolder(archive, staging, ContentName(level), "");
            !problem.empty())
            errors.push_back(problem);
        const fs::path file =
            out / "objects" / kBucket / kArchiveFolder / (std::to_string(level) + ".zip");
        if (std::string problem = Store(file, archive); !problem.empty())
            errors.push_back(problem);
    }
    return errors;
}

}  // namespace tools::levelgen
