// artgen: draws the interface pictures listed in the art catalogue into a folder.
//
//   artgen --catalogue assets/art-catalogue.json --out build/generated/art [--no-sheet]
//
// Exit status: 0 on success, 1 when the catalogue or the output is at fault, 2 for a bad
// command line. Errors go to stderr, one per line, naming the file and the entry.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "artgen/ArtCatalogue.h"
#include "artgen/ArtGenerator.h"

namespace tools::artgen {

namespace {

int Usage(const char* problem) {
    std::fprintf(stderr, "artgen: %s\nusage: artgen --catalogue FILE --out DIR [--no-sheet]\n",
                 problem);
    return 2;
}

}  // namespace

int Run(int argc, char** argv) {
    std::filesystem::path catalogueFile;
    std::filesystem::path outDir;
    bool sheet = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--catalogue" || arg == "--out") && i + 1 < argc) {
            (arg == "--catalogue" ? catalogueFile : outDir) = argv[++i];
        } else if (arg == "--no-sheet") {
            sheet = false;
        } else {
            return Usage(("unexpected argument \"" + std::string(arg) + "\"").c_str());
        }
    }
    if (catalogueFile.empty() || outDir.empty()) {
        return Usage("--catalogue and --out are required");
    }

    try {
        const auto loaded = tools::artgen::ArtCatalogue::Load(catalogueFile);
        if (!loaded) {
            std::fprintf(stderr, "artgen: %s\n", loaded.error.c_str());
            return 1;
        }
        const tools::artgen::ArtGenerator generator;
        const tools::artgen::GenerateReport report =
            generator.Generate(*loaded.catalogue, outDir, sheet);
        if (!report) {
            std::fprintf(stderr, "artgen: %s\n", report.error.c_str());
            return 1;
        }
        std::printf("artgen: %zu pictures in %s (%zu rewritten, %zu removed)\n",
                    loaded.catalogue->Entries().size(), outDir.string().c_str(),
                    report.written.size(), report.removed.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace tools::artgen

int main(int argc, char** argv) {
    return tools::artgen::Run(argc, argv);
}
