#include "profile/UserDataManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <string_view>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "profile/CloudPort.h"
#include "profile/UserProfile.h"

namespace spotdiff {

using Location = XMLParser::FileLocation;

namespace {

constexpr const char* kRow = "Levels";
constexpr std::string_view kDataFolderItself = "None";

// A run that keeps the player's data in memory has said so once; its skipped reads and writes
// are not reported one by one.
void Log(const std::string& message) {
    engine::Log::Write(
        XMLParser::KeepsDataInMemory() ? engine::LogLevel::Debug : engine::LogLevel::Warning,
        "UserDataManager", message);
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// "true" in any case is true; anything else (including a missing attribute) is false.
std::string Lower(const char* value) {
    std::string text = value;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "true" in any case, read in place: a progress file has thousands of flags.
bool ParseBool(std::string_view value) {
    constexpr std::string_view kTrue = "true";
    if (value.size() != kTrue.size())
        return false;
    for (std::size_t i = 0; i < kTrue.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(value[i])) != kTrue[i])
            return false;
    }
    return true;
}
bool ParseBool(const pugi::xml_attribute& attribute) {
    return ParseBool(std::string_view(attribute.value()));
}

int ParseInt(std::string_view value) {
    return ExtentionMenthods::TryParseInt(value, 0);
}
int ParseInt(const pugi::xml_attribute& attribute) {
    return ParseInt(std::string_view(attribute.value()));
}

// The rows of a progress text laid out as the game writes it (XMLParser::DocumentText): a root
// element holding nothing but white space and `Levels` elements without content, each with
// double-quoted attributes; their values as written, each row's attributes in file order.
struct ScannedRows {
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    std::vector<std::size_t> ends;  // each row's end in `attributes`
};

// What each byte is to ScanRows, looked up: a progress file has thousands of rows.
enum ScanClass : unsigned char { kPlain, kSpace, kName, kQuote, kRefused };
constexpr std::array<unsigned char, 256> kNameClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[static_cast<std::size_t>(c)] = kName;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<std::size_t>(c)] = kName;
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c)] = kName;
    for (char c : {'_', '-', '.', ':'})
        classes[static_cast<unsigned char>(c)] = kName;
    for (char c : {' ', '\t', '\r', '\n'})
        classes[static_cast<unsigned char>(c)] = kSpace;
    return classes;
}();
// Inside a value: its end, and what the parser would not read as it stands (an entity, a
// markup character, white space it turns into spaces).
constexpr std::array<unsigned char, 256> kValueClasses = [] {
    std::array<unsigned char, 256> classes{};
    classes['"'] = kQuote;
    for (char c : {'&', '<', '\t', '\r', '\n'})
        classes[static_cast<unsigned char>(c)] = kRefused;
    return classes;
}();

// Fills `out` from `text`; false for anything else (a declaration, a comment, an entity, white
// space inside a value, other elements or content), which the document's parser then reads.
// Whatever passes reads the same as the parser reads it.
bool ScanRows(std::string_view text, ScannedRows& out) {
    out.attributes.clear();
    out.ends.clear();
    // A row as the game writes it takes about 200 bytes for its 8 attributes.
    out.attributes.reserve(text.size() / 24);
    out.ends.reserve(text.size() / 192);
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto is = [](const std::array<unsigned char, 256>& classes, char c) {
        return classes[static_cast<unsigned char>(c)];
    };
    const auto skipSpace = [&] {
        while (at < end && is(kNameClasses, *at) == kSpace)
            ++at;
    };
    const auto name = [&]() -> std::string_view {
        const char* start = at;
        while (at < end && is(kNameClasses, *at) == kName)
            ++at;
        return {start, static_cast<std::size_t>(at - start)};
    };
    const auto take = [&](std::string_view what) {
        if (static_cast<std::size_t>(end - at) < what.size() ||
            std::string_view(at, what.size()) != what)
            return false;
        at += what.size();
        return true;
    };
    skipSpace();
    if (!take("<"))
        return false;
    const std::string_view root = name();
    if (root.empty())
        return false;
    skipSpace();
    if (take("/>")) {
        skipSpace();
        return at == end;
    }
    if (!take(">"))
        return false;
    for (;;) {
        skipSpace();
        if (take("</")) {
            if (name() != root)
                return false;
            skipSpace();
            if (!take(">"))
                return false;
            skipSpace();
            return at == end;
        }
        if (!take("<") || name() != kRow)
            return false;
        for (;;) {
            const char* before = at;
            skipSpace();
            if (take("/>"))
                break;
            if (at == before)
                return false;  // an attribute follows white space
            const std::string_view attribute = name();
            if (attribute.empty() || !take("=\""))
                return false;
            const char* start = at;
            while (at < end && is(kValueClasses, *at) == kPlain)
                ++at;
            if (at == end || *at != '"')
                return false;
            out.attributes.emplace_back(
                attribute, std::string_view(start, static_cast<std::size_t>(at - start)));
            ++at;
        }
        out.ends.push_back(out.attributes.size());
    }
}

// A row's attributes, from the document or from a scan of its text.
class RowView {
  public:
    RowView() = default;
    explicit RowView(pugi::xml_node node) : node_(node), valid_(static_cast<bool>(node)) {}
    RowView(const ScannedRows& rows, std::size_t index)
        : rows_(&rows),
          begin_(index == 0 ? 0 : rows.ends[index - 1]),
          end_(rows.ends[index]),
          valid_(true) {}
    explicit operator bool() const { return valid_; }
    // The first attribute of that name, or "" when there is none.
    std::string_view Value(const char* name) const {
        if (rows_ == nullptr)
            return node_.attribute(name).value();
        for (std::size_t i = begin_; i < end_; ++i) {
            if (rows_->attributes[i].first == name)
                return rows_->attributes[i].second;
        }
        return {};
    }

  private:
    pugi::xml_node node_;
    const ScannedRows* rows_ = nullptr;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool valid_ = false;
};

// Sets the attribute, adding it at the end of the row when missing.
void SetAttribute(pugi::xml_node row, const char* name, const char* value) {
    pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute)
        attribute = row.append_attribute(name);
    attribute.set_value(value);
}

// The root's direct `Levels` child whose level-number text is the decimal text of `id`.
pugi::xml_node RootRow(const XMLParser::Document& document, int id) {
    if (!document)
        return {};
    const std::string text = std::to_string(id);
    for (pugi::xml_node row : document->document_element().children(kRow)) {
        if (text == row.attribute("LevelNo").value())
            return row;
    }
    return {};
}

// The same, anywhere in the document.
pugi::xml_node AnyRow(const XMLParser::Document& document, int id) {
    if (!document)
        return {};
    const std::string text = std::to_string(id);
    return document->find_node([&text](pugi::xml_node node) {
        return std::string_view(node.name()) == kRow && text == node.attribute("LevelNo").value();
    });
}

// The entry of level `id`: at its position when the index is in order, else by search.
std::shared_ptr<LevelImageData> FindEntry(const UserDataManager::LevelList& list, int id) {
    if (id >= 1 && static_cast<std::size_t>(id) <= list.size()) {
        const auto& atPosition = list[static_cast<std::size_t>(id) - 1];
        if (atPosition && atPosition->levelNo == id)
            return atPosition;
    }
    for (const auto& entry : list) {
        if (entry && entry->levelNo == id)
            return entry;
    }
    return nullptr;
}

void FillFromRow(LevelImageData& entry, const RowView& row) {
    entry.levelRetryCount = ParseInt(row.Value("LevelRetryCount"));
    entry.isLevelCompleted = ParseBool(row.Value("LevelCompleted"));
    entry.isNightModePlayed = ParseBool(row.Value("NightModePlayed"));
    entry.isSpeedModePlayed = ParseBool(row.Value("SpeedModePlayed"));
    entry.isRobotModePlayed = ParseBool(row.Value("RobotModePlayed"));
    entry.differencesDone = row.Value("DifferencesDone");
}

engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

XMLParser::Read ReadStored(std::string_view fileName) {
    return XMLParser::ParseXML(fileName, Location::PersistantResource, true, kDataFolderItself);
}

XMLParser::Read ReadTemplate(std::string_view resourcePath) {
    return XMLParser::ParseXML(resourcePath, Location::ApplicationResource, false,
                               kDataFolderItself);
}

// A stored file that is there but does not read: it is kept aside before anything replaces it.
bool Damaged(const XMLParser::Read& read) {
    return read.error == XMLParser::ReadError::Unreadable ||
           read.error == XMLParser::ReadError::Malformed;
}

// The document just saved as `fileName`, read back so that what is held is what is stored;
// null, with the reason logged, when it does not read.
XMLParser::Document ReadBack(std::string_view fileName) {
    XMLParser::Read read = ReadStored(fileName);
    if (!read)
        Log("'" + std::string(fileName) + "' does not read back after its save: " + read.message);
    return std::move(read.value);
}

}  // namespace

UserDataManager::Document& UserDataManager::LazyDocument::Get() {
    if (pending) {
        pending = false;
        document = XMLParser::ParseText(text);
        if (!keepText) {
            text.clear();
            text.shrink_to_fit();
        }
    }
    return document;
}

void UserDataManager::LazyDocument::Set(Document made) {
    document = std::move(made);
    pending = false;
    text.clear();
    text.shrink_to_fit();
}

void UserDataManager::Awake() {
    if (!ClaimIfFree(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
}

void UserDataManager::Start() {
    StartCoroutine(LoadAchievementsLater());
}

void UserDataManager::OnDestroy() {
    ReleaseIfCurrent(this);
}

engine::Routine UserDataManager::LoadAchievementsLater() {
    co_await engine::WaitForSeconds(0.5);
    ParseXML_AchievementData();
}

void UserDataManager::SetLevelIndex(LevelList& classic, LevelList& event) {
    levelDataList_ = &classic;
    eventLevelDataList_ = &event;
}

UserDataManager::LevelList& UserDataManager::levelDataList() {
    if (levelDataList_ != nullptr)
        return *levelDataList_;
    UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->levelDataList : ownLevelDataList_;
}

UserDataManager::LevelList& UserDataManager::eventLevelDataList() {
    if (eventLevelDataList_ != nullptr)
        return *eventLevelDataList_;
    UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->eventLevelDataList : ownEventLevelDataList_;
}

int UserDataManager::LastUnlockClassicLevel() const {
    if (neighbours_.lastUnlockClassicLevel)
        return neighbours_.lastUnlockClassicLevel();
    UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_UserProfileData
               ? profile->_UserProfileData->_LastUnlockClassicLevel
               : 1;
}

int UserDataManager::LastUnlockFunLevel() const {
    if (neighbours_.lastUnlockFunLevel)
        return neighbours_.lastUnlockFunLevel();
    UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_UserProfileData
               ? profile->_UserProfileData->_LastUnlockFunLevel
               : 1;
}

int UserDataManager::LastUnlockEventLevel() const {
    if (neighbours_.lastUnlockEventLevel)
        return neighbours_.lastUnlockEventLevel();
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->LastUnlockEventLevel : 1;
}

bool UserDataManager::IsOnline() const {
    if (neighbours_.isInternetAvailable)
        return neighbours_.isInternetAvailable();
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

bool UserDataManager::SendLevelToCloud(int levelNo) {
    if (neighbours_.updateLevelCompleteDataInAws) {
        neighbours_.updateLevelCompleteDataInAws(levelNo);
        return true;
    }
    // The cloud layer's level upload, used when the neighbours name none.
    return Port<CloudPort>().SendLevel(levelNo);
}

void UserDataManager::MoveAside(std::string_view fileName, const std::string& reason) {
    const std::filesystem::path folder = XMLParser::DataFolder();
    const std::filesystem::path from = folder / std::string(fileName);
    std::filesystem::path to = folder / (std::string(fileName) + ".damaged");
    for (int n = 2; engine::FileSystem::FileExists(to); ++n)
        to = folder / (std::string(fileName) + ".damaged-" + std::to_string(n));
    const engine::FileResult moved = engine::FileSystem::MoveFile(from, to);
    if (moved) {
        lastMovedAside_ = to.filename().string();
        Log("'" + std::string(fileName) + "' could not be read (" + reason + "); kept as '" +
            lastMovedAside_ + "' and rebuilt from the template");
    } else {
        Log("'" + std::string(fileName) + "' could not be read (" + reason + ") nor moved aside (" +
            moved.message + "); it is rebuilt from the template");
    }
}

void UserDataManager::ParseXML_LevelData() {
    const int n = std::max(1, neighbours_.nooflevel_chapter_episode);
    int bound = std::max(LastUnlockClassicLevel(), LastUnlockFunLevel());
    if (bound % n != 0)
        bound = n * (bound / n + 1);
    if (bound < neighbours_.assetBundleLoadLevelLimit - 1)
        bound = neighbours_.assetBundleLoadLevelLimit - 1;
    ParseProgress(Classic(), bound, LastUnlockClassicLevel(), false);
}

void UserDataManager::ParseXML_EventLevelData() {
    ParseProgress(Event(), 25, LastUnlockEventLevel(), true);
}

// Where a progress file's rows are read from: the scan of its text when the file is laid out
// as the game writes it, else its document.
struct UserDataManager::ProgressRows {
    ScannedRows scanned;
    bool fromText = false;
};

bool UserDataManager::LoadProgressDocument(ProgressFile file, ProgressRows& rows) {
    const bool exists = XMLParser::FileExists(file.name, Location::PersistantResource);
    // A file gone from the disk (data erase) also drops the document held from it.
    file.document.Set(nullptr);
    // The file's text is scanned for its rows when it is laid out as the game writes it; the
    // document is built from it only once something needs the document.
    std::string unread;  // why a stored file did not read, when it is there but does not
    if (exists) {
        if (auto read = XMLParser::ReadStoredText(file.name)) {
            file.document.text = std::move(read->clear);
            rows.fromText = ScanRows(file.document.text, rows.scanned);
            Document parsed = rows.fromText ? nullptr : XMLParser::ParseText(file.document.text);
            // Read as XML: a file under the built-in key is rewritten under the configured one.
            if ((rows.fromText || parsed) && read->form == DataEncryptor::StoredForm::BuiltInKey) {
                read->clear = file.document.text;
                XMLParser::KeepStoredForm(file.name, *read);
            }
            if (!rows.fromText && !parsed)
                unread = "it is not well-formed XML";
            if (rows.fromText)
                file.document.pending = true;
            else
                file.document.Set(std::move(parsed));
        } else {
            unread = "it cannot be read or deciphered";
        }
    }
    if (!rows.fromText && !file.document.Get()) {
        if (exists)
            MoveAside(file.name, unread);
        if (XMLParser::Read fresh = ReadTemplate(kLevelDataTemplate)) {
            const engine::FileResult saved = XMLParser::SaveXML(*fresh.value, file.name, true);
            if (!saved)
                Log("could not write '" + file.name + "': " + saved.message);
        } else {
            Log("the progress template could not be read: " + fresh.message);
        }
        file.document.Set(ReadStored(file.name).value);
        // No data folder to keep it in (a run with its data in memory): the fresh template
        // is held as the progress, so the levels can still be played.
        if (!file.document.Get())
            file.document.Set(ReadTemplate(kLevelDataTemplate).value);
        if (!file.document.Get()) {
            Log("'" + file.name + "' is unavailable; the level index is left as it is");
            return false;
        }
    }
    return true;
}

bool UserDataManager::MergeRowsIntoIndex(ProgressFile file, const ProgressRows& source, int bound,
                                         int completedBelow, bool isEvent) {
    // The first top-level row of each level number, as RootRow finds it, gathered in one walk
    // so that a long progress file is not searched once per level.
    std::unordered_map<std::string_view, RowView> rows;
    if (source.fromText) {
        rows.reserve(source.scanned.ends.size());
        for (std::size_t i = 0; i < source.scanned.ends.size(); ++i) {
            const RowView row(source.scanned, i);
            rows.emplace(row.Value("LevelNo"), row);
        }
    } else {
        for (pugi::xml_node row : file.document.Get()->document_element().children(kRow))
            rows.emplace(row.attribute("LevelNo").value(), RowView(row));
    }
    // The same for the entries the index already holds (the first of each level number).
    std::unordered_map<int, std::shared_ptr<LevelImageData>> entries;
    for (const auto& entry : file.list) {
        if (entry)
            entries.emplace(entry->levelNo, entry);
    }
    auto entryOf = [&entries](int levelNo) -> std::shared_ptr<LevelImageData> {
        const auto found = entries.find(levelNo);
        return found == entries.end() ? nullptr : found->second;
    };
    bool changed = false;
    for (int i = 1; i <= bound; ++i) {
        const auto found = rows.find(std::to_string(i));
        if (const RowView row = found == rows.end() ? RowView() : found->second) {
            const int levelNo = ParseInt(row.Value("LevelNo"));
            if (levelNo == 0)
                continue;
            if (auto entry = entryOf(levelNo)) {
                FillFromRow(*entry, row);
            } else {
                entry = std::make_shared<LevelImageData>();
                entry->levelNo = levelNo;
                FillFromRow(*entry, row);
                entry->IsUpdateInAWS = ParseBool(row.Value("IsUpdatesInAWS"));
                entries.emplace(levelNo, entry);
                file.list.push_back(std::move(entry));
            }
            continue;
        }
        // No row: an entry that already stands for this level (the file lost rows while the
        // index was held) is reused, so the index never gets a second entry for one level.
        const bool completed = i < completedBelow;
        auto entry = entryOf(i);
        if (entry) {
            entry->isLevelCompleted = entry->isLevelCompleted || completed;
        } else {
            entry = std::make_shared<LevelImageData>();
            entry->levelNo = i;
            entry->levelName = std::to_string(i);
            entry->isLevelCompleted = completed;
            entries.emplace(i, entry);
            file.list.push_back(entry);
        }
        if (isEvent)
            UpdateEventLevelProgress(i, false, false);
        else
            UpdateLevelProgress(i, entry->isLevelCompleted, false);
        changed = true;
    }
    return changed;
}

void UserDataManager::SortIndex(ProgressFile file) {
    std::stable_sort(file.list.begin(), file.list.end(),
                     [](const auto& a, const auto& b) { return a->levelNo < b->levelNo; });
    for (std::size_t p = 0; p < file.list.size(); ++p) {
        if (file.list[p]->levelNo != static_cast<int>(p) + 1) {
            Log("level index of '" + file.name + "' is not in order from level 1 at position " +
                std::to_string(p) + "; rows are written by level number");
            break;
        }
    }
}

void UserDataManager::ParseProgress(ProgressFile file, int bound, int completedBelow,
                                    bool isEvent) {
    ProgressRows rows;
    if (!LoadProgressDocument(file, rows))
        return;
    // Writes below build the document; the scan still reads the text.
    file.document.keepText = true;
    if (MergeRowsIntoIndex(file, rows, bound, completedBelow, isEvent))
        Save(file);
    file.document.keepText = false;
    if (!file.document.pending) {
        file.document.text.clear();
        file.document.text.shrink_to_fit();
    }
    SortIndex(file);
}

bool UserDataManager::WriteRow(ProgressFile file, int id) {
    const Document& document = file.document.Get();
    if (!document) {
        Log("no document for '" + file.name + "'; level " + std::to_string(id) + " is not written");
        return false;
    }
    const std::shared_ptr<LevelImageData> entry = FindEntry(file.list, id);
    if (!entry)
        return false;
    pugi::xml_node row = AnyRow(document, id);
    if (!row) {
        if (entry->levelName.empty())
            entry->levelName = std::to_string(entry->levelNo);
        row = document->document_element().append_child(kRow);
        row.append_attribute("LevelNo").set_value(std::to_string(entry->levelNo).c_str());
        row.append_attribute("LevelRetryCount")
            .set_value(std::to_string(entry->levelRetryCount).c_str());
        row.append_attribute("LevelCompleted").set_value(BoolText(entry->isLevelCompleted));
        row.append_attribute("NightModePlayed").set_value(BoolText(entry->isNightModePlayed));
        row.append_attribute("SpeedModePlayed").set_value(BoolText(entry->isSpeedModePlayed));
        row.append_attribute("RobotModePlayed").set_value(BoolText(entry->isRobotModePlayed));
        row.append_attribute("DifferencesDone").set_value(entry->differencesDone.c_str());
        row.append_attribute("IsUpdatesInAWS").set_value("false");
        return true;
    }
    SetAttribute(row, "LevelRetryCount", std::to_string(entry->levelRetryCount).c_str());
    SetAttribute(row, "LevelCompleted", BoolText(entry->isLevelCompleted));
    SetAttribute(row, "NightModePlayed", BoolText(entry->isNightModePlayed));
    SetAttribute(row, "SpeedModePlayed", BoolText(entry->isSpeedModePlayed));
    SetAttribute(row, "RobotModePlayed", BoolText(entry->isRobotModePlayed));
    SetAttribute(row, "DifferencesDone", entry->differencesDone.c_str());
    return true;
}

void UserDataManager::Save(ProgressFile file) {
    const Document& document = file.document.Get();
    if (!document) {
        Log("no document for '" + file.name + "'; nothing saved");
        return;
    }
    const engine::FileResult saved = XMLParser::SaveXML(*document, file.name, true);
    if (!saved)
        Log("could not save '" + file.name + "': " + saved.message);
}

void UserDataManager::UpdateLevelProgress(int id, bool isLevelCompleted, bool isSaveInXml) {
    if (WriteRow(Classic(), id)) {
        const bool sent = isLevelCompleted && IsOnline() && SendLevelToCloud(id);
        if (!sent)
            UpdateUploadedLevelStatus(id, false, isSaveInXml);
    }
    if (isSaveInXml && xdoc_levelData())
        Save(Classic());
}

void UserDataManager::UpdateEventLevelProgress(int id, bool /*isLevelCompleted*/,
                                               bool isSaveInXml) {
    WriteRow(Event(), id);
    if (isSaveInXml && xdoc_evenLevelData())
        Save(Event());
}

void UserDataManager::UpdateUploadedLevelStatus(int LevelNo, bool IsUpdatesInAWS,
                                                bool isSaveInXml) {
    if (!xdoc_levelData())
        return;
    pugi::xml_node row = RootRow(xdoc_levelData(), LevelNo);
    if (!row)
        return;
    if (pugi::xml_attribute flag = row.attribute("IsUpdatesInAWS"))
        flag.set_value(BoolText(IsUpdatesInAWS));
    if (isSaveInXml)
        Save(Classic());
}

UserDataManager::LevelList UserDataManager::ListOfRemainUploadedLevels(int HighestLevelNo) const {
    LevelList remaining;
    if (!xdoc_levelData())
        return remaining;
    for (pugi::xml_node row : xdoc_levelData()->document_element().children(kRow)) {
        const pugi::xml_attribute flag = row.attribute("IsUpdatesInAWS");
        if (Lower(flag.value()) != "false")
            continue;  // only a "false" text in any case counts as not uploaded
        const int levelNo = ParseInt(row.attribute("LevelNo"));
        // A row without a usable level number cannot be uploaded.
        if (levelNo <= 0 || levelNo > HighestLevelNo)
            continue;
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = levelNo;
        entry->isLevelCompleted = ParseBool(row.attribute("LevelCompleted"));
        entry->isNightModePlayed = ParseBool(row.attribute("NightModePlayed"));
        entry->isRobotModePlayed = ParseBool(row.attribute("RobotModePlayed"));
        entry->isSpeedModePlayed = ParseBool(row.attribute("SpeedModePlayed"));
        entry->differencesDone = row.attribute("DifferencesDone").value();
        remaining.push_back(std::move(entry));
    }
    return remaining;
}

std::shared_ptr<LevelImageData> UserDataManager::GetLevelData(int id) const {
    const pugi::xml_node row = RootRow(xdoc_levelData(), id);
    if (!row)
        return nullptr;
    auto entry = std::make_shared<LevelImageData>();
    entry->levelNo = id;
    FillFromRow(*entry, RowView(row));
    entry->IsUpdateInAWS = ParseBool(row.attribute("IsUpdatesInAWS"));
    return entry;
}

bool UserDataManager::IsLevelEntryAvailable(int id) const {
    return static_cast<bool>(RootRow(xdoc_levelData(), id));
}

int UserDataManager::NoOfLevelEntryAvailable() const {
    if (!xdoc_levelData())
        return 0;
    int count = 0;
    for (pugi::xml_node row : xdoc_levelData()->document_element().children(kRow))
        count += row ? 1 : 0;
    return count;
}

void UserDataManager::ResetProgress(ProgressFile file) {
    if (!XMLParser::FileExists(file.name, Location::PersistantResource))
        return;
    const XMLParser::Read fresh = ReadTemplate(kLevelDataTemplate);
    if (!fresh) {
        Log("the progress template could not be read (" + fresh.message + "); '" + file.name +
            "' is kept");
        return;
    }
    const engine::FileResult saved = XMLParser::SaveXML(*fresh.value, file.name, true);
    if (!saved) {
        Log("could not reset '" + file.name + "': " + saved.message);
        return;
    }
    file.document.Set(ReadBack(file.name));
}

void UserDataManager::ResetLevelData() {
    ResetProgress(Classic());
}

void UserDataManager::ResetEventLevelData() {
    ResetProgress(Event());
}

void UserDataManager::PatchForAddAWSUpdateDataField() {
    if (!XMLParser::FileExists(LevelData_XML_Name, Location::PersistantResource))
        return;
    XMLParser::Read stored = ReadStored(LevelData_XML_Name);
    if (!stored) {
        Log("'" + LevelData_XML_Name + "' could not be read (" + stored.message +
            "); the upload-flag patch stays due");
        return;
    }
    for (pugi::xml_node row : stored.value->document_element().children(kRow)) {
        if (ParseInt(row.attribute("LevelNo")) != 0)
            SetAttribute(row, "IsUpdatesInAWS", "false");
    }
    levelData_.Set(std::move(stored.value));
    const engine::FileResult saved =
        XMLParser::SaveXML(*xdoc_levelData(), LevelData_XML_Name, true);
    if (!saved) {
        // Marked done only once the patched rows are on disk, so a failed write retries.
        Log("could not save the upload-flag patch: " + saved.message);
        return;
    }
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt(kAwsUpdatePatchKey, 2);
}

UserDataManager::Document UserDataManager::CreateXMl(const Document& /*xdoc*/,
                                                     std::string_view xmlName,
                                                     std::string_view resourcePath) {
    const XMLParser::Read fresh = ReadTemplate(resourcePath);
    if (!fresh) {
        Log("template '" + std::string(resourcePath) + "' could not be read: " + fresh.message);
        return nullptr;
    }
    const engine::FileResult saved = XMLParser::SaveXML(*fresh.value, xmlName, true);
    if (!saved) {
        Log("could not write '" + std::string(xmlName) + "': " + saved.message);
        return nullptr;
    }
    return ReadBack(xmlName);
}

void UserDataManager::ParseOlderFile(std::string& nameField, std::string_view fileName,
                                     Document& document, std::string_view resourcePath) {
    nameField = std::string(fileName);
    if (XMLParser::FileExists(fileName, Location::PersistantResource)) {
        XMLParser::Read stored = ReadStored(fileName);
        document = std::move(stored.value);
        if (document)
            return;
        MoveAside(fileName, stored.message);
    }
    document = CreateXMl(document, fileName, resourcePath);
}

void UserDataManager::ParsexmlLevelunlocked() {
    ParseOlderFile(userData_XML_unlocked, "Level_UnLocked.xml", xdoc_Xml_Unlocked,
                   "Level_UnLocked/Level_UnLocked");
}

void UserDataManager::ParsexmlCurrent_level_Progress() {
    ParseOlderFile(userData_XML_currentprogress, "Current_Progress.xml", xdoc_Xml_currentprogress,
                   "PROGRESS/EN/Current_Progress");
}

void UserDataManager::Parsexml_UserLvlProgress() {
    ParseOlderFile(XML_UserLvlProgress, "User_LvlProgress.xml", xdoc_Xml_UserLvlProgress,
                   "PROGRESS/EN/User_LvlProgress");
}

void UserDataManager::ParseXML_AchievementData() {
    engine::SettingsStore* settings = Settings();
    XMLParser::Read stored = ReadStored(Achievement_XML_Name);
    const bool current = settings != nullptr && settings->GetInt(kAchievementUpdatedKey, 0) != 0;
    if (stored && current) {
        xdoc_achievementData = std::move(stored.value);
        return;
    }
    // A file of the older layout is dropped by design; an unreadable one is kept aside.
    if (Damaged(stored))
        MoveAside(Achievement_XML_Name, stored.message);
    if (settings != nullptr)
        settings->SetInt(kAchievementUpdatedKey, 2);
    xdoc_achievementData =
        CreateXMl(xdoc_achievementData, Achievement_XML_Name, kAchievementTemplate);
    if (!xdoc_achievementData)
        Log("the achievement file is unavailable; achievements take no progress");
}

void UserDataManager::UpdateAchievementsProgress(int id, int value, bool reset) {
    int& progress = achievementProgress[id];
    progress = reset ? value : progress + value;
}

}  // namespace spotdiff
