#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// What a player does and when, as text: the script `spotdiff --script FILE` plays
// (ScriptRunner). One command a line:
//
//     at SECONDS tap X Y                   a tap at X Y in reference-layout units
//     at SECONDS back                      the back key
//     at SECONDS pinch FACTOR              a pinch that scales by FACTOR (above 1 enlarges)
//     at SECONDS rotate portrait|landscape the screen turned that way
//     at SECONDS pause SECONDS             the app in the background for that long
//     at SECONDS shot FILE.png             the current frame written as PNG
//     at SECONDS video                     a rewarded video asked for, as a game button would
//     at SECONDS offline                   the device loses its network
//     at SECONDS online                    the device has its network again
//     at SECONDS quit                      the end of the run
//
// Blank lines are skipped and "#" starts a comment that runs to the end of its line. Words
// are separated by spaces or tabs, so a file name holds neither blanks nor "#".
//
// Numbers are decimal in en-US form whatever the process locale ("1.5", "2", "1e-1"); a ","
// is refused rather than read as a thousands separator, and not-a-number and the infinities
// are refused too. Limits, so that a script always ends and every value maps onto a screen:
// - times from 0 to kLongestRun seconds, never going back from the line before (equal times
//   run in file order);
// - tap coordinates from 0 to kFarthestPoint;
// - pinch factors from kSmallestFactor to kLargestFactor;
// - pause lengths from 0 to kLongestPause seconds;
// - a shot's file name ends in ".png" (any letter case) and has a name before it.
//
// A script is read whole before anything runs: the first bad line is reported with its line
// number (from 1) and no command of the file is kept.
class PlayScript {
  public:
    static constexpr double kLongestRun = 3600.0;
    static constexpr double kFarthestPoint = 16384.0;
    static constexpr double kSmallestFactor = 0.01;
    static constexpr double kLargestFactor = 100.0;
    static constexpr double kLongestPause = 30.0 * 24.0 * 3600.0;

    enum class Action { Tap, Back, Pinch, Rotate, Pause, Shot, Video, Offline, Online, Quit };

    struct Command {
        int line = 0;       // where the command stands in its file, from 1
        double time = 0.0;  // game seconds from the start of the run
        Action action = Action::Quit;
        double x = 0.0;  // Tap: reference-layout units from the screen's top-left corner
        double y = 0.0;
        double factor = 1.0;         // Pinch
        bool portrait = true;        // Rotate
        double seconds = 0.0;        // Pause
        std::filesystem::path file;  // Shot, as written (relative to the current directory)
    };

    struct Error {
        int line = 0;  // the bad line, from 1
        std::string message;
    };

    // Reads a script's text. False with `error` set on the first bad line; `out` is then left
    // as it was.
    static bool Parse(std::string_view text, PlayScript& out, Error& error);
    // Reads a script file. False with `error` set to "FILE:LINE: message" for a bad line and
    // "FILE: message" when the file cannot be read.
    static bool Load(const std::filesystem::path& file, PlayScript& out, std::string& error);

    const std::vector<Command>& Commands() const { return commands_; }
    // Whether a command of the script does `action`.
    bool Has(Action action) const;

  private:
    std::vector<Command> commands_;
};

}  // namespace desktop
