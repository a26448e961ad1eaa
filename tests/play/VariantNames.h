#pragma once

#include <string>
#include <vector>

// Pictures "1_<id>_<letter>" after a background "1_bg", for each id of each list: easy first,
// then medium, then hard, as a loader hands a level's pictures over.
inline std::vector<std::string> Variants(const std::vector<int>& easy,
                                         const std::vector<int>& medium,
                                         const std::vector<int>& hard) {
    std::vector<std::string> names{"1_bg"};
    for (int id : easy)
        names.push_back("1_" + std::to_string(id) + "_e");
    for (int id : medium)
        names.push_back("1_" + std::to_string(id) + "_m");
    for (int id : hard)
        names.push_back("1_" + std::to_string(id) + "_h");
    return names;
}
