// Unpacking and indexing one level archive as the archive handler does (the archive written to
// the working folder, every entry checked, extracted with the pictures reversed, the level
// folder moved into the content folder and an index entry made) against a floor doing the least
// the same job can cost: libzip opening the archive from the same memory with the same
// directory check, reading every entry into one reused, uninitialised buffer, reversing the
// pictures' bytes eight at a time from both ends, writing each file with open/write/close into
// a standing working folder (one mkdir per folder of the archive) and renaming the level folder
// into place.
// Nothing is checked or logged on that side and nothing is copied but what libzip reads out,
// so what is left over is the unpacker's checks and bookkeeping. The goal is at most 1.2x;
// BM_UnpackAgainstFloor gives that ratio ("ratio", wall clock) from pairs timed in the same
// iteration, and "cpu_ratio" from the same pairs' thread processor time, which load on the
// machine moves less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BenchClock.h"
#include "BenchTempFolder.h"
#include "cloud/LevelArchiveUnpacker.h"
#include "engine/FileSystem.h"
#include "platform/ZipWriter.h"
#include "profile/LevelImageData.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

// A level as the cloud holds it: the layer document, a 600 kB background and 24 patches of
// 12 kB, with the bytes of compressed pictures (they do not shrink).
std::vector<std::uint8_t> LevelArchive() {
    std::mt19937 random(7);
    const auto noise = [&](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        return bytes;
    };
    platform::ZipWriter writer;
    writer.AddFolder("1301_nm");
    writer.AddFile("1301_nm/1301_nm.json", std::string(6000, '{'));
    writer.AddFile("1301_nm/pictures/1301_bg.png", noise(600 * 1024));
    for (int patch = 0; patch < 24; ++patch)
        writer.AddFile("1301_nm/pictures/1301_" + std::to_string(patch) + ".png", noise(12 * 1024));
    return writer.Finish().value;
}

// The handler's work for one archive.
void UnpackAndIndex(const std::vector<std::uint8_t>& archive, const fs::path& data,
                    std::vector<std::shared_ptr<LevelImageData>>& index) {
    const auto unpacked = LevelArchiveUnpacker().Unpack(archive, "1301.zip", data / "ZipData");
    for (const std::string& folder : unpacked.value) {
        engine::FileSystem::MoveFolder(data / "ZipData" / folder, data / "LevelData" / folder);
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = 1301;
        entry->levelName = folder;
        entry->isDataAvailable = true;
        index.push_back(std::move(entry));
    }
}

// The calling thread's processor time: what the side cost itself, whatever else the machine runs
// meanwhile (the wall-clock ratio also counts the file system's waits).
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The floor's reversal: two eight-byte words from each end swapped per step, the rest by byte.
void ReverseInPlace(std::uint8_t* front, std::uint8_t* back) {
    while (back - front >= 16) {
        back -= 8;
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, front, 8);
        std::memcpy(&b, back, 8);
        a = __builtin_bswap64(a);
        b = __builtin_bswap64(b);
        std::memcpy(front, &b, 8);
        std::memcpy(back, &a, 8);
        front += 8;
    }
    std::reverse(front, back);
}

// The floor: libzip reads every entry into one buffer, the pictures (files in a sub-folder of
// the level folder: two "/" in the name) are reversed and each file is written with plain
// system calls under the existing folder `work`, and the level folder is renamed into `placed`;
// nothing is checked.
void ExtractWithLibzip(const std::vector<std::uint8_t>& archive, const fs::path& work,
                       const fs::path& placed) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<zip_stat_t> stats(static_cast<std::size_t>(count));
    zip_uint64_t largest = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stats[static_cast<std::size_t>(i)]);
        largest = std::max(largest, stats[static_cast<std::size_t>(i)].size);
    }
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(largest);
    std::string madeFolder;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
        const std::string_view name = stat.name;
        if (name.back() == '/')
            continue;
        const std::string path = (work / name).string();
        const std::string_view folder = name.substr(0, name.rfind('/'));
        if (folder != madeFolder) {
            fs::create_directories(fs::path(path).parent_path());
            madeFolder = folder;
        }
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, buffer.get(), stat.size);
        zip_fclose(file);
        if (std::count(name.begin(), name.end(), '/') == 2)
            ReverseInPlace(buffer.get(), buffer.get() + stat.size);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, buffer.get(), stat.size));
        ::close(fd);
    }
    zip_discard(zip);
    zip_error_fini(&error);
    ::rename((work / "1301_nm").c_str(), (placed / "1301_nm").c_str());
}

void BM_UnpackAgainstFloor(benchmark::State& state) {
    const BenchTempFolder folder;
    const fs::path data = folder.Path() / "data";
    engine::FileSystem::CreateFolder(data / "LevelData");
    engine::FileSystem::CreateFolder(folder.Path() / "plain-work");
    engine::FileSystem::CreateFolder(folder.Path() / "plain");
    const std::vector<std::uint8_t> archive = LevelArchive();
    std::vector<std::shared_ptr<LevelImageData>> index;
    double unpackSeconds = 0.0;
    double floorSeconds = 0.0;
    double unpackCpu = 0.0;
    double floorCpu = 0.0;
    // Each side's output is deleted right before it runs and the sides take turns to go first,
    // so neither always meets the file system just after the other's deletions.
    const auto unpackSide = [&] {
        engine::FileSystem::DeleteFolder(data / "LevelData" / "1301_nm");
        index.clear();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        UnpackAndIndex(archive, data, index);
        unpackCpu += ThreadCpuSeconds() - cpu;
        return SecondsSince(start);
    };
    const auto floorSide = [&] {
        engine::FileSystem::DeleteFolder(folder.Path() / "plain" / "1301_nm");
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        ExtractWithLibzip(archive, folder.Path() / "plain-work", folder.Path() / "plain");
        floorCpu += ThreadCpuSeconds() - cpu;
        return SecondsSince(start);
    };
    bool unpackFirst = true;
    for (auto _ : state) {
        double unpack = 0.0;
        if (unpackFirst) {
            unpack = unpackSide();
            floorSeconds += floorSide();
        } else {
            floorSeconds += floorSide();
            unpack = unpackSide();
        }
        unpackFirst = !unpackFirst;
        unpackSeconds += unpack;
        state.SetIterationTime(unpack);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(index.size());
    state.counters["unpack_ms"] = unpackSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["cpu_ratio"] = floorCpu > 0.0 ? unpackCpu / floorCpu : 0.0;
    state.counters["ratio"] = floorSeconds > 0.0 ? unpackSeconds / floorSeconds : 0.0;
}
BENCHMARK(BM_UnpackAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
