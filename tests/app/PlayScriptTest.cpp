/*
 * Checks timed play scripts at two levels: first by calling the parser and loader directly, then
 * by starting the built program through the shell and looking at its exit status, its output and
 * the files it leaves. One table of bad lines serves both levels, so a message the parser gives is
 * also required on the program's standard error. The program tests share a fixture that gives each
 * test a folder of its own, where scripts are written, the program is run and its captured output
 * is read back. Exit status 2 stands for a fault in the script or the options, 1 for a run that
 * could not be carried through, 0 for a full run.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayScript.h"
#include "engine/FileSystem.h"
#include "support/TempFolder.h"

namespace desktop {

using namespace engine;

namespace {

using Action = PlayScript::Action;

// One accepted line and the values it must give. The two arguments default to 0, so rows for
// commands without numbers end after the time; the test reads a for tap, pinch and pause, and b
// for tap alone.
struct GoodLine {
    const char* text;
    Action action;
    double time;
    double a = 0.0;  // x, factor or pause length
    double b = 0.0;  // y
};

// Every command in its plain form and with the blanks, comments, cases and number spellings a
// hand-written file has.
TEST(PlayScriptTest, ReadsEveryCommandWithItsArguments) {
    // The numbers include an exponent (1.5e2 must give 150), a leading plus and the time 3600,
    // which passes while 3601 is in the table of bad lines. The \r in the last row is what a file
    // with CRLF line ends leaves behind: it has to count as a blank, or the word read would not be
    // quit.
    const std::vector<GoodLine> lines = {
        {"at 0 tap 590 62", Action::Tap, 0.0, 590.0, 62.0},
        {"at 1.5 tap 0.5 1135.75", Action::Tap, 1.5, 0.5, 1135.75},
        {"\tat  2   tap\t10 20   ", Action::Tap, 2.0, 10.0, 20.0},
        {"at 2 back", Action::Back, 2.0},
        {"at 2 back # the list closes", Action::Back, 2.0},
        {"at 3 pinch 2", Action::Pinch, 3.0, 2.0},
        {"at 3 pinch 0.5", Action::Pinch, 3.0, 0.5},
        {"at 3 pinch 1", Action::Pinch, 3.0, 1.0},
        {"at 4 pause 0", Action::Pause, 4.0, 0.0},
        {"at 4 pause 1.5e2", Action::Pause, 4.0, 150.0},
        {"at 5e0 rotate landscape", Action::Rotate, 5.0},
        {"at 5 video", Action::Video, 5.0},
        {"at 5 offline", Action::Offline, 5.0},
        {"at 5.5 online # back in range", Action::Online, 5.5},
        {"at +6 quit", Action::Quit, 6.0},
        {"at 3600 quit\r", Action::Quit, 3600.0},
    };
    for (const GoodLine& line : lines) {
        SCOPED_TRACE(line.text);
        // A new script for each line, so the size of 1 checked below counts this line's command
        // alone.
        PlayScript script;
        PlayScript::Error error;
        ASSERT_TRUE(PlayScript::Parse(line.text, script, error)) << error.message;
        // An assertion that ends the test rather than an expectation: front() on an empty list is
        // undefined behaviour.
        ASSERT_EQ(script.Commands().size(), 1u);
        const PlayScript::Command& command = script.Commands().front();
        EXPECT_EQ(command.line, 1);
        EXPECT_EQ(command.action, line.action);
        EXPECT_DOUBLE_EQ(command.time, line.time);
        // What a and b mean depends on the action, so they are compared with the field that action
        // fills. A row such as rotate is checked here for action and time only; its direction is
        // checked in the next test.
        if (line.action == Action::Tap) {
            EXPECT_DOUBLE_EQ(command.x, line.a);
            EXPECT_DOUBLE_EQ(command.y, line.b);
        }
        if (line.action == Action::Pinch) {
            EXPECT_DOUBLE_EQ(command.factor, line.a);
        }
        if (line.action == Action::Pause) {
            EXPECT_DOUBLE_EQ(command.seconds, line.a);
        }
    }
}

TEST(PlayScriptTest, KeepsFileOrderLineNumbersAndTheCommandsOwnValues) {
    // The pieces join into one text of seven lines. Comment and blank lines give no command but
    // still count, so the four commands carry the numbers 3, 5, 6 and 7. Three of them share the
    // time 1: equal times are allowed and must stay in file order.
    const char* text =
        "# a tour of the home screen\n"
        "\n"
        "at 1 rotate portrait\n"
        "   # indented comment\n"
        "at 1 rotate landscape\n"
        "at 1 shot out/Home.PNG\n"
        "at 2.25 shot shot.png\n";
    PlayScript script;
    PlayScript::Error error;
    ASSERT_TRUE(PlayScript::Parse(text, script, error)) << error.message;
    const auto& commands = script.Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_TRUE(commands[0].portrait);
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_FALSE(commands[1].portrait);
    EXPECT_EQ(commands[2].line, 6);
    // The path keeps its folder and its capitals, and the .PNG ending is accepted in upper case,
    // unlike command names, where "Tap" is refused.
    EXPECT_EQ(commands[2].file, std::filesystem::path("out/Home.PNG"));
    EXPECT_EQ(commands[3].line, 7);
    EXPECT_DOUBLE_EQ(commands[3].time, 2.25);

    PlayScript empty;
    // A script with nothing to do is valid, not a fault: parsing succeeds and leaves an empty
    // list.
    EXPECT_TRUE(PlayScript::Parse("\n# nothing to do\n\n", empty, error));
    EXPECT_TRUE(empty.Commands().empty());
}

// One refused script: the line the fault must be reported on, counted from 1, and a piece of the
// message. Looking for a piece leaves the rest of the wording free to change.
struct BadScript {
    const char* text;
    int line;
    const char* says;  // a part of the message
};

// Built on the first call and then handed out by reference to both tests that walk it. A row added
// here is tried against the parser and again through the program, so it has to hold for both.
const std::vector<BadScript>& BadScripts() {
    static const std::vector<BadScript> cases = {
        {"tap 1 2", 1, "starts with \"at SECONDS\""},
        {"at", 1, "needs the time"},
        {"at 1", 1, "missing after the time"},
        {"at -1 back", 1, "negative"},
        {"at one back", 1, "\"one\" is not a time"},
        {"at nan back", 1, "not a time"},
        {"at inf back", 1, "not a time"},
        {"at 1,5 back", 1, "\"1,5\" is not a time"},
        {"at 3601 back", 1, "beyond the longest run"},
        {"at 1 jump", 1, "unknown command \"jump\""},
        {"at 1 Tap 1 2", 1, "unknown command \"Tap\""},
        {"at 1 tap 1", 1, "tap takes X Y, got 1 argument"},
        {"at 1 tap 1 2 3", 1, "got 3 arguments"},
        {"at 1 tap x 2", 1, "\"x\" is not a number (X)"},
        {"at 1 tap 1 -2", 1, "Y -2 is outside 0 to 16384"},
        {"at 1 back now", 1, "back takes no arguments, got 1"},
        {"at 1 video 9", 1, "video takes no arguments, got 1"},
        {"at 1 offline wifi", 1, "offline takes no arguments, got 1"},
        {"at 1 online now", 1, "online takes no arguments, got 1"},
        {"at 1 Online", 1, "unknown command \"Online\""},
        {"at 1 quit 0", 1, "quit takes no arguments"},
        {"at 1 pinch", 1, "pinch takes FACTOR, got 0"},
        {"at 1 pinch 0", 1, "the factor 0 is outside 0.01 to 100"},
        {"at 1 pinch -2", 1, "outside"},
        {"at 1 pinch 1000", 1, "outside"},
        {"at 1 pinch two", 1, "not a number"},
        {"at 1 rotate", 1, "rotate takes portrait|landscape, got 0"},
        {"at 1 rotate upside", 1, "rotate takes portrait or landscape, not \"upside\""},
        {"at 1 pause -1", 1, "the pause -1 is outside"},
        {"at 1 pause 1e9", 1, "outside"},
        {"at 1 shot", 1, "shot takes FILE.png, got 0"},
        {"at 1 shot shot.jpg", 1, "ends in .png, not \"shot.jpg\""},
        {"at 1 shot .png", 1, "ends in .png"},
        {"at 1 shot a b.png", 1, "got 2 arguments"},
        // Where the fault is: the line counts blank and comment lines, the first bad one wins.
        {"# intro\n\nat 1 back\nat 2 jump\nat 3 jump", 4, "\"jump\""},
        {"at 2 back\nat 1 back", 2, "the time 1 goes back from 2 on line 1"},
        {"at 2 back\n# a note\nat 2 back\nat 1.5 quit", 4, "goes back from 2 on line 3"},
        {"at 1 back\r\nat 0 back\r\n", 2, "goes back"},
    };
    return cases;
}

TEST(PlayScriptTest, RefusesABadLineWithItsNumberAndKeepsNothing) {
    for (const BadScript& bad : BadScripts()) {
        SCOPED_TRACE(bad.text);
        PlayScript script;
        PlayScript::Error error;
        // Leaves one command in the script, so that a failed parse which cleared it or put its own
        // good lines there would show. The row with two good lines before its bad one, for
        // example, would leave 2 commands instead of 1.
        ASSERT_TRUE(PlayScript::Parse("at 0 back", script, error));
        EXPECT_FALSE(PlayScript::Parse(bad.text, script, error));
        EXPECT_EQ(error.line, bad.line);
        EXPECT_NE(error.message.find(bad.says), std::string::npos) << error.message;
        ASSERT_EQ(script.Commands().size(), 1u) << "the script read before is left as it was";
    }
}

TEST(PlayScriptTest, LoadNamesTheFileAndTheLine) {
    const std::filesystem::path folder = UniqueTempFolder("play_script_load");
    const std::filesystem::path file = folder / "tour.txt";
    ASSERT_TRUE(FileSystem::WriteText(file, "at 1 back\nat 2 shot home.bmp\n"));
    PlayScript script;
    std::string error;
    EXPECT_FALSE(PlayScript::Load(file, script, error));
    // Searching backwards from position 0 can match at position 0 alone, so a result of 0 means
    // that the message starts with this text: the path, the line number 2, then the parser's own
    // words.
    EXPECT_EQ(error.rfind(file.string() + ":2: shot writes a PNG file", 0), 0u) << error;

    // With no text read there is no line to name, so the message goes from the path straight to
    // the reason.
    EXPECT_FALSE(PlayScript::Load(folder / "missing.txt", script, error));
    EXPECT_EQ(error.rfind((folder / "missing.txt").string() + ": cannot read the script", 0), 0u)
        << error;
}

// The program itself: a bad script stops it before anything runs, with status 2 and the
// place of the fault on standard error; a good one plays and writes its shot.
class ScriptProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder a test and a run: CTest runs tests side by side, and two checkouts may
        // run the same test at once.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (std::string("script_program_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                   std::to_string(::getpid()));
        // Process ids are used again over time, so a folder of the same name may be left from a
        // run that was cut short. An old early.png in it would fail the tests that expect no such
        // file.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code passed in, a cleanup that fails does not throw, so it cannot turn a
        // test that passed into a failure.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // What one run gave back. The status -1 means that the shell did not exit normally; exit codes
    // lie between 0 and 255, so the two cannot be confused.
    struct Outcome {
        int status = -1;
        std::string errors;
    };

    // Writes the text to play.txt, over the one from the call before, runs the program on it
    // inside the test's folder and returns the exit status with what it wrote to standard error.
    // The arguments go into the command unquoted, so "--size 320x568" reaches the program as two
    // words.
    Outcome Play(const std::string& text, const std::string& arguments = "") {
        const std::filesystem::path script = folder_ / "play.txt";
        // Has to be an expectation: the ASSERT macros return without a value, which does not
        // compile in a function that returns an Outcome.
        EXPECT_TRUE(FileSystem::WriteText(script, text));
        const std::filesystem::path errors = folder_ / "stderr.txt";
        // The cd makes relative shot names land in the test's folder, and && keeps the program
        // from running elsewhere should the cd fail. SPOTDIFF_PROGRAM must be a string literal,
        // since it is joined to its neighbours by standing next to them. The single quotes hold
        // paths with blanks together.
        const std::string command = "cd '" + folder_.string() +
                                    "' && '" SPOTDIFF_PROGRAM "' --script '" + script.string() +
                                    "' " + arguments + " >/dev/null 2>'" + errors.string() + "'";
        // The result is a wait status, not an exit code, and has to be taken apart with the macros
        // below before it can be compared with 2.
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.errors = FileSystem::ReadText(errors).value;
        return outcome;
    }

    std::filesystem::path folder_;
};

TEST_F(ScriptProgramTest, ABadLineExitsWithStatusTwoNamingFileAndLine) {
    for (const BadScript& bad : BadScripts()) {
        SCOPED_TRACE(bad.text);
        const Outcome outcome = Play(bad.text);
        EXPECT_EQ(outcome.status, 2);
        const std::string place =
            (folder_ / "play.txt").string() + ":" + std::to_string(bad.line) + ": ";
        EXPECT_EQ(outcome.errors.rfind(place, 0), 0u) << outcome.errors;
        EXPECT_NE(outcome.errors.find(bad.says), std::string::npos) << outcome.errors;
    }
    // Nothing runs before the whole file is read: the shot of the first line is not taken.
    EXPECT_EQ(Play("at 0 shot early.png\nat 1 jump\n").status, 2);
    // The name in the script is relative and Play runs in this folder, so this is where the shot
    // would be.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "early.png"));
}

TEST_F(ScriptProgramTest, AMissingScriptOrAWrongOptionIsAUsageError) {
    const std::string missing = (folder_ / "missing.txt").string();
    // Run by hand, because Play would write the script that is meant to be missing.
    const std::string command = "'" SPOTDIFF_PROGRAM "' --script '" + missing + "' 2>/dev/null";
    int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    // The script is a good one in this call and the next, so the status 2 has to come from the
    // option given beside it.
    EXPECT_EQ(Play("at 1 quit", "--scene MainScene").status, 2);
    EXPECT_EQ(Play("at 1 quit", "--screenshot x.png").status, 2);
    // Here --visible comes without any script, which is refused as well.
    raw = std::system("'" SPOTDIFF_PROGRAM "' --visible 2>/dev/null");
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
}

TEST_F(ScriptProgramTest, AVisibleRunWithoutADisplaySaysSo) {
    // Play hands on the environment as it is, so this test expects to be run where no display can
    // be reached.
    const Outcome outcome = Play("at 0 shot never.png\n", "--visible");
    // Status 1 and not 2: script and options are in order, but the run cannot start.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("--visible needs a display"), std::string::npos)
        << outcome.errors;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "never.png"));
}

TEST_F(ScriptProgramTest, AGoodScriptPlaysWritesItsShotsRelativeToTheCurrentFolderAndStops) {
    // The quit at 1 ends the run before the shot at 2 falls due, so the first picture must exist
    // and the second must not.
    const Outcome outcome = Play(
        "at 0.5 shot loading.png\n"
        "at 1 quit\n"
        "at 2 shot after-quit.png\n",
        "--size 320x568");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    ASSERT_TRUE(std::filesystem::exists(folder_ / "loading.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "after-quit.png"));

    // The folders in this path do not exist and the run must not get round that: the failed shot
    // ends it with status 1, and the shot at 1 is never taken.
    const Outcome unwritable = Play("at 0 shot no/such/folder/x.png\nat 1 shot later.png\n");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.errors.find("spotdiff: "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "later.png")) << "the run stops at the fault";
}

// A script run keeps the player's data in memory: whatever content folders the current
// folder happens to hold (an old layout to migrate, a level folder, a file of the user's) are
// neither moved, reversed nor deleted, and no folder is made beside them.
TEST_F(ScriptProgramTest, ARunLeavesTheCurrentFolderAsItWas) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<std::string, std::string>> planted = {
        {"EpisodeData/Chapter 3/6/6.json", "{\"old\": 1}"},
        {"EpisodeData/Chapter 3/6/images/a.png", "plain bytes"},
        {"LevelData/notes.txt", "the user's notes"},
        {"LevelData/60/60.json", "{\"level\": 60}"},
    };
    for (const auto& [path, text] : planted) {
        fs::create_directories((folder_ / path).parent_path());
        ASSERT_TRUE(FileSystem::WriteText(folder_ / path, text));
    }
    // Lists folders as well as files, so a new empty folder shows up too. The order of a directory
    // walk is unspecified, hence the sorting before two lists are compared.
    const auto listing = [&] {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            files.push_back(fs::relative(entry.path(), folder_).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    };
    // Play creates these two files itself. Making them before the first listing keeps them from
    // showing up as a difference.
    ASSERT_TRUE(FileSystem::WriteText(folder_ / "play.txt", ""));
    ASSERT_TRUE(FileSystem::WriteText(folder_ / "stderr.txt", ""));
    const std::vector<std::string> before = listing();

    const Outcome outcome = Play("at 3 tap 320 760\nat 8 quit\n");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(listing(), before);
    // The listing compares names alone; a file rewritten in place is found by reading its text
    // back.
    for (const auto& [path, text] : planted)
        EXPECT_EQ(FileSystem::ReadText(folder_ / path).value, text) << path;
}

// What a run prints: one line a shot on standard output and nothing on standard error, from
// the loading screen through a language list, a turn and a pause; a level won in memory does
// not call its skipped save a failure.
TEST_F(ScriptProgramTest, ARunPrintsOnlyItsShotsLines) {
    // Differs from Play in keeping standard output and in taking the path of a script that may lie
    // outside the folder. Both outputs go to files named relative to the folder entered by the cd,
    // overwritten by each call.
    const auto run = [&](const std::string& script, std::string& out, std::string& errors) {
        const std::string command = "cd '" + folder_.string() +
                                    "' && '" SPOTDIFF_PROGRAM "' --script '" + script +
                                    "' >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        out = FileSystem::ReadText(folder_ / "out.txt").value;
        errors = FileSystem::ReadText(folder_ / "err.txt").value;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_TRUE(FileSystem::WriteText(folder_ / "tour.txt",
                                      "at 4 shot home.png\n"
                                      "at 4 tap 590 62\n"
                                      "at 5 shot list.png\n"
                                      "at 5 back\n"
                                      "at 6 rotate landscape\n"
                                      "at 7 shot landscape.png\n"
                                      "at 7.5 pause 30\n"
                                      "at 8 quit\n"));
    std::string out;
    std::string errors;
    ASSERT_EQ(run((folder_ / "tour.txt").string(), out, errors), 0) << errors;
    EXPECT_EQ(errors, "");
    const std::vector<std::string> shots = {"home.png", "list.png", "landscape.png"};
    // The offset where the next expected line must start. Each pass compares the text at exactly
    // that place and then steps past the line end, so an extra line between two shots fails the
    // comparison.
    std::size_t at = 0;
    for (const std::string& shot : shots) {
        const std::string line = "spotdiff: wrote " + shot + " (";
        EXPECT_EQ(out.compare(at, line.size(), line), 0) << out;
        at = out.find('\n', at);
        // Must end the test: npos plus one wraps round to 0, and the walk would start again at the
        // first line.
        ASSERT_NE(at, std::string::npos) << out;
        ++at;
    }
    // Having stepped past three lines, the offset must be at the end of the output: nothing may
    // follow the last shot.
    EXPECT_EQ(at, out.size()) << out;

    // For this script standard error need not be empty; the two checks below name the messages
    // that must not be in it.
    ASSERT_EQ(run(std::string(SPOT_SCRIPT_DIR) + "/level-won.txt", out, errors), 0) << errors;
    EXPECT_EQ(errors.find("not saved"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("XDG_RUNTIME_DIR"), std::string::npos) << errors;
}

}  // namespace
}  // namespace desktop
