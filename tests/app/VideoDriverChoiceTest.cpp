/*
 * Runs a table of made-up environments through VideoDriverChoice::For and checks the driver list
 * and the note it returns. The lookup passed in reads the case's own map, so the variables of the
 * machine running the test play no part.
 */
#include "app/VideoDriverChoice.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace desktop {
namespace {

// Wayland is left out exactly when its socket cannot be found, and a driver the player chose
// is never overridden.
TEST(VideoDriverChoiceTest, LeavesWaylandOutOnlyWhenItsSocketCannotBeFound) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        // True expects a driver list that has x11 but not wayland; false expects an empty list,
        // which means no restriction was made.
        bool leftOut;
        bool noted;
    };
    const Case cases[] = {
        {"nothing set (a headless machine)", {}, true, false},
        {"an X display without a runtime folder", {{"DISPLAY", ":0"}}, true, false},
        {"a Wayland name without its folder",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         true,
         true},
        {"a relative runtime folder", {{"XDG_RUNTIME_DIR", "run/user/0"}}, true, false},
        {"an empty runtime folder", {{"XDG_RUNTIME_DIR", ""}}, true, false},
        {"a desktop session", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, false, false},
        {"a Wayland name in its folder",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         false,
         false},
        {"an absolute Wayland socket", {{"WAYLAND_DISPLAY", "/tmp/wayland-1"}}, false, false},
        {"the player's own driver", {{"SDL_VIDEODRIVER", "wayland"}}, false, false},
        {"an empty driver choice", {{"SDL_VIDEODRIVER", ""}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VideoDriverChoice::Choice choice =
            VideoDriverChoice::For([&](std::string_view name) -> std::optional<std::string> {
                const auto found = c.variables.find(std::string(name));
                // A variable set to nothing comes back as an empty string and an unset one as
                // nullopt. This keeps the rows with an empty XDG_RUNTIME_DIR or SDL_VIDEODRIVER
                // distinct from the row with nothing set, though all three expect Wayland to be
                // left out.
                return found != c.variables.end() ? std::optional(found->second) : std::nullopt;
            });
        EXPECT_EQ(!choice.drivers.empty(), c.leftOut) << choice.drivers;
        if (c.leftOut) {
            EXPECT_EQ(choice.drivers.find("wayland"), std::string::npos) << choice.drivers;
            EXPECT_NE(choice.drivers.find("x11"), std::string::npos) << choice.drivers;
        }
        EXPECT_EQ(!choice.note.empty(), c.noted) << choice.note;
    }
}

}  // namespace
}  // namespace desktop
