#include "profile/UserDataManager.h"

#include <algorithm>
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
bool ParseBool(const pugi::xml_attribute& attribute) {
    const char* value = attribute.value();
    for (const char letter : std::string_view("true")) {
        if (std::tolower(static_cast<unsigned char>(*value)) != letter)
            return false;
        ++value;
    }
    return *value == '\0';
}

int ParseInt(const pugi::xml_attribute& attribute) {
    return ExtentionMenthods::TryParseInt(attribute.value(), 0);
}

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

void FillFromRow(LevelImageData& entry, pugi::xml_node row) {
    entry.levelRetryCount = ParseInt(row.attribute("LevelRetryCount"));
    entry.isLevelCompleted = ParseBool(row.attribute("LevelCompleted"));
    entry.isNightModePlayed = ParseBool(row.attribute("NightModePlayed"));
    entry.isSpeedModePlayed = ParseBool(row.attribute("SpeedModePlayed"));
    entry.isRobotModePlayed = ParseBool(row.attribute("RobotModePlayed"));
    entry.differencesDone = row.attribute("DifferencesDone").value();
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

bool UserDataManager::LoadProgressDocument(ProgressFile file) {
    // A file gone from the disk (data erase) also drops the document held from it.
    XMLParser::Read stored = ReadStored(file.name);
    file.document = std::move(stored.value);
    if (file.document)
        return true;
    if (Damaged(stored))
        MoveAside(file.name, stored.message);
    if (XMLParser::Read fresh = ReadTemplate(kLevelDataTemplate)) {
        const engine::FileResult saved = XMLParser::SaveXML(*fresh.value, file.name, true);
        if (!saved)
            Log("could not write '" + file.name + "': " + saved.message);
    } else {
        Log("the progress template could not be read: " + fresh.message);
    }
    file.document = ReadStored(file.name).value;
    // No data folder to keep it in (a run with its data in memory): the fresh template
    // is held as the progress, so the levels can still be played.
    if (!file.document)
        file.document = ReadTemplate(kLevelDataTemplate).value;
    if (!file.document) {
        Log("'" + file.name + "' is unavailable; the level index is left as it is");
        return false;
    }
    return true;
}

bool UserDataManager::MergeRowsIntoIndex(ProgressFile file, int bound, int completedBelow,
                                         bool isEvent) {
    // The first top-level row of each level number, as RootRow finds it, gathered in one walk
    // so that a long progress file is not searched once per level.
    std::unordered_map<std::string, pugi::xml_node> rows;
    for (pugi::xml_node row : file.document->document_element().children(kRow))
        rows.emplace(row.attribute("LevelNo").value(), row);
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
        if (pugi::xml_node row = found == rows.end() ? pugi::xml_node() : found->second) {
            const int levelNo = ParseInt(row.attribute("LevelNo"));
            if (levelNo == 0)
                continue;
            if (auto entry = entryOf(levelNo)) {
                FillFromRow(*entry, row);
            } else {
                entry = std::make_shared<LevelImageData>();
                entry->levelNo = levelNo;
                FillFromRow(*entry, row);
                entry->IsUpdateInAWS = ParseBool(row.attribute("IsUpdatesInAWS"));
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
    if (!LoadProgressDocument(file))
        return;
    if (MergeRowsIntoIndex(file, bound, completedBelow, isEvent))
        Save(file);
    SortIndex(file);
}

bool UserDataManager::WriteRow(ProgressFile file, int id) {
    if (!file.document) {
        Log("no document for '" + file.name + "'; level " + std::to_string(id) + " is not written");
        return false;
    }
    const std::shared_ptr<LevelImageData> entry = FindEntry(file.list, id);
    if (!entry)
        return false;
    pugi::xml_node row = AnyRow(file.document, id);
    if (!row) {
        if (entry->levelName.empty())
            entry->levelName = std::to_string(entry->levelNo);
        row = file.document->document_element().append_child(kRow);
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
    if (!file.document) {
        Log("no document for '" + file.name + "'; nothing saved");
        return;
    }
    const engine::FileResult saved = XMLParser::SaveXML(*file.document, file.name, true);
    if (!saved)
        Log("could not save '" + file.name + "': " + saved.message);
}

void UserDataManager::UpdateLevelProgress(int id, bool isLevelCompleted, bool isSaveInXml) {
    if (WriteRow(Classic(), id)) {
        const bool sent = isLevelCompleted && IsOnline() && SendLevelToCloud(id);
        if (!sent)
            UpdateUploadedLevelStatus(id, false, isSaveInXml);
    }
    if (isSaveInXml && xdoc_levelData)
        Save(Classic());
}

void UserDataManager::UpdateEventLevelProgress(int id, bool /*isLevelCompleted*/,
                                               bool isSaveInXml) {
    WriteRow(Event(), id);
    if (isSaveInXml && xdoc_evenLevelData)
        Save(Event());
}

void UserDataManager::UpdateUploadedLevelStatus(int LevelNo, bool IsUpdatesInAWS,
                                                bool isSaveInXml) {
    if (!xdoc_levelData)
        return;
    pugi::xml_node row = RootRow(xdoc_levelData, LevelNo);
    if (!row)
        return;
    if (pugi::xml_attribute flag = row.attribute("IsUpdatesInAWS"))
        flag.set_value(BoolText(IsUpdatesInAWS));
    if (isSaveInXml)
        Save(Classic());
}

UserDataManager::LevelList UserDataManager::ListOfRemainUploadedLevels(int HighestLevelNo) const {
    LevelList remaining;
    if (!xdoc_levelData)
        return remaining;
    for (pugi::xml_node row : xdoc_levelData->document_element().children(kRow)) {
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
    const pugi::xml_node row = RootRow(xdoc_levelData, id);
    if (!row)
        return nullptr;
    auto entry = std::make_shared<LevelImageData>();
    entry->levelNo = id;
    FillFromRow(*entry, row);
    entry->IsUpdateInAWS = ParseBool(row.attribute("IsUpdatesInAWS"));
    return entry;
}

bool UserDataManager::IsLevelEntryAvailable(int id) const {
    return static_cast<bool>(RootRow(xdoc_levelData, id));
}

int UserDataManager::NoOfLevelEntryAvailable() const {
    if (!xdoc_levelData)
        return 0;
    int count = 0;
    for (pugi::xml_node row : xdoc_levelData->document_element().children(kRow))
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
    file.document = ReadBack(file.name);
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
    xdoc_levelData = std::move(stored.value);
    const engine::FileResult saved = XMLParser::SaveXML(*xdoc_levelData, LevelData_XML_Name, true);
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
