/*
 * Swaps built-in sound clips for recordings from a sound server, in development builds.
 * StartReplacingAudio launches StartProcess, which reads the list (ParseAudioDetails), fetches the
 * wanted recordings offered by the server's page (StartDownload, DownloadAudio) and puts the
 * result in place (Commit). What a run gathers stays in pending_ and the staging folder, so a run
 * that fails leaves the tables in use as they were. On activation CheckForOldData rebuilds those
 * tables from disk, and ReplacementOrOriginal answers lookups from dict_downloadedFiles. Recording
 * names from the list and the page must pass RefusalOf before they become file paths.
 */
#include "frame/audio/AudioReplaceManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/FrameState.h"
#include "platform/AudioClipDecoder.h"
#include "platform/WebRequest.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace spotdiff {

namespace {

constexpr std::string_view kRecordingSuffix = ".wav";
// Where the old set waits while the staging folder takes its place.
constexpr const char* kPreviousFolderName = "Sounds.previous";
constexpr std::size_t kMaxNameLength = 255;

void Log(const std::string& text) {
    engine::LogWarning("AudioReplaceManager") << text;
}

// The text with control and non-ASCII bytes written as \xNN, for status lines and the log.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Going through unsigned char keeps a byte such as 0xC3 at 195, so it prints as \xC3 and
        // not as a sign-extended number where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The recording's stem: the name without its ".wav" ending.
std::string StemOf(std::string_view name) {
    // A name without the ending comes back unchanged, so a tag can be passed through here for the
    // status line as well.
    if (EndsWith(name, kRecordingSuffix))
        name.remove_suffix(kRecordingSuffix.size());
    return std::string(name);
}

// `at` must not exceed text.size(), or the unsigned subtraction below wraps round. `prefix` has to
// be given in lower case, since only the text side is lowered.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    }
    return true;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The candidates a listing page offers: every double-quoted text, in page order. The
// single-quoted href value of an anchor tag is passed over whole (quotes inside it included),
// since such a match never names a recording.
std::vector<std::string> QuotedTexts(std::string_view page) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < page.size()) {
        // The blank required after the "a" keeps out other tags that begin with the same letter,
        // such as "abbr" or "audio".
        if (page[i] == '<' && StartsWithNoCase(page, i, "<a") && i + 2 < page.size() &&
            IsSpace(page[i + 2])) {
            // For a tag that never closes, find returns npos; min turns that into the page's end,
            // which bounds the href search below.
            const std::size_t tagEnd = std::min(page.find('>', i), page.size());
            std::size_t href = i + 2;
            std::size_t close = std::string_view::npos;
            while ((href = page.find_first_of("hH", href)) < tagEnd) {
                // The blank before href rules out attributes such as data-href. The closing quote
                // is looked for in the whole rest of the page, so a '>' inside the value does not
                // cut it short.
                if (IsSpace(page[href - 1]) && StartsWithNoCase(page, href, "href='")) {
                    close = page.find('\'', href + 6);
                    break;
                }
                ++href;
            }
            // Resuming just behind the closing quote drops the value with any double quotes in it:
            // an anchor with href 'x"y' followed by "b.wav" yields only b.wav. When the href has
            // no closing quote, the tag is scanned as ordinary text.
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        if (page[i] == '"') {
            // An opening quote without a partner ends the scan, and the texts collected so far are
            // still returned.
            const std::size_t close = page.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            out.emplace_back(page.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        ++i;
    }
    return out;
}

// The list as a document, or null with the reason. Document types are not read (pugixml
// resolves no external entities at all), so the list cannot pull other files in.
std::unique_ptr<pugi::xml_document> ParseList(std::span<const std::uint8_t> bytes,
                                              std::string& reason) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed =
        document->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        reason = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return nullptr;
    }
    if (!document->document_element()) {
        reason = "no root element";
        return nullptr;
    }
    return document;
}

// "http://..." or "https://..." with no blanks or control bytes, ending in "/"; empty when
// the address is not one.
std::string CheckedServer(std::string address) {
    const bool web =
        StartsWithNoCase(address, 0, "http://") || StartsWithNoCase(address, 0, "https://");
    bool plain = true;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '"')
            plain = false;
    }
    // The length of the longer scheme, 8 characters, is the bound for both, so a bare scheme with
    // no host behind it is refused.
    if (!web || !plain || address.size() <= std::string_view("https://").size())
        return {};
    // Awake appends the product folder straight to the result, and file names follow in turn, so
    // the separator has to be there.
    if (address.back() != '/')
        address += '/';
    return address;
}

// Why `name` is not a plain file name of the sounds folder, or empty when it is one.
std::string PlainNameRefusal(std::string_view name) {
    // The first failing test supplies the reason. The character test further down would by itself
    // turn away NUL, separators and the drive colon, so the tests before it for those only give a
    // clearer message. The tests for ".." and for a leading dot are needed in their own right, as
    // dots are allowed characters.
    if (name.empty())
        return "the name is empty";
    if (name.find('\0') != std::string_view::npos)
        return "the name holds a NUL byte";
    if (name.front() == '/' || name.front() == '\\' ||
        (name.size() > 1 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))))
        return "the name is an absolute path";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "the name holds a folder separator";
    if (name.find("..") != std::string_view::npos)
        return "the name holds \"..\"";
    for (const char c : name) {
        // isalnum follows the C locale and may accept bytes above 0x7F; the test of the top bit
        // keeps the rule to ASCII.
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) != 0 && (c & 0x80) == 0;
        if (!allowed && c != '.' && c != '_' && c != '-')
            return "the name holds a character other than letters, digits, '.', '_' and '-'";
    }
    if (name.front() == '.')
        return "the name is a hidden file name";
    // Recording names arrive here with their ending, so a stem can have at most 255 - 4 = 251
    // characters.
    if (name.size() > kMaxNameLength)
        return "the name is longer than " + std::to_string(kMaxNameLength) + " characters";
    return {};
}

// The tag of the first entry, in list order, whose recording stem is `stem`; tags in the table
// that `order` does not hold (put there by other code) come after the listed ones, by name.
// Null when no entry names that recording.
const std::string* FirstTagOf(const std::map<std::string, std::string>& table,
                              const std::vector<std::string>& order, const std::string& stem) {
    // The map sorts by tag, so list order has to come from `order`: if "zoom" is listed before
    // "apple" and both name the same stem, "zoom" is returned. The result points at the key inside
    // `table` and is valid only while that entry stays there.
    for (const std::string& tag : order) {
        const auto found = table.find(tag);
        if (found != table.end() && found->second == stem)
            return &found->first;
    }
    for (const auto& [tag, value] : table) {
        if (value == stem)
            return &tag;
    }
    return nullptr;
}

}  // namespace

AudioReplaceManager::AudioReplaceManager() = default;
AudioReplaceManager::~AudioReplaceManager() = default;

// The clip's name has to equal the tag of a list entry for a replacement to be found. With no
// replacer, no entry or an empty held pointer, the caller gets its own clip back.
std::shared_ptr<engine::AudioClip> AudioReplaceManager::ReplacementOrOriginal(
    const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip)
        return clip;
    const AudioReplaceManager* replacer = Instance();
    if (replacer == nullptr)
        return clip;
    const auto held = replacer->dict_downloadedFiles.find(clip->Name());
    if (held == replacer->dict_downloadedFiles.end() || !held->second)
        return clip;
    return held->second;
}

// The ending is compared by exact case, so "door.wav" passes and "door.WAV" is refused.
std::string AudioReplaceManager::RefusalOf(std::string_view name) {
    if (std::string plain = PlainNameRefusal(name); !plain.empty())
        return plain;
    if (!EndsWith(name, kRecordingSuffix) || name.size() == kRecordingSuffix.size())
        return "the name is not a \".wav\" recording name";
    return {};
}

// The environment variable wins over the stored setting, and the built-in default comes last. A
// variable that is set but empty counts as unset.
std::string AudioReplaceManager::ConfiguredServer() {
    if (const char* variable = std::getenv(kServerVariable); variable != nullptr && *variable)
        return variable;
    if (engine::Engine* current = engine::Engine::Current())
        return current->Settings().GetString(kServerKey, kDefaultServer);
    return kDefaultServer;
}

// An empty result means that the session has no data folder. It must be tested for before a name
// is joined on, since the joined path would otherwise be relative to the working directory.
fs::path AudioReplaceManager::SoundsFolder() {
    const fs::path& data = FrameState::Current().folders.data;
    return data.empty() ? fs::path() : data / kSoundsFolderName;
}

// Only the plain-name rule applies here, so files without the ".wav" ending can be asked about
// too.
bool AudioReplaceManager::FileExist(std::string_view fileName) const {
    const fs::path folder = SoundsFolder();
    if (folder.empty() || !PlainNameRefusal(fileName).empty())
        return false;
    return FileSystem::FileExists(folder / fs::path(std::string(fileName)));
}

void AudioReplaceManager::Awake() {
    // The result is not looked at, so a second replacer stays in the scene without becoming the
    // instance; OnEnable compares with Existing() to keep it from loading the stored set.
    ClaimIfFree(this);
    engine::Object::DontDestroyOnLoad(gameObject());
    // Once per replacer, so the address never grows with later activations.
    const std::string configured = ConfiguredServer();
    const std::string server = CheckedServer(configured);
    if (server.empty()) {
        // An empty Soundpath is the off state: StartReplacingAudio refuses to start while it is
        // empty.
        Soundpath.clear();
        Log("the sound server address \"" + Printable(configured) +
            "\" is not an http:// or https:// address; replacement runs are off");
    } else {
        Soundpath = server + kProductName + "/";
    }
}

void AudioReplaceManager::OnEnable() {
    if (Constants::isDevelopmentBuild() && Existing() == this)
        StartCoroutine("CheckForOldData", CheckForOldData());
}

void AudioReplaceManager::OnDisable() {
    // The run's routine has stopped with the object; what it gathered is dropped (the staging
    // folder is cleared by the next run) and the panel may start again.
    if (runInProgress_) {
        runInProgress_ = false;
        pending_.reset();
        SetButtonInteractable(true);
    }
}

// The panel's label and button are optional: without them this helper and the two below do
// nothing, and a run goes on without showing its progress.
void AudioReplaceManager::SetStatus(std::string text) {
    if (engine::Text* label = replaced_Text.Get())
        label->SetText(std::move(text));
}

void AudioReplaceManager::AppendStatus(const std::string& line) {
    if (engine::Text* label = replaced_Text.Get())
        label->SetText(label->GetText() + line);
}

void AudioReplaceManager::SetButtonInteractable(bool interactable) {
    if (engine::Button* button = replaceAudioButton.Get())
        button->SetInteractable(interactable);
}

platform::WebRequest* AudioReplaceManager::Client() {
    if (platform::WebRequest* current = platform::WebRequest::Current())
        return current;
    if (!Constants::isDevelopmentBuild())
        return nullptr;
    // The fallback client is made on first use, then kept and reused by this replacer, which owns
    // it.
    if (!ownClient_)
        ownClient_ = std::make_unique<platform::CurlWebRequest>(false);
    return ownClient_.get();
}

void AudioReplaceManager::StartReplacingAudio() {
    if (runInProgress_) {
        // The run's own status stays on the panel.
        Log("a replacement run is already under way; this start is ignored");
        return;
    }
    // The first check that fails gives the message. Client() may create a client, and as the last
    // check it does so only when the others have passed.
    std::string refusal;
    if (!Constants::isDevelopmentBuild())
        refusal = "Sound replacement is available in development builds only";
    else if (!IsActiveAndEnabled())
        refusal = "The sound replacer is not active";
    else if (SoundsFolder().empty())
        refusal = "No data folder to keep sounds in";
    else if (Soundpath.empty())
        refusal = "No sound server address is set";
    else if (Client() == nullptr)
        refusal = "No web client";
    if (!refusal.empty()) {
        Log(refusal);
        SetStatus(refusal + " ... ");
        return;
    }
    // The stored-set load and a run both work over several frames on the same folder and tables,
    // so the load is stopped before the run begins.
    StopCoroutine("CheckForOldData");
    StartCoroutine("StartProcess", StartProcess());
}

// Fills `into` from tag to stem and records in `order` the sequence of the document, which the
// sorted map would lose. A refused entry is logged and skipped without stopping the others;
// `report` also shows it on the panel, which the load on activation leaves out.
void AudioReplaceManager::ReadEntries(const pugi::xml_document& document,
                                      std::map<std::string, std::string>& into,
                                      std::vector<std::string>& order, bool report) {
    for (const pugi::xml_node audio : document.document_element().children("audio")) {
        const std::string tag = audio.attribute("tag").value();
        const std::string stem = audio.attribute("audioToReplace").value();
        // The list gives stems without their ending: "door" is checked as "door.wav". An empty
        // stem becomes ".wav" and is refused as a hidden file name.
        std::string refusal =
            tag.empty() ? "the entry names no game clip" : RefusalOf(stem + ".wav");
        if (!refusal.empty()) {
            const std::string line = "refused entry \"" + Printable(tag) + "\" -> \"" +
                                     Printable(stem) + "\": " + refusal;
            Log(line);
            if (report)
                AppendStatus("\n" + line);
            continue;
        }
        if (into.emplace(tag, stem).second)  // the first entry of a tag wins
            order.push_back(tag);
    }
}

engine::Routine AudioReplaceManager::CheckForOldData() {
    const fs::path folder = SoundsFolder();
    if (folder.empty())
        co_return;
    // A run cut short by the end of the program leaves its staging folder behind.
    const fs::path data = folder.parent_path();
    for (const char* stale : {kStagingFolderName, kPreviousFolderName}) {
        if (FileSystem::FolderExists(data / stale))
            FileSystem::DeleteFolder(data / stale);
    }
    if (const engine::FileResult made = FileSystem::CreateFolder(folder); !made) {
        Log("cannot create the sounds folder: " + made.message);
        co_return;
    }
    const fs::path listPath = folder / kListFileName;
    if (FileSystem::FileExists(listPath)) {
        const auto bytes = FileSystem::ReadBytes(listPath);
        std::string reason = bytes ? std::string() : bytes.message;
        std::unique_ptr<pugi::xml_document> document;
        if (bytes)
            document = ParseList(bytes.value, reason);
        if (document) {
            // Entries are added to what the tables already hold, and a known tag keeps its stem,
            // so a second activation does not disturb a loaded set.
            ReadEntries(*document, dict_audioToReplace, entryOrder_, false);
            audioDetails = std::move(document);
        } else {
            Log("the stored list is not usable: " + reason);
        }
    }
    // The stems are copied first because the loop below suspends between recordings; an iterator
    // into the map could be left dangling if the map were replaced in the meantime.
    std::vector<std::string> stems;
    for (const auto& [tag, stem] : dict_audioToReplace)
        stems.push_back(stem);
    for (const std::string& stem : stems)
        co_await DownloadAudioFromDataPath(stem);
}

engine::Routine AudioReplaceManager::DownloadAudioFromDataPath(std::string fileName) {
    // One recording per frame, so a large set does not stall a single frame.
    co_await engine::NextFrame();
    // Accepts a stem or a file name: "door" becomes "door.wav". A name with ".wav" elsewhere, such
    // as "a.wav.bak", is left as it is and then refused.
    if (fileName.find(kRecordingSuffix) == std::string::npos)
        fileName += kRecordingSuffix;
    if (const std::string refusal = RefusalOf(fileName); !refusal.empty()) {
        Log("refused stored recording \"" + Printable(fileName) + "\": " + refusal);
        co_return;
    }
    const fs::path folder = SoundsFolder();
    if (folder.empty())
        co_return;
    const fs::path path = folder / fileName;
    if (!FileSystem::FileExists(path))
        co_return;
    const auto bytes = FileSystem::ReadBytes(path);
    if (!bytes) {
        Log(bytes.message);
        co_return;
    }
    const std::string stem = StemOf(fileName);
    platform::DecodedClip decoded = platform::AudioClipDecoder::Decode(bytes.value, stem);
    // A stored file that does not decode is deleted, so later activations do not meet it again. A
    // file that merely could not be read, above, is kept.
    if (!decoded.Ok()) {
        Log(decoded.message + "; deleted");
        FileSystem::DeleteFile(path);
        co_return;
    }
    if (const std::string* tag = FirstTagOf(dict_audioToReplace, entryOrder_, stem))
        dict_downloadedFiles.emplace(*tag, std::move(decoded.value));  // a held clip stays
}

// Runs the steps in order and does the cleaning up for all of them. The steps report trouble
// through pending_->failed, which is read here after each one, as the routines return no value.
engine::Routine AudioReplaceManager::StartProcess() {
    runInProgress_ = true;
    SetButtonInteractable(false);
    pending_ = std::make_unique<Pending>();
    co_await ParseAudioDetails();
    // With no entries there is nothing to fetch, but Commit still runs below, so a valid list
    // without entries replaces the stored set with an empty one.
    if (pending_ && !pending_->failed && !pending_->toReplace.empty())
        co_await StartDownload(Soundpath);
    if (!pending_)
        co_return;
    // The document is handed over only at the very end of ParseAudioDetails, so a failure with a
    // document present came from StartDownload. Earlier failures have already put their own text
    // on the panel.
    if (pending_->failed && pending_->document)
        AppendStatus("\nNothing was changed ... ");
    // Commit is not tried after a failure. The staging folder is deleted on either kind of
    // failure; after a successful commit it has become the sounds folder and must stay.
    if (pending_->failed || !Commit()) {
        if (!pending_->staging.empty())
            FileSystem::DeleteFolder(pending_->staging);
    }
    pending_.reset();
    SetButtonInteractable(true);
    runInProgress_ = false;
}

// Prepares an empty staging folder, fetches the list into it and leaves the parsed entries in
// pending_. Each way out on an error sets pending_->failed, without which StartProcess would go on
// to commit.
engine::Routine AudioReplaceManager::ParseAudioDetails() {
    if (!pending_)
        co_return;
    SetStatus("Getting the Audio file ... ");
    const fs::path folder = SoundsFolder();
    platform::WebRequest* client = Client();
    if (folder.empty() || client == nullptr) {
        pending_->failed = true;
        co_return;
    }
    // Staging lies beside the sounds folder, not inside it, so a half-finished download leaves the
    // set in use alone.
    pending_->staging = folder.parent_path() / kStagingFolderName;
    if (FileSystem::FolderExists(pending_->staging))
        FileSystem::DeleteFolder(pending_->staging);
    co_await engine::WaitForEndOfFrame();
    if (const engine::FileResult made = FileSystem::CreateFolder(pending_->staging); !made) {
        Log(made.message);
        SetStatus("Cannot prepare the sounds folder ... \n" + made.message);
        pending_->failed = true;
        co_return;
    }

    const std::string url = Soundpath + kListFileName;
    const auto operation = client->Get(url, kListTimeoutSeconds, kListMaxBytes);
    co_await operation;
    // OnDisable may have dropped pending_ while the request was under way, so it is tested again
    // after the wait and before its first use.
    if (!pending_)
        co_return;
    const platform::WebResponse& answer = operation->Response();
    // Starts as the request's own message and is overwritten by ParseList when the answer arrived
    // but is not a usable list, so the log names the step that failed.
    std::string reason = answer.message;
    std::unique_ptr<pugi::xml_document> document;
    if (answer.Ok())
        document = ParseList(answer.body, reason);
    if (!document) {
        Log("no usable list at " + url + ": " + reason);
        SetStatus("Audio file not found ... ");
        pending_->failed = true;
        co_return;
    }
    // The bytes are kept as received, so the next CheckForOldData parses the same text that was
    // accepted here.
    if (const engine::FileResult written =
            FileSystem::WriteBytes(pending_->staging / kListFileName, answer.body);
        !written) {
        Log(written.message);
        SetStatus("Audio file not found ... \n" + written.message);
        pending_->failed = true;
        co_return;
    }
    if (!document->document_element().child("audio")) {
        SetStatus("No sounds available at this moment ... ");
    } else {
        SetStatus("Replaced sounds are : ");
        ReadEntries(*document, pending_->toReplace, pending_->order, true);
    }
    pending_->document = std::move(document);
}

// Takes the quoted texts of the server's page as candidates and downloads, one after another,
// those the list asks for. A recording that is in the list but not on the page is not requested,
// and its clip keeps the built-in sound.
engine::Routine AudioReplaceManager::StartDownload(std::string url) {
    platform::WebRequest* client = Client();
    if (!pending_ || client == nullptr)
        co_return;
    const auto operation = client->Get(url, kListTimeoutSeconds, kPageMaxBytes);
    co_await operation;
    if (!pending_)
        co_return;
    const platform::WebResponse& answer = operation->Response();
    if (!answer.Ok()) {
        Log(answer.message);
        AppendStatus("\n" + answer.message + " error " + url);
        pending_->failed = true;
        co_return;
    }
    const std::vector<std::string> names = QuotedTexts(answer.Text());
    co_await engine::NextFrame();
    std::vector<std::string> fetched;
    for (const std::string& name : names) {
        if (!pending_)
            co_return;
        // Quoted texts without ".wav" are passed over in silence. One that contains it but breaks
        // the name rules, such as "a/b.wav", is reported as refused.
        if (name.find(kRecordingSuffix) == std::string::npos)
            continue;
        if (const std::string refusal = RefusalOf(name); !refusal.empty()) {
            const std::string line = "refused listed name \"" + Printable(name) + "\": " + refusal;
            Log(line);
            AppendStatus("\n" + line);
            continue;
        }
        const std::string stem = StemOf(name);
        bool wanted = false;
        for (const auto& [tag, value] : pending_->toReplace)
            wanted = wanted || value == stem;
        // Names are noted before their download starts, so a recording quoted twice on the page is
        // requested once, even when the first attempt fails.
        if (!wanted || std::find(fetched.begin(), fetched.end(), name) != fetched.end())
            continue;
        fetched.push_back(name);
        co_await DownloadAudio(name, url);
    }
}

engine::Routine AudioReplaceManager::DownloadAudio(std::string soundName, std::string path) {
    platform::WebRequest* client = Client();
    if (!pending_ || client == nullptr) {
        Log("a recording is downloaded only during a replacement run");
        co_return;
    }
    // The name is checked here as well as in StartDownload, because this routine itself turns it
    // into a request address and a file path under staging.
    if (const std::string refusal = RefusalOf(soundName); !refusal.empty()) {
        const std::string line = "refused recording \"" + Printable(soundName) + "\": " + refusal;
        Log(line);
        AppendStatus("\n" + line);
        co_return;
    }
    // `path` must end in a slash, since the name is appended as it is; Soundpath, which
    // StartProcess passes down, does.
    const auto operation =
        client->Get(path + soundName, kRecordingTimeoutSeconds, kRecordingMaxBytes);
    co_await operation;
    if (!pending_)
        co_return;
    const platform::WebResponse& answer = operation->Response();
    // A recording that cannot be had costs only itself: its error line goes into the status
    // and the run goes on with the others (its clip then plays the built-in sound).
    if (!answer.Ok()) {
        AppendStatus("\n" + answer.message + " error " + soundName);
        co_return;
    }
    const std::string stem = StemOf(soundName);
    // Decoding comes before writing, so a recording that cannot be decoded does not reach the
    // staging folder and thus not the stored set.
    platform::DecodedClip decoded = platform::AudioClipDecoder::Decode(answer.body, stem);
    if (!decoded.Ok()) {
        Log(decoded.message);
        AppendStatus("\nrefused recording \"" + soundName + "\": " + decoded.message);
        co_return;
    }
    if (const engine::FileResult written =
            FileSystem::WriteBytes(pending_->staging / soundName, answer.body);
        !written) {
        Log(written.message);
        AppendStatus("\n" + written.message + " error " + soundName);
        co_return;
    }
    // A recording is held under one tag, the first in list order: if "a" and then "b" both name
    // "door", the clip goes to "a". A tag that already has a clip keeps it.
    const std::string* tag = FirstTagOf(pending_->toReplace, pending_->order, stem);
    if (tag == nullptr || pending_->downloaded.contains(*tag))
        co_return;
    AppendStatus("\n" + StemOf(*tag) + "-->" + stem);
    pending_->downloaded.emplace(*tag, std::move(decoded.value));
}

// Moves the old set aside, gives staging its place and then deletes the old set. It needs a live
// pending_ and does not suspend, so no other main-loop code runs between the moves. On false the
// tables are unchanged and StartProcess removes the staging folder.
bool AudioReplaceManager::Commit() {
    const fs::path folder = SoundsFolder();
    const fs::path previous = folder.parent_path() / kPreviousFolderName;
    // A folder left from an earlier run would occupy the name the old set is about to take.
    if (FileSystem::FolderExists(previous))
        FileSystem::DeleteFolder(previous);
    const bool hadFolder = FileSystem::FolderExists(folder);
    if (hadFolder) {
        if (const engine::FileResult moved = FileSystem::MoveFolder(folder, previous); !moved) {
            Log("the new sounds were not kept: " + moved.message);
            AppendStatus("\n" + moved.message + " error " + kSoundsFolderName);
            return false;
        }
    }
    if (const engine::FileResult moved = FileSystem::MoveFolder(pending_->staging, folder);
        !moved) {
        // Puts the old set back under its own name, since the tables in memory still describe it.
        if (hadFolder)
            FileSystem::MoveFolder(previous, folder);
        Log("the new sounds were not kept: " + moved.message);
        AppendStatus("\n" + moved.message + " error " + kSoundsFolderName);
        return false;
    }
    if (hadFolder)
        FileSystem::DeleteFolder(previous);
    // The tables change only after the new folder is in place, so memory and disk describe the
    // same set. They are replaced whole, not merged, so a tag missing from the new list goes back
    // to its built-in sound.
    dict_audioToReplace = std::move(pending_->toReplace);
    entryOrder_ = std::move(pending_->order);
    dict_downloadedFiles = std::move(pending_->downloaded);
    audioDetails = std::move(pending_->document);
    return true;
}

}  // namespace spotdiff
