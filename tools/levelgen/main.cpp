// levelgen: draws the game's built-in levels 1 to 50 into a folder, or shows one level side by
// side for a person to look at.
//
//   levelgen --out build/generated/levels [--level N]... [--threads N]
//   levelgen --side-by-side N --out file.png [--variant e|m|h] [--from DIR]
//   levelgen --delivered --out DIR [--threads N]
//
// --delivered draws the downloaded levels instead: chapters 3 and 4 as store packs in
// DIR/packs and chapter 53 as level archives in the object-store folder DIR/objects.
//
// With --from the side-by-side view reads the level written under DIR (as the game would);
// without it the level is generated in memory. Exit status: 0 on success, 1 when generating or
// writing failed, 2 for a bad command line. Errors go to stderr, one per line.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ImageCodec.h"
#include "levelgen/BuiltInLevels.h"
#include "levelgen/DeliveredLevels.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/SideBySide.h"

namespace tools::levelgen {

namespace {

using tools::levelgen::BuiltInLevels;
using tools::levelgen::Variant;

// Hands back the bad-command-line status after printing, so a caller can report the problem and
// leave in one return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "levelgen: %s\nusage: levelgen --out DIR [--level N]... [--threads N]\n"
                 "       levelgen --side-by-side N --out FILE.png [--variant e|m|h] [--from DIR]\n",
                 problem.c_str());
    return 2;
}

// Succeeds when the whole text is a decimal number that names a built-in level, so "12" passes and
// "12x" fails because strtol stops at the x. On failure `level` keeps its old value.
bool ParseLevel(std::string_view text, int& level) {
    char* end = nullptr;
    // strtol reads up to a terminating zero, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), &end, 10);
    // The empty text needs its own test: strtol would leave `end` on the terminator, which looks
    // like a fully read number.
    if (copy.empty() || *end != '\0' || !BuiltInLevels::Exists(static_cast<int>(value))) {
        return false;
    }
    level = static_cast<int>(value);
    return true;
}

// Gets the picture from one of two sources, then encodes and writes it the same way for both. The
// result is the process exit status; exceptions are left to the handler in Run.
int SideBySideMain(int level, const std::filesystem::path& out, Variant variant,
                   const std::filesystem::path& from) {
    engine::Picture picture;
    std::string family;
    if (from.empty()) {
        const tools::levelgen::LevelContent content =
            tools::levelgen::LevelGenerator::Generate(level);
        // Known just for generated content. For a level read from disk it stays empty, and the
        // closing message then shows the level name alone.
        family = " (" + std::string(tools::levelgen::FamilyName(content.family)) + ")";
        picture = tools::levelgen::SideBySide::Compose(content, variant);
    } else {
        auto read =
            tools::levelgen::SideBySide::FromBundle(from, BuiltInLevels::Bundle(level), variant);
        // Reading a bundle reports failure through this text, so it has to be checked before the
        // picture is used.
        if (!read.error.empty()) {
            std::fprintf(stderr, "levelgen: %s\n", read.error.c_str());
            return 1;
        }
        picture = std::move(read.picture);
    }
    // Encoding comes before the output is opened, because opening truncates: a picture that cannot
    // be encoded leaves an existing file as it was.
    const engine::EncodeResult encoded = engine::ImageCodec::EncodePng(picture);
    if (!encoded) {
        std::fprintf(stderr, "levelgen: %s\n", encoded.message.c_str());
        return 1;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(encoded.value.data()),
               static_cast<std::streamsize>(encoded.value.size()));
    // Covers a failed open as well, since a stream that did not open stays in a failed state
    // through the write.
    if (!file) {
        std::fprintf(stderr, "levelgen: %s: write failed\n", out.string().c_str());
        return 1;
    }
    std::printf("levelgen: level %s%s side by side in %s\n", BuiltInLevels::Name(level).c_str(),
                family.c_str(), out.string().c_str());
    return 0;
}

}  // namespace

// Reads the whole command line before doing any work, then runs one mode: side by side first, then
// delivered, then the built-in levels. Returns the exit status.
int Run(int argc, char** argv) {
    std::filesystem::path out;
    std::filesystem::path from;
    std::vector<int> levels;
    // 0 means that no side-by-side view was asked for; levels count from 1.
    int sideBySide = 0;
    bool delivered = false;
    Variant variant = Variant::Easy;
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // used.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that lacks its value matches no branch below and ends as an unexpected
        // argument, for example a trailing "--out".
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--from" && hasValue) {
            from = argv[++i];
        } else if ((arg == "--level" || arg == "--side-by-side") && hasValue) {
            // Repeated --level options add up in the order given, while a repeated --side-by-side
            // replaces the earlier one.
            int level = 0;
            if (!ParseLevel(argv[++i], level)) {
                return Usage("no built-in level \"" + std::string(argv[i]) + "\" (1 to 50)");
            }
            (arg == "--level" ? levels.push_back(level) : void(sideBySide = level));
        } else if (arg == "--delivered") {
            delivered = true;
        } else if (arg == "--variant" && hasValue) {
            const std::string_view v = argv[++i];
            if (v == "e") {
                variant = Variant::Easy;
            } else if (v == "m") {
                variant = Variant::Medium;
            } else if (v == "h") {
                variant = Variant::Hard;
            } else {
                return Usage("--variant takes e, m or h");
            }
        } else if (arg == "--threads" && hasValue) {
            threads = std::atoi(argv[++i]);
            // atoi gives 0 for text that does not start with a number, so "abc" is turned down
            // here together with 0 and negative counts.
            if (threads < 1) {
                return Usage("--threads takes a positive number");
            }
        } else {
            return Usage("unexpected argument \"" + std::string(arg) + "\"");
        }
    }
    // Tested after the loop so that options may come in any order; all three modes need it.
    if (out.empty()) {
        return Usage("--out is required");
    }
    try {
        // Taken before the other modes, so --delivered, --level and --threads have no effect
        // alongside --side-by-side.
        if (sideBySide != 0) {
            return SideBySideMain(sideBySide, out, variant, from);
        }
        if (delivered) {
            const std::vector<std::string> errors =
                tools::levelgen::DeliveredLevels::Write(out, threads);
            // Prints the full list of errors before the status is decided, not just the first.
            for (const std::string& error : errors) {
                std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            }
            if (!errors.empty()) {
                return 1;
            }
            std::printf("levelgen: the delivered levels in %s\n", out.string().c_str());
            return 0;
        }
        // No --level at all means the full range, both ends included.
        if (levels.empty()) {
            for (int level = BuiltInLevels::kFirst; level <= BuiltInLevels::kLast; ++level) {
                levels.push_back(level);
            }
        }
        const std::vector<std::string> errors =
            tools::levelgen::LevelGenerator::WriteLevels(levels, out, threads);
        for (const std::string& error : errors) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        }
        if (!errors.empty()) {
            return 1;
        }
        std::printf("levelgen: %zu levels in %s\n", levels.size(), out.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace tools::levelgen

int main(int argc, char** argv) {
    return tools::levelgen::Run(argc, argv);
}
