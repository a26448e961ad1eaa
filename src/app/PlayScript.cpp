#include "app/PlayScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/FileSystem.h"
#include "engine/Numbers.h"

namespace desktop {

namespace {

struct Verb {
    std::string_view name;
    PlayScript::Action action;
    std::string_view arguments;  // how the arguments are written, for messages
    std::size_t count;
};

constexpr std::array<Verb, 10> kVerbs{{
    {"tap", PlayScript::Action::Tap, "X Y", 2},
    {"back", PlayScript::Action::Back, "", 0},
    {"pinch", PlayScript::Action::Pinch, "FACTOR", 1},
    {"rotate", PlayScript::Action::Rotate, "portrait|landscape", 1},
    {"pause", PlayScript::Action::Pause, "SECONDS", 1},
    {"shot", PlayScript::Action::Shot, "FILE.png", 1},
    {"video", PlayScript::Action::Video, "", 0},
    {"offline", PlayScript::Action::Offline, "", 0},
    {"online", PlayScript::Action::Online, "", 0},
    {"quit", PlayScript::Action::Quit, "", 0},
}};

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// A finite decimal number without thousands separators.
std::optional<double> Number(std::string_view word) {
    if (word.find(',') != std::string_view::npos)
        return std::nullopt;
    return engine::ParseDouble(word);
}

bool EndsWithPng(const std::string_view word) {
    constexpr std::string_view kPng = ".png";
    if (word.size() <= kPng.size())
        return false;
    const std::string_view tail = word.substr(word.size() - kPng.size());
    for (std::size_t i = 0; i < kPng.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kPng[i])
            return false;
    }
    return true;
}

// Reads a number in [low, high]; false with `message` set otherwise.
bool Ranged(std::string_view word, std::string_view what, double low, double high, double& out,
            std::string& message) {
    const std::optional<double> value = Number(word);
    if (!value) {
        message = Quoted(word) + " is not a number (" + std::string(what) + ")";
        return false;
    }
    if (*value < low || *value > high) {
        message = std::string(what) + " " + std::string(word) + " is outside " +
                  engine::FormatDouble(low) + " to " + engine::FormatDouble(high);
        return false;
    }
    out = *value;
    return true;
}

// The "at SECONDS" that starts every command, into `command.time`.
bool ParseTime(const std::vector<std::string_view>& words, PlayScript::Command& command,
               std::string& message) {
    if (words.front() != "at") {
        message = "a command starts with \"at SECONDS\", not " + Quoted(words.front());
        return false;
    }
    if (words.size() < 2) {
        message = "\"at\" needs the time in seconds";
        return false;
    }
    const std::optional<double> time = Number(words[1]);
    if (!time) {
        message = Quoted(words[1]) + " is not a time in seconds";
        return false;
    }
    if (*time < 0.0) {
        message = "the time " + std::string(words[1]) + " is negative";
        return false;
    }
    if (*time > PlayScript::kLongestRun) {
        message = "the time " + std::string(words[1]) + " is beyond the longest run of " +
                  engine::FormatDouble(PlayScript::kLongestRun) + " seconds";
        return false;
    }
    command.time = *time;
    return true;
}

// The verb after the time, given with as many arguments as it takes; null with `message` set
// otherwise.
const Verb* ParseVerb(const std::vector<std::string_view>& words, std::string& message) {
    if (words.size() < 3) {
        message =
            "a command is missing after the time (tap, back, pinch, rotate, pause, shot, "
            "video, offline, online or quit)";
        return nullptr;
    }
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs) {
        if (v.name == words[2])
            verb = &v;
    }
    if (verb == nullptr) {
        message = "unknown command " + Quoted(words[2]) +
                  " (tap, back, pinch, rotate, pause, shot, video, offline, online or quit)";
        return nullptr;
    }
    const std::size_t given = words.size() - 3;
    if (given != verb->count) {
        message = std::string(verb->name) +
                  (verb->count == 0 ? std::string(" takes no arguments")
                                    : " takes " + std::string(verb->arguments)) +
                  ", got " + std::to_string(given) + (given == 1 ? " argument" : " arguments");
        return nullptr;
    }
    return verb;
}

// The verb's arguments (as many as it takes) into `command`.
bool ParseArguments(PlayScript::Action action, const std::string_view* args,
                    PlayScript::Command& command, std::string& message) {
    switch (action) {
        case PlayScript::Action::Tap:
            return Ranged(args[0], "X", 0.0, PlayScript::kFarthestPoint, command.x, message) &&
                   Ranged(args[1], "Y", 0.0, PlayScript::kFarthestPoint, command.y, message);
        case PlayScript::Action::Pinch:
            return Ranged(args[0], "the factor", PlayScript::kSmallestFactor,
                          PlayScript::kLargestFactor, command.factor, message);
        case PlayScript::Action::Pause:
            return Ranged(args[0], "the pause", 0.0, PlayScript::kLongestPause, command.seconds,
                          message);
        case PlayScript::Action::Rotate:
            if (args[0] != "portrait" && args[0] != "landscape") {
                message = "rotate takes portrait or landscape, not " + Quoted(args[0]);
                return false;
            }
            command.portrait = args[0] == "portrait";
            return true;
        case PlayScript::Action::Shot:
            if (!EndsWithPng(args[0])) {
                message = "shot writes a PNG file: its name ends in .png, not " + Quoted(args[0]);
                return false;
            }
            command.file = std::string(args[0]);
            return true;
        case PlayScript::Action::Back:
        case PlayScript::Action::Video:
        case PlayScript::Action::Offline:
        case PlayScript::Action::Online:
        case PlayScript::Action::Quit:
            return true;
    }
    return true;
}

// One non-blank line without its comment; false with `message` set when it is bad.
bool ParseLine(std::string_view line, PlayScript::Command& command, std::string& message) {
    const std::vector<std::string_view> words = Words(line);
    if (!ParseTime(words, command, message))
        return false;
    const Verb* verb = ParseVerb(words, message);
    if (verb == nullptr)
        return false;
    command.action = verb->action;
    return ParseArguments(verb->action, words.data() + 3, command, message);
}

}  // namespace

bool PlayScript::Parse(std::string_view text, PlayScript& out, Error& error) {
    std::vector<Command> commands;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (Words(line).empty())
            continue;
        Command command;
        command.line = number;
        std::string message;
        if (!ParseLine(line, command, message)) {
            error = {number, std::move(message)};
            return false;
        }
        if (!commands.empty() && command.time < commands.back().time) {
            error = {number, "the time " + engine::FormatDouble(command.time) + " goes back from " +
                                 engine::FormatDouble(commands.back().time) + " on line " +
                                 std::to_string(commands.back().line)};
            return false;
        }
        commands.push_back(std::move(command));
    }
    out.commands_ = std::move(commands);
    return true;
}

bool PlayScript::Has(Action action) const {
    return std::any_of(commands_.begin(), commands_.end(),
                       [action](const Command& command) { return command.action == action; });
}

bool PlayScript::Load(const std::filesystem::path& file, PlayScript& out, std::string& error) {
    const engine::Result<std::string, engine::FileError> text = engine::FileSystem::ReadText(file);
    if (!text) {
        error = file.string() + ": cannot read the script: " + text.message;
        return false;
    }
    Error bad;
    if (!Parse(text.value, out, bad)) {
        error = file.string() + ":" + std::to_string(bad.line) + ": " + bad.message;
        return false;
    }
    return true;
}

}  // namespace desktop
