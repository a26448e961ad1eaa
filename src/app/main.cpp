// The desktop program. With no arguments it opens a window on the game's start flow: the first
// scene's loading screen, then the main scene with the home screen; see Usage() for the other
// modes, among them the headless demo of the engine core and offscreen screenshots.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/AppHost.h"
#include "app/DesktopApp.h"
#include "app/Screenshot.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Notice.h"
#include "engine/Owner.h"

using namespace spotdiff;

namespace {

// The stream is a parameter because --help prints to stdout, while a bad command line prints the
// same text to stderr after its error message.
void Usage(std::FILE* out) {
    std::fputs(
        "usage:\n"
        "  spotdiff [--scene NAME | --window NAME] [--size WxH]\n"
        "      opens a window on the game from its first scene \"LoadingScene\" (its loading\n"
        "      screen hands over to \"MainScene\" and the home screen), or on the scene or\n"
        "      packaged window named\n"
        "  spotdiff --screenshot FILE [--frames N] [--size WxH] [--scene NAME | --window NAME]\n"
        "           [--consent-given]\n"
        "      renders N frames (default 60) offscreen, without a display, and writes the\n"
        "      last one to FILE as PNG; the size defaults to 640x1136 (a few frames show the\n"
        "      loading screen, about 180 the home screen under the consent window of a first\n"
        "      launch); nothing of the player's is saved\n"
        "  spotdiff --script FILE [--size WxH] [--visible] [--online] [--data FOLDER]\n"
        "           [--consent-given]\n"
        "      plays the script FILE from the first scene on the game's clock (60 frames per\n"
        "      game second), offscreen unless --visible shows it in a window; the data stays\n"
        "      in memory, or starts from a private copy of the data folder FOLDER (which is\n"
        "      never written); --online starts it online with this machine's services (the\n"
        "      script's offline and online commands switch); a bad line is reported as\n"
        "      FILE:LINE and exits with status 2\n"
        "  --consent-given\n"
        "      starts as a player who answered the consent questions before: no consent\n"
        "      window, and the services start 1 s in\n"
        "  spotdiff --engine-demo\n"
        "      steps the engine core headless and prints what it schedules\n"
        "  spotdiff --version | --help\n"
        "\n"
        "keys:\n"
        "  mouse or touch       press buttons, tap differences\n"
        "  Escape, Backspace    back (on the home screen: the quit window)\n"
        "  Enter                confirm\n"
        "  F11, Alt+Enter       full screen on and off\n"
        "\n"
        "data:\n"
        "  progress and settings  $XDG_DATA_HOME/spotdiff (~/.local/share/spotdiff),\n"
        "                         or SPOTDIFF_DATA_DIR; saved as each change happens\n"
        "  crash reports          CrashReports/ in the data folder; the next start says\n"
        "                         where a crash's report went\n"
        "  cache                  $XDG_CACHE_HOME/spotdiff (~/.cache/spotdiff),\n"
        "                         or SPOTDIFF_CACHE_DIR\n"
        "  game content           SPOTDIFF_ASSETS_DIR, else beside the program (assets/, or\n"
        "                         ../share/spotdiff/assets when installed)\n"
        "  downloaded content     objects/ in the game content, or SPOTDIFF_OBJECT_DIR; an S3\n"
        "                         store instead when SPOTDIFF_S3_ENDPOINT is set (with\n"
        "                         SPOTDIFF_S3_REGION, SPOTDIFF_S3_ACCESS_KEY_ID,\n"
        "                         SPOTDIFF_S3_SECRET_ACCESS_KEY, SPOTDIFF_S3_SESSION_TOKEN)\n"
        "  duel server            SPOTDIFF_DUEL_SERVER (host:port), else 127.0.0.1:6379;\n"
        "                         scripts/duel-server.sh starts a local one\n",
        out);
}

// Adds nothing to engine::Owner; it only gives the demo an object to schedule its calls on.
class DemoOwner : public engine::Owner {};

void Print(engine::Engine& engine, const char* what) {
    // The cast makes the argument match %lld whatever integer type the frame count has.
    std::printf("frame %3lld  t=%6.3f s  %s\n",
                static_cast<long long>(engine.GetClock().FrameCount()), engine.GetClock().Time(),
                what);
}

// Steps a frame loop at 60 frames per second on a manual clock and prints the delayed calls,
// routine steps and notices it schedules.
int EngineDemo() {
    // Locals are destroyed in reverse order, so the listener goes before the notice and the
    // counter its function uses, and the owner goes before the engine its calls run on.
    engine::Engine engine;
    DemoOwner owner;
    engine::Notice<int> countdown;
    int ticks = 3;

    // The result is kept in a named variable so that the subscription object lives until the demo
    // ends.
    auto listener = countdown.Subscribe([&](int left) {
        char line[64];
        std::snprintf(line, sizeof line, "countdown notice: %d left", left);
        Print(engine, line);
    });

    owner.Invoke("Hello", 0.0, [&] { Print(engine, "zero-delay call runs in the next frame"); });
    owner.Invoke("Button", 0.2, [&] { Print(engine, "button action 0.2 s after the press"); });
    // The counter starts at 3 and is lowered before it is raised, so the listener sees 2, 1 and 0.
    // The third call cancels its own repetition by name, which is why the name here and in
    // CancelInvoke must be the same.
    owner.InvokeRepeating("Tick", 0.5, 0.5, [&] {
        countdown.Raise(--ticks);
        if (ticks == 0) {
            owner.CancelInvoke("Tick");
            Print(engine, "countdown over, repeating call cancelled");
        }
    });

    // 120 steps of 1/60 s make 2 s of game time, enough for the three ticks at half-second
    // intervals and the shorter delays before them.
    for (int frame = 0; frame < 120; ++frame)
        engine.Step(1.0 / 60.0);
    Print(engine, "done");
    return 0;
}

// Succeeds only when the entire text is one number: from_chars stops at the first character that
// doesn't fit, so "60x" fails the end test, and an empty or overflowing text fails through the
// error code. A leading minus is accepted, so callers check the range. After a failure such as
// "60x", `out` may already hold 60 and must not be used.
bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "WxH", both from 1 to 16384.
bool ParseSize(std::string_view text, int& width, int& height) {
    // The first "x" splits the text: "640x1136" gives 640 and 1136, while "640x480x2" leaves
    // "480x2" for the height, which ParseInt refuses. The range is tested last, once both numbers
    // have been read. On failure one or both outputs may have been changed.
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseInt(text.substr(0, x), width) &&
           ParseInt(text.substr(x + 1), height) && width >= 1 && height >= 1 && width <= 16384 &&
           height <= 16384;
}

// The defaults double as "not given": an empty string means the option was absent, and a width and
// height of 0 mean no --size. Since ParseSize accepts nothing below 1, a size that was given can't
// be mistaken for a missing one.
struct Arguments {
    bool help = false;
    bool version = false;
    bool engineDemo = false;
    std::string screenshot;
    int frames = 60;
    int width = 0;
    int height = 0;
    std::string scene;
    std::string window;
    std::string script;
    bool visible = false;
    bool online = false;
    std::string data;
    bool consentGiven = false;
};

// The arguments as they are read, one at a time.
class ArgumentReader {
  public:
    // Keeps references to the caller's record and message, so both must outlive the reader.
    ArgumentReader(int argc, char** argv, Arguments& args, std::string& error)
        : argc_(argc), argv_(argv), args_(args), error_(error) {}

    bool ReadAll() {
        // Starts at 1 because argv[0] is the program's name. Value() moves the same index on, so
        // an option's value is not read again as an argument. The first error ends the reading.
        for (i_ = 1; i_ < argc_; ++i_) {
            if (!ReadOne(argv_[i_]))
                return false;
        }
        return true;
    }

  private:
    // The value after the current argument.
    bool Value(std::string_view arg, std::string_view& out) {
        // For the last argument there is nothing left to take, so "--frames" at the end is an
        // error. Otherwise the next argument is taken as it stands, even when it begins with
        // dashes.
        if (i_ + 1 >= argc_) {
            error_ = std::string(arg) + " needs a value";
            return false;
        }
        out = argv_[++i_];
        return true;
    }

    // A value that must not be empty (`what` names it in the message).
    bool NonEmpty(std::string_view arg, const char* what, std::string& out) {
        std::string_view v;
        if (!Value(arg, v))
            return false;
        // An empty file or folder name would look like an option that was not given, and the
        // program would go on in another mode, so it is refused here.
        if (v.empty()) {
            error_ = std::string(arg) + " needs " + what;
            return false;
        }
        out = v;
        return true;
    }

    // Plain switches fall through to the final return, while options with a value return the
    // result of reading it. Giving an option twice keeps the later value, because each read
    // overwrites the field.
    bool ReadOne(std::string_view arg) {
        std::string_view v;
        if (arg == "--help" || arg == "-h")
            args_.help = true;
        else if (arg == "--version")
            args_.version = true;
        else if (arg == "--engine-demo")
            args_.engineDemo = true;
        else if (arg == "--visible")
            args_.visible = true;
        else if (arg == "--online")
            args_.online = true;
        else if (arg == "--consent-given")
            args_.consentGiven = true;
        else if (arg == "--screenshot")
            return NonEmpty(arg, "a file name", args_.screenshot);
        else if (arg == "--script")
            return NonEmpty(arg, "a file name", args_.script);
        else if (arg == "--data")
            return NonEmpty(arg, "a folder", args_.data);
        else if (arg == "--frames")
            return Value(arg, v) && Frames(v);
        else if (arg == "--size")
            return Value(arg, v) && Size(v);
        else if (arg == "--scene")
            return Value(arg, v) && Assign(args_.scene, v);
        else if (arg == "--window")
            return Value(arg, v) && Assign(args_.window, v);
        else
            return Fail("unknown argument \"" + std::string(arg) + "\"");
        return true;
    }

    bool Frames(std::string_view v) {
        // ParseInt comes first in the condition, so the range is tested only on a number that was
        // read completely.
        if (!ParseInt(v, args_.frames) || args_.frames < 1 || args_.frames > 100000)
            return Fail("--frames takes a whole number from 1 to 100000, not \"" + std::string(v) +
                        "\"");
        return true;
    }

    bool Size(std::string_view v) {
        if (!ParseSize(v, args_.width, args_.height))
            return Fail("--size takes WIDTHxHEIGHT in pixels (1 to 16384), not \"" +
                        std::string(v) + "\"");
        return true;
    }

    // Returns true so that it can follow Value() in one && chain. Unlike NonEmpty it lets an empty
    // value through, which then counts as no scene or window given.
    static bool Assign(std::string& out, std::string_view v) {
        out = v;
        return true;
    }

    // Returns false so that a caller can set the message and stop in a single return statement.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    int argc_;
    char** argv_;
    Arguments& args_;
    std::string& error_;
    // Index of the argument taken last, shared by ReadAll, which steps over options, and Value,
    // which steps over their values.
    int i_ = 1;
};

// The combinations the modes allow.
bool CheckCombinations(const Arguments& args, std::string& error) {
    // Runs after everything has been read, so the order of the options on the command line makes
    // no difference.
    if (!args.scene.empty() && !args.window.empty()) {
        error = "--scene and --window exclude each other";
        return false;
    }
    // A script drives the run itself, so the options that pick another mode or another starting
    // point are refused.
    if (!args.script.empty() && (!args.screenshot.empty() || args.engineDemo ||
                                 !args.scene.empty() || !args.window.empty())) {
        error =
            "--script plays from the first scene and takes only --size, --visible, --online, "
            "--data and --consent-given";
        return false;
    }
    // Only the script runner is handed these three settings, so elsewhere they are refused instead
    // of being ignored.
    if ((args.visible || args.online || !args.data.empty()) && args.script.empty()) {
        error = "--visible, --online and --data go with --script";
        return false;
    }
    // Accepted for the two modes that pass the setting on; the options main() fills for a normal
    // window have no field set from it.
    if (args.consentGiven && args.script.empty() && args.screenshot.empty()) {
        error = "--consent-given goes with --script or --screenshot";
        return false;
    }
    return true;
}

bool Parse(int argc, char** argv, Arguments& args, std::string& error) {
    // The && skips the combination check after a reading error, so the message of the first
    // problem is the one shown.
    return ArgumentReader(argc, argv, args, error).ReadAll() && CheckCombinations(args, error);
}

// Creates the host, sizes it, opens the scene, captures the frames and writes the file, in that
// order. Each failing step logs the shared message and ends with status 1.
int TakeScreenshot(const Arguments& args) {
    std::string error;
    desktop::AppHost::Options options;
    options.manualClock = true;  // fixed steps: the same picture on every run
    options.consentGiven = args.consentGiven;
    std::unique_ptr<desktop::AppHost> host = desktop::AppHost::Create(options, error);
    if (!host) {
        engine::LogError("Screenshot") << error;
        return 1;
    }
    const int width = args.width > 0 ? args.width : 640;
    const int height = args.height > 0 ? args.height : 1136;
    // The size is set before the scene is opened, so the scene starts at the picture's final size.
    host->Resize(width, height);
    if (!host->Open(args.scene, args.window, error)) {
        engine::LogError("Screenshot") << error;
        return 1;
    }
    // Goes to stderr, leaving stdout to the line that names the written file.
    std::fputs("spotdiff: screenshot run: the player's data is kept in memory, nothing is saved\n",
               stderr);
    engine::Picture shot;
    // The || stops at the first failure, so no file is written unless the capture succeeded, and
    // `error` belongs to the step that failed.
    if (!desktop::Screenshot::Capture(*host, width, height, args.frames, shot, error) ||
        !desktop::Screenshot::WritePng(shot, args.screenshot, error)) {
        engine::LogError("Screenshot") << error;
        return 1;
    }
    std::printf("spotdiff: wrote %s (%dx%d, %d frames)\n", args.screenshot.c_str(), width, height,
                args.frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    // Parsing comes before any mode is chosen, so even --help ends with status 2 when another
    // argument is wrong.
    if (!Parse(argc, argv, args, error)) {
        std::fprintf(stderr, "spotdiff: %s\n", error.c_str());
        Usage(stderr);
        return 2;
    }
    // From here the first mode that matches wins: help, version, demo, script, screenshot, then
    // the window. "--version --engine-demo", for example, only prints the version.
    if (args.help) {
        Usage(stdout);
        return 0;
    }
    if (args.version) {
        std::printf("spotdiff %s\n", SPOT_VERSION);
        return 0;
    }
    if (args.engineDemo)
        return EngineDemo();
    // CheckCombinations has already refused --script together with --screenshot or --engine-demo,
    // so no such request is dropped here.
    if (!args.script.empty())
        return desktop::ScriptRunner::Main(
            args.script, {args.width > 0 ? args.width : 640, args.height > 0 ? args.height : 1136,
                          args.visible, args.online, args.data, args.consentGiven});
    if (!args.screenshot.empty())
        return TakeScreenshot(args);
    desktop::DesktopApp::Options options;
    options.scene = args.scene;
    options.window = args.window;
    // A size that was not given is passed on as 0, whereas the script and screenshot modes put in
    // 640 and 1136 themselves.
    options.width = args.width;
    options.height = args.height;
    return desktop::DesktopApp::Run(options);
}
