// Writes the packaged remote-settings file: every key of the remote key tables mapped to its
// built-in value, so a fetch served from the packaged file changes nothing. Run it after a key
// table changes (the key-table tests fail until the file matches):
//   build/tools/remotegen/remotegen assets/RemoteSettings.json
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>

#include "profile/RemoteAdKeys.h"
#include "profile/RemoteChapterKeys.h"
#include "profile/RemoteDuelKeys.h"
#include "profile/RemoteLevelKeys.h"
#include "profile/RemoteRewardKeys.h"

namespace tools::remotegen {

using namespace spotdiff;

int Run(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: remotegen OUTPUT.json\n";
        return 2;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto* table :
         {&RemoteDuelKeyTable(), &RemoteLevelKeyTable(), &RemoteRewardKeyTable(),
          &RemoteAdKeyTable(), &RemoteChapterKeyTable()}) {
        for (const RemoteKey& row : *table) {
            if (out.contains(row.key)) {
                std::cerr << "remotegen: key listed twice: " << row.key << "\n";
                return 1;
            }
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, float>) {
                        // The shortest text that reads back as the same float, so the service
                        // serves exactly the built-in value.
                        char text[64];
                        const auto written = std::to_chars(text, text + sizeof text, value);
                        out[row.key] = std::strtod(std::string(text, written.ptr).c_str(), nullptr);
                    } else {
                        out[row.key] = value;
                    }
                },
                row.builtIn);
        }
    }
    std::ofstream file(argv[1]);
    file << out.dump(4) << "\n";
    if (!file) {
        std::cerr << "remotegen: could not write " << argv[1] << "\n";
        return 1;
    }
    std::cout << out.size() << " keys written to " << argv[1] << "\n";
    return 0;
}

}  // namespace tools::remotegen

int main(int argc, char** argv) {
    return tools::remotegen::Run(argc, argv);
}
