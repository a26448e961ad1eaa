// Unpacking and indexing one level archive as the archive handler does (the archive written to
// the working folder, every entry checked, extracted with the pictures reversed, the level
// folder moved into the content folder and an index entry made) against libzip extracting the
// same archive alone. The goal is at most 1.5x; BM_UnpackAgainstLibzip gives that ratio from
// pairs timed in the same iteration.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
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

// libzip alone: every entry read and written under `target`, nothing checked.
void ExtractWithLibzip(const std::vector<std::uint8_t>& archive, const fs::path& target) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<char> buffer;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        const std::string name = stat.name;
        if (name.back() == '/')
            continue;
        fs::create_directories((target / name).parent_path());
        buffer.resize(stat.size);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, buffer.data(), buffer.size());
        zip_fclose(file);
        std::ofstream(target / name, std::ios::binary)
            .write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    zip_discard(zip);
    zip_error_fini(&error);
}

void BM_UnpackAgainstLibzip(benchmark::State& state) {
    const BenchTempFolder folder;
    const fs::path data = folder.Path() / "data";
    engine::FileSystem::CreateFolder(data / "LevelData");
    const std::vector<std::uint8_t> archive = LevelArchive();
    std::vector<std::shared_ptr<LevelImageData>> index;
    double unpackSeconds = 0.0;
    double libzipSeconds = 0.0;
    for (auto _ : state) {
        engine::FileSystem::DeleteFolder(data / "LevelData" / "1301_nm");
        engine::FileSystem::DeleteFolder(folder.Path() / "plain");
        index.clear();
        auto start = std::chrono::steady_clock::now();
        UnpackAndIndex(archive, data, index);
        const double unpack = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        ExtractWithLibzip(archive, folder.Path() / "plain");
        libzipSeconds += SecondsSince(start);
        unpackSeconds += unpack;
        state.SetIterationTime(unpack);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(index.size());
    state.counters["unpack_ms"] = unpackSeconds / n * 1e3;
    state.counters["libzip_ms"] = libzipSeconds / n * 1e3;
    state.counters["ratio"] = libzipSeconds > 0.0 ? unpackSeconds / libzipSeconds : 0.0;
}
BENCHMARK(BM_UnpackAgainstLibzip)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
