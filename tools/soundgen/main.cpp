// soundgen: renders the game's sounds (effects and music loops) as 16-bit PCM WAV files.
//
//   soundgen --out build/generated/sounds
//
// Exit status: 0 on success, 1 when the output cannot be written, 2 for a bad command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "soundgen/SoundCatalogue.h"

namespace tools::soundgen {

int Run(int argc, char** argv) {
    std::filesystem::path outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr,
                         "soundgen: unexpected argument \"%s\"\nusage: soundgen --out DIR\n",
                         argv[i]);
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "soundgen: no output folder\nusage: soundgen --out DIR\n");
        return 2;
    }
    std::string error;
    if (!tools::soundgen::SoundCatalogue::WriteAll(outDir, error)) {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tools::soundgen

int main(int argc, char** argv) {
    return tools::soundgen::Run(argc, argv);
}
