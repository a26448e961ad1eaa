/*
 * Merges the cloud profile row into the player record, sends level results, shows the sync overlay
 * and fetches level archives. A session change reads the row, SyncWSData decides and
 * SyncWSUserProfileData copies. Downloads run as chains: a starter asks FetchArchive for one
 * archive, the answer reaches DatabaseManager_S3DownloadStatus, and that unpacks it, places it and
 * asks for the next level. The purpose text tells the chains apart. They share the profile's level
 * index and the content folder, so an entry is marked available only once its folder is in place.
 */
#include "cloud/DataBaseManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <iostream>
#include <memory>
#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/LevelArchiveUnpacker.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/AdPlacement.h"
#include "profile/CoinType.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

void Log(std::string_view message) {
    engine::LogWarning("DataBaseManager") << "cloud: DataBaseManager: " << message;
}

// A whole number in the 32-bit range, written in invariant decimal form (blanks around it are
// allowed); anything else is no number.
std::optional<int> ReadInt(std::string_view text) {
    // Trims first, because std::from_chars does not skip blanks: " 42 " reads as 42, and text of
    // blanks alone is no number.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    long long value = 0;
    // Parses into a wider type so that the range can be tested afterwards: "3000000000" is read
    // but refused as above INT_MAX. The end check refuses "12x", where parsing stops at the x.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
        value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// "true" or "false" in any case; anything else is no boolean.
std::optional<bool> ReadBool(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char, since std::tolower is undefined for negative characters other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// Returns the first match when a name occurs twice. The pointer leads into `item` and is valid
// only while that row lives unchanged.
const AttributeField* Find(const CloudItem& item, std::string_view name) {
    for (const AttributeField& attribute : item)
        if (attribute.attributeName == name)
            return &attribute;
    return nullptr;
}

// The number of an attribute; `fallback` when the row lacks it or it is no number.
int NumberOr(const CloudItem& item, std::string_view name, int fallback) {
    const AttributeField* attribute = Find(item, name);
    if (attribute == nullptr)
        return fallback;
    return ReadInt(attribute->attributeValue).value_or(fallback);
}

// Record fields the copy takes over as they are, by attribute name.
struct IntField {
    std::string_view attribute;
    // A pointer to member, so one constant table serves whichever record is passed in.
    int UserProfileData::*field;
};
struct TextField {
    std::string_view attribute;
    std::string UserProfileData::*field;
};
struct BoolField {
    std::string_view attribute;
    bool UserProfileData::*field;
};
struct ListField {
    std::string_view attribute;
    std::vector<std::string> UserProfileData::*field;
};

// Cloud names on the left are matched exactly and may differ from the member, as "TotalHint" and
// _TotalHints do. The unlock levels, the grant and the in-app counter are left out because
// SyncWSUserProfileData treats them specially.
constexpr IntField kIntFields[] = {
    {"CoinBalance", &UserProfileData::_TotalCoins},
    {"PurchasedCoins", &UserProfileData::_PurchasedCoins},
    {"UserRank", &UserProfileData::_UserRank},
    {"WinStrike", &UserProfileData::_WinStrike},
    {"TotalMultiplayerLost", &UserProfileData::_TotalMultiplayerLost},
    {"TotalMultiplayerWon", &UserProfileData::_TotalMultiplayerWon},
    {"TotalMultiplayerTied", &UserProfileData::_TotalMultiplayerTied},
    {"TotalHint", &UserProfileData::_TotalHints},
    {"FreeHints", &UserProfileData::_FreeHints},
    {"PurchasedHints", &UserProfileData::_PurchasedHints},
    {"SpendHint", &UserProfileData::_SpentHints},
    {"LastUnlockChapter", &UserProfileData::_LastUnlockChapter},
};
constexpr TextField kTextFields[] = {
    {"LastPlayedTime", &UserProfileData::_LastPlayedTime},
    {"PrivacyPolicyVersion", &UserProfileData::PrivacyPolicyVersion},
    {"ads_personalized_timeStamp", &UserProfileData::ads_personalized_timeStamp},
    {"delete_request_timestamp", &UserProfileData::delete_request_timestamp},
    {"delete_request_current_timestamp", &UserProfileData::delete_request_current_timestamp},
};
// Names keep their value when the cloud holds none, as their setters do.
constexpr TextField kNameFields[] = {
    {"UserName", &UserProfileData::_UserName},
    {"UserNickName", &UserProfileData::_UserNickName},
};
constexpr BoolField kBoolFields[] = {
    {"GDPR_user", &UserProfileData::GDPR_user},
    {"ads_personalized_status", &UserProfileData::ads_personalized_status},
    {"ads_personalized_modified", &UserProfileData::ads_personalized_modified},
    {"delete_request_status", &UserProfileData::delete_request_status},
};
constexpr ListField kListFields[] = {
    {"Patterns", &UserProfileData::_EnablePattern},
    {"Colors", &UserProfileData::_EnableColor},
    {"Avatars", &UserProfileData::_EnableAvatar},
};

// Applies one attribute that is a plain record field; false when the name is not one of them.
bool ApplyField(UserProfileData& record, const AttributeField& attribute) {
    const std::string& name = attribute.attributeName;
    const std::string& value = attribute.attributeValue;
    for (const IntField& entry : kIntFields) {
        if (entry.attribute == name) {
            // Unreadable text keeps the old value but still reports the name as handled, so it
            // does not fall through to the caller's own names.
            if (std::optional<int> number = ReadInt(value))
                record.*entry.field = *number;
            return true;
        }
    }
    for (const TextField& entry : kTextFields) {
        if (entry.attribute == name) {
            // Empty text is taken over as well and clears the member.
            record.*entry.field = value;
            return true;
        }
    }
    for (const TextField& entry : kNameFields) {
        if (entry.attribute == name) {
            if (!value.empty())
                record.*entry.field = value;
            return true;
        }
    }
    for (const BoolField& entry : kBoolFields) {
        if (entry.attribute == name) {
            if (std::optional<bool> flag = ReadBool(value))
                record.*entry.field = *flag;
            return true;
        }
    }
    for (const ListField& entry : kListFields) {
        if (entry.attribute == name) {
            // Replaces the record's list; items missing from the cloud text are not kept.
            record.*entry.field = CloudAttributes::Split(value);
            return true;
        }
    }
    return false;
}

// The progress row's upload mark, when the progress owner is up.
void MarkUploaded(int levelNo, bool uploaded) {
    if (UserDataManager* progress = UserDataManager::Existing())
        progress->UpdateUploadedLevelStatus(levelNo, uploaded, true);
}

}  // namespace

DataBaseManager::DataBaseManager() {
    ListenWhileEnabled(SessionManager::OnSessionChangedEvent, [this](const SessionInfo& session) {
        OnSessionChanged(session.isFreshLaunchSession);
    });
}

// Enabling forgets the remembered cloud levels; the next merge can fill them again.
void DataBaseManager::OnEnable() {
    TempClassicLastUnlockLevel = 0;
    TempFunmodeLastUnlockLevel = 0;
}

// Copies a row attribute by attribute, then settles coins and saves. Plain fields go through
// ApplyField, and the names it does not know are handled one by one here. Unlock levels are not
// written to the record but remembered where the cloud is higher. Other unknown names are ignored.
void DataBaseManager::SyncWSUserProfileData(const CloudItem& item) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData) {
        Log("no player record: the cloud record is not copied");
        return;
    }
    UserProfileData& record = *profile->_UserProfileData;
    int coinsToAdd = 0;
    bool coinsCopied = false;
    for (const AttributeField& attribute : item) {
        const std::string& name = attribute.attributeName;
        if (ApplyField(record, attribute)) {
            // ApplyField returns true even for a balance it could not read, so the text is read
            // again to learn whether the coins really changed.
            coinsCopied =
                coinsCopied || (name == "CoinBalance" && ReadInt(attribute.attributeValue));
        } else if (name == "UniqueId") {
            if (!attribute.attributeValue.empty())
                AWSManager::UniqueId(attribute.attributeValue);
        } else if (name == "CoinsToAdd") {
            // Held until the loop ends, because a "CoinBalance" that comes later in the row would
            // otherwise overwrite the credited coins.
            coinsToAdd = ReadInt(attribute.attributeValue).value_or(0);
        } else if (name == "CompletedAchievementIds") {
            record.setCompletedAchievementID(attribute.attributeValue, true);
        } else if (name == "LastUnlockClassicLevel") {
            const std::optional<int> level = ReadInt(attribute.attributeValue);
            // The record's level is not changed by this loop, so the comparison gives the same
            // answer wherever the attribute stands in the row.
            if (level && *level > record._LastUnlockClassicLevel)
                TempClassicLastUnlockLevel = *level;
        } else if (name == "LastUnlockFunLevel") {
            const std::optional<int> level = ReadInt(attribute.attributeValue);
            if (level && *level > record._LastUnlockFunLevel)
                TempFunmodeLastUnlockLevel = *level;
        } else if (name == "TotalInApps") {
            const std::optional<int> count = ReadInt(attribute.attributeValue);
            engine::Engine* current = engine::Engine::Current();
            if (count && current != nullptr)
                current->Settings().SetInt(ActivityCounters::kTotalInAppsKey, *count);
        }
    }
    // Before the grant, so the profile knows the copied balance when coins are added to it.
    if (coinsCopied)
        profile->setTotalCoinsFromDataBase();
    // The operator's grant: credited as free coins, which saves, sends the balance with the
    // grant counter back at 0, and raises the coin notice.
    record.UpdateFromCoinsToAddData(coinsToAdd);
    // Saves the other copied fields too, whether or not the row carried a grant.
    record.UserProfileDataClassToXml(false);
}

// Compares both modes' unlock levels and returns true when the row was copied. With device 10 and
// 5, a cloud of 12 and 5 is copied, 10 and 4 changes nothing, and 12 and 4 keeps the record but
// remembers classic 12. A grant of 1 or more forces the copy in all three cases. A missing level
// counts as 0, so it cannot put the cloud ahead of a device at 0 or above.
bool DataBaseManager::SyncWSData(const CloudItem& item) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData) {
        Log("no player record: the cloud record is not merged");
        return false;
    }
    UserProfileData& local = *profile->_UserProfileData;
    const int granted = NumberOr(item, "CoinsToAdd", 0);
    const int cloudClassic = NumberOr(item, "LastUnlockClassicLevel", 0);
    const int cloudFun = NumberOr(item, "LastUnlockFunLevel", 0);
    const bool deviceNotBehind =
        local._LastUnlockClassicLevel >= cloudClassic && local._LastUnlockFunLevel >= cloudFun;
    const bool deviceAheadInOne =
        local._LastUnlockClassicLevel > cloudClassic || local._LastUnlockFunLevel > cloudFun;
    if (granted >= 1 || (!deviceNotBehind && !deviceAheadInOne)) {
        // Set before the copy, which overwrites them only where the cloud is ahead. Under a grant
        // they can therefore be lower than the device's own levels.
        TempClassicLastUnlockLevel = cloudClassic;
        TempFunmodeLastUnlockLevel = cloudFun;
        SyncWSUserProfileData(item);
        return true;
    }
    if (!deviceNotBehind) {
        // Each side is ahead in one mode: keep the device's record, but take what the cloud
        // holds more of.
        const int cloudCoins = NumberOr(item, "CoinBalance", INT_MIN);
        if (cloudCoins > local._TotalCoins) {
            // Saved before the profile is told, so the stored record already holds the new balance
            // when the profile acts on it.
            local._TotalCoins = cloudCoins;
            local.UserProfileDataClassToXml(false);
            profile->setTotalCoinsFromDataBase();
        }
        if (cloudClassic > local._LastUnlockClassicLevel)
            TempClassicLastUnlockLevel = cloudClassic;
        if (cloudFun > local._LastUnlockFunLevel)
            TempFunmodeLastUnlockLevel = cloudFun;
    }
    return false;
}

void DataBaseManager::GetUserDataFromAWS() {
    const AWSManager* gateway = AWSManager::Existing();
    const std::string id = AWSManager::UniqueId();
    // Without a gateway, a connection or an id there is no row to ask for, and the record stays as
    // it is.
    if (gateway == nullptr || !gateway->isAWSAvailable || id.empty())
        return;
    // The answer can come after this controller is gone; the reference then tests false and the
    // answer is dropped.
    engine::Ref<DataBaseManager> self(this);
    CloudGateway::Current()->GetItem(TABLE_UserProfile,
                                     {AttributeField("UniqueId", id, DataType::String)},
                                     [self](bool success, std::optional<CloudItem> item) {
                                         if (!self)
                                             return;
                                         if (!success) {
                                             // Makes FacebookLoginPopUp return at once, so no wait
                                             // window opens for a sync that has failed.
                                             self->removedFBSyncLoading = true;
                                             return;
                                         }
                                         // Success without an item means that no row exists for
                                         // the id; nothing is merged.
                                         if (item)
                                             self->SyncWSData(*item);
                                     });
}

void DataBaseManager::OnSessionChanged(bool isFreshLaunchSession) {
    if (!isFreshLaunchSession && !AWSManager::UniqueId().empty())
        GetUserDataFromAWS();
}

// Sends one level's result and records in the progress row whether it arrived. The level is found
// by its number and not by position, and null entries are passed over. A level that is not in the
// index is not sent.
void DataBaseManager::UpdateLevelCompleteDataInAws(int levelNo) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const auto found = std::find_if(profile->levelDataList.begin(), profile->levelDataList.end(),
                                    [levelNo](const std::shared_ptr<LevelImageData>& entry) {
                                        return entry && entry->levelNo == levelNo;
                                    });
    if (found == profile->levelDataList.end())
        return;
    // The level table's key is spelled "Uniqueid", while the profile row uses "UniqueId". Names
    // are matched with their case, so the two spellings are not interchangeable.
    std::vector<AttributeField> key = {
        CloudAttributes::Text("Uniqueid", AWSManager::UniqueId()),
        CloudAttributes::Number("LevelNo", levelNo),
    };
    const bool sent =
        AWSManager::UpdateItem(TABLE_LevelData, std::move(key), CloudAttributes::ForLevel(**found),
                               [levelNo](bool success) { MarkUploaded(levelNo, success); });
    // When the request could not be sent, the level is marked as not uploaded at once.
    if (!sent)
        MarkUploaded(levelNo, false);
}

// Starts over for another account: counters, level index, progress and record are reset first, and
// only then is the new id set and its row read. In the other order the new row could be merged
// into the previous player's data.
void DataBaseManager::ResetSyncWSData(const std::optional<CloudItem>& item) {
    UserProfile* profile = UserProfile::Instance();
    if (profile != nullptr) {
        profile->UpdateTotalAdsSeen(true, AdPlacement{});
        profile->UpdateTotalAdBannerClicked(true);
        profile->UpdateTotalInterestitialAdsClicked(true);
        profile->UpdateTotalInApps(true);
        profile->UpdateTotalPlayedDays(true);
        profile->levelDataList.clear();
    }
    if (UserDataManager* progress = UserDataManager::Existing())
        progress->ResetLevelData();
    if (profile != nullptr) {
        // Taken from the old record before it is replaced, so the fresh one keeps saving in the
        // same folder.
        std::filesystem::path folder =
            profile->_UserProfileData && !profile->_UserProfileData->DataFolder().empty()
                ? profile->_UserProfileData->DataFolder()
                : XMLParser::DataFolder();
        // Destroys the old record; references and pointers to it must not be used after this.
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(1, std::move(folder), profile->customiseData);
    }
    DownloadedChapter.clear();
    AllChapterDownloaded = false;
    // The unlock levels the previous account's cloud record held must not travel with the
    // fresh record into the new account.
    TempClassicLastUnlockLevel = 0;
    TempFunmodeLastUnlockLevel = 0;
    const AttributeField* id = item ? Find(*item, "UniqueId") : nullptr;
    // A row with an id switches to that account and reads its profile. Otherwise the id is cleared
    // and a gateway, if one exists, is asked for a new one.
    if (id != nullptr && !id->attributeValue.empty()) {
        AWSManager::UniqueId(id->attributeValue);
        GetUserDataFromAWS();
        return;
    }
    AWSManager::UniqueId(std::string());
    if (AWSManager* gateway = AWSManager::Existing())
        gateway->FetchUniqueId();
}

void DataBaseManager::FacebookLoginPopUp() {
    if (removedFBSyncLoading)
        return;
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen(std::string(kFacebookSyncWindow), false, true);
}

void DataBaseManager::EnableCommonSync(bool ShouldCallDisableLoading, float delay) {
    ShowOverlay(ShouldCallDisableLoading, delay, false);
}

void DataBaseManager::EnableCommonSyncWithLayer(bool ShouldCallDisableLoading, float delay) {
    ShowOverlay(ShouldCallDisableLoading, delay, true);
}

// Puts the overlay up and blocks input. The flags are set even when there is no overlay object, so
// input is blocked and IsOverlayUp answers true either way.
void DataBaseManager::ShowOverlay(bool ShouldCallDisableLoading, float delay, bool onTopLayer) {
    // Stops the timer of an earlier call, which would otherwise take this overlay down too soon. A
    // call without ShouldCallDisableLoading thus stays up until DisableCommonSync.
    StopCoroutine(kDisableCommonSycWithDelay);
    if (ShouldCallDisableLoading)
        StartCoroutine(std::string(kDisableCommonSycWithDelay), DisableCommonSycWithDelay(delay));
    overlayUp_ = true;
    InputController::isLoading() = true;
    InputController::DisableInput(true);
    engine::GameObject* overlay = CommonSync.Get();
    if (overlay == nullptr)
        return;
    overlay->SetActive(true);
    // Last among its siblings, so it is drawn over them.
    overlay->SetAsLastSibling();
    if (!onTopLayer)
        return;
    // The sorting layer and order are set only for the top-layer variant and are not put back when
    // the overlay closes.
    if (auto* canvas = overlay->GetComponent<engine::Canvas>()) {
        canvas->SetSortingLayerName(kOverlayLayer);
        canvas->SetSortingOrder(kOverlayOrder);
    }
}

void DataBaseManager::DisableCommonSync(bool DisableForcefully) {
    (void)DisableForcefully;
    // Ends a pending timer, so it cannot close an overlay that is opened after this one.
    StopCoroutine(kDisableCommonSycWithDelay);
    // Clears the loading mark once more after the delay. EnableTouch tests IsOverlayUp at that
    // moment, so an overlay opened in between keeps its mark.
    Invoke(std::string(kEnableTouch), 1.0, [this] { EnableTouch(); });
    overlayUp_ = false;
    InputController::EnableInput(true);
    InputController::isLoading() = false;
    if (engine::GameObject* overlay = CommonSync.Get())
        overlay->SetActive(false);
}

// Runs under a fixed name, by which ShowOverlay and DisableCommonSync can stop it before the wait
// is over.
engine::Routine DataBaseManager::DisableCommonSycWithDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    DisableCommonSync(true);
}

void DataBaseManager::EnableTouch() {
    if (!IsOverlayUp())
        InputController::isLoading() = false;
}

bool DataBaseManager::IsOverlayUp() const {
    return overlayUp_;
}

// Walks the queue of updated levels from `levelNo` and fetches the first one whose content is on
// the device. With "3", "7", "9" queued and 7 asked for, it starts at 7 and goes on to 9 when 7
// has no content. It starts one fetch at most; ContinueUpdatePass goes on from the answer.
void DataBaseManager::RequestToDownloadUpdatedLevel(int levelNo) {
    if (levelNo < 0)
        return;
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // Walked by place, so a level queued twice cannot turn the walk into a loop.
    std::size_t place = 0;
    while (place < levelToBeDownloaded.size() &&
           ReadInt(levelToBeDownloaded[place]) != std::optional<int>(levelNo))
        ++place;
    // A level that is not queued starts the walk from the front.
    if (place == levelToBeDownloaded.size())
        place = 0;
    const auto& index = profile->levelDataList;
    for (; place < levelToBeDownloaded.size(); ++place) {
        const int queued = ReadInt(levelToBeDownloaded[place]).value_or(-1);
        // A queue text that is no number reads as -1 and ends the walk here, before the dates are
        // made equal, so the pass still counts as unfinished.
        if (queued < 0)
            return;
        // Level n is looked up at position n - 1. The lower bound comes first, because level 0
        // would turn into a huge index.
        const bool present = queued >= 1 && index.size() >= static_cast<std::size_t>(queued) &&
                             index[queued - 1] && index[queued - 1]->isDataAvailable;
        // An updated level without content on the device needs no replacement; the ordinary
        // download will fetch it when its turn comes.
        if (!present)
            continue;
        if (AWSManager::Instance() == nullptr)
            return;
        FetchArchive(queued, true, kUpdateLevel);
        return;
    }
    // Reached when nothing is left to fetch. Storing the server's date as the local one makes
    // UpdateAndReplaceLevel return early until the server's date changes.
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetString(
            AWSManager::kLocalUpdatedDateKey,
            current->Settings().GetString(AWSManager::kServerUpdatedDateKey, ""));
}

namespace {

constexpr int kLevelsPerChapter = 25;
constexpr int kLastPlainChapter = 40;

using LevelList = std::vector<std::shared_ptr<LevelImageData>>;

// Levels count from 1, so levels 1 to 25 give chapter 1 and level 26 gives chapter 2.
int ChapterOf(int levelNo) {
    return (levelNo - 1) / kLevelsPerChapter + 1;
}

// The entry of level `levelNo`: at position levelNo - 1 when it stands there, else the first
// of that number; null when the index holds none.
LevelImageData* EntryOf(const LevelList& index, int levelNo) {
    // The usual place is tried first; the number is checked too, since entries may have been
    // appended out of order.
    if (levelNo >= 1 && static_cast<std::size_t>(levelNo) <= index.size() && index[levelNo - 1] &&
        index[levelNo - 1]->levelNo == levelNo)
        return index[levelNo - 1].get();
    for (const auto& entry : index)
        if (entry && entry->levelNo == levelNo)
            return entry.get();
    return nullptr;
}

// A name that is one entry directly inside a folder.
bool IsPlainName(std::string_view name) {
    // The length 3 is given explicitly so that the NUL character is part of the set; a plain
    // literal would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string RemoveAll(std::string text, std::string_view part) {
    // The search resumes where the part was cut out, so two tags in a row are both removed.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

std::string WithoutModeTags(std::string name) {
    for (std::string_view tag : {"_nm", "_sm", "_rm", "_bm"})
        name = RemoveAll(std::move(name), tag);
    return name;
}

// The index name of a content folder: the folder name, without its mode tags for players on
// the newer level difficulty in chapters 1 to 40.
std::string IndexName(const std::string& folder, int levelNo) {
    engine::Engine* current = engine::Engine::Current();
    // Without an engine the setting cannot be read and the folder name keeps its tags.
    const bool plain = current != nullptr &&
                       current->Settings().GetInt("NewUserNewLevelDifficulty", 0) == 1 &&
                       ChapterOf(levelNo) <= kLastPlainChapter;
    return plain ? WithoutModeTags(folder) : folder;
}

// Marks the level as available, so it is called only when its folder already stands in the content
// folder. The download chains skip available levels and would not fetch it again.
void SetContent(LevelImageData& entry, int levelNo, const std::string& folder) {
    entry.levelNo = levelNo;
    entry.levelName = IndexName(folder, levelNo);
    entry.chapterNo = ChapterOf(levelNo);
    entry.isDataAvailable = true;
}

void AppendEntry(LevelList& index, int levelNo, const std::string& folder) {
    auto entry = std::make_shared<LevelImageData>();
    SetContent(*entry, levelNo, folder);
    index.push_back(std::move(entry));
}

// The content folder in `root` holding level `levelNo` named `levelName` in the index: the
// folder of that name, else one of that level whose name without mode tags is the same (the
// index drops the tags of early chapters while the folder keeps them). Empty when none.
std::filesystem::path PresentFolder(const std::filesystem::path& root, int levelNo,
                                    const std::string& levelName) {
    // The name check comes first because an empty name would make the joined path the root itself,
    // which would then count as the level's folder.
    if (IsPlainName(levelName) && engine::FileSystem::FolderExists(root / levelName))
        return root / levelName;
    auto folders = engine::FileSystem::ListFolders(root, engine::ListOrder::ByName);
    if (!folders)
        return {};
    for (const std::filesystem::path& folder : folders.value) {
        const std::string name = folder.filename().string();
        // Both conditions are needed: the number ties the folder to the level, and the name
        // without tags lets an index name "12" match a folder "12_nm".
        if (LevelArchiveUnpacker::LevelOfFolderName(name) == levelNo &&
            WithoutModeTags(name) == WithoutModeTags(levelName))
            return folder;
    }
    return {};
}

int NumberOfChapters() {
    const RemoteConfig* config = RemoteConfig::Existing();
    // With no remote configuration the game counts 200 chapters.
    return config != nullptr ? config->noofchapter_episode : 200;
}

int DownloadSlot() {
    const RemoteConfig* config = RemoteConfig::Existing();
    // The default slot is one whole chapter.
    return config != nullptr ? config->nooflevel_download_slot : kLevelsPerChapter;
}

int NewestChapter() {
    const UserProfile* profile = UserProfile::Instance();
    // Without a record the player counts as being in chapter 1.
    return profile != nullptr && profile->_UserProfileData
               ? profile->_UserProfileData->_LastUnlockChapter
               : 1;
}

bool Online() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

}  // namespace

std::filesystem::path DataBaseManager::DataFolder() const {
    return dataFolder.empty() ? XMLParser::DataFolder() : dataFolder;
}

// Levels far ahead are reported under the chapter after the newest unlocked one. With chapter 3
// unlocked, level 130 lies in chapter 6 but is reported as 4.
int DataBaseManager::ChapterOfChainLevel(int levelNo) const {
    return std::min(ChapterOf(levelNo), NewestChapter() + 1);
}

bool DataBaseManager::ChapterScreenOnTop() const {
    const StackManager* stack = StackManager::Instance();
    // The screen is matched by a part of its name, so any top screen with "Episodes" in it counts.
    return Port<ChapterScreenPort>().Exists() && stack != nullptr &&
           stack->PeekScreenName().find("Episodes") != std::string::npos;
}

void DataBaseManager::CloseDownloadPopup() {
    StackManager* stack = StackManager::Instance();
    // The back press acts on the stack's top screen, so it is sent only when that screen is the
    // download popup.
    if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup)
        stack->OnBackButtonPressed(true);
}

// Ends a chapter chain after a failure. The chapter screen is told the chapter number before it is
// set to 0, because the number is what it needs to end the right download.
void DataBaseManager::EndFailedChapterFetch() {
    isDownloadInProgress = false;
    if (Port<ChapterScreenPort>().Exists())
        Port<ChapterScreenPort>().ChapterDownloadEnded(currentChapterDownloadInProgress);
    currentChapterDownloadInProgress = 0;
    StackManager* stack = StackManager::Instance();
    // The notice is for a player who waits on the download popup; a prefetch in the
    // background fails quietly and is started again by the next caller.
    if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup) {
        stack->OnBackButtonPressed(true);
        stack->SpawnUIScreen(std::string(kNoConnectionPopup), false, true);
    }
}

// Asks for one archive, "<level>.zip", from the live or test bucket and folder. Received, failed
// and offline answers are passed to DatabaseManager_S3DownloadStatus, so the chains have one place
// to go on or end.
void DataBaseManager::FetchArchive(int levelNo, bool updated, std::string_view purpose) {
    const bool live = IpAddressManager::UserType() == GameUser::Live;
    const std::string bucket = live ? LiveContentBucket : TestContentBucket;
    const std::string folder(updated ? (live ? kLiveUpdatedLevelsFolder : kTestUpdatedLevelsFolder)
                                     : (live ? kLiveLevelsFolder : kTestLevelsFolder));
    const std::string fileName = std::to_string(levelNo) + ".zip";
    AWSManager* gateway = AWSManager::Instance();
    if (gateway == nullptr) {
        // Offline is answered at once, inside this call; callers therefore set their progress
        // marks before they call and return straight after.
        DatabaseManager_S3DownloadStatus(AWSManager::kDownloadOffline, nullptr, fileName,
                                         std::string(purpose));
        return;
    }
    engine::Ref<DataBaseManager> self(this);
    gateway->DownLoadDataFromS3(
        bucket, folder, fileName,
        [self, fileName, purpose = std::string(purpose)](int status,
                                                         const platform::ObjectData* result) {
            if (!self)
                return;
            const bool received = status == AWSManager::kDownloadReceived && result != nullptr;
            if (!received)
                Log("the archive " + fileName + " for " + purpose + " did not arrive" +
                    (result != nullptr ? ": " + result->message : " (offline)"));
            // The body is passed on only for a received archive; the handler treats a null pointer
            // as a failure.
            self->DatabaseManager_S3DownloadStatus(status, received ? &result->body : nullptr,
                                                   fileName, purpose);
        });
}

// Prefetches levels from `levelNo` upward until one fetch is started or a limit is met. Levels
// already present are passed over in the loop, and the fetched archive's handler calls this again
// with the next number, so one archive is under way per chain.
void DataBaseManager::DownloadNextLevel(int levelNo) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || levelNo < 1)
        return;
    LevelList& index = profile->levelDataList;
    const std::filesystem::path root = DataFolder() / "LevelData";
    for (int n = levelNo;; ++n) {
        ChapterDownloadCompleteFlag = false;
        LevelImageData* entry = EntryOf(index, n);
        // A level whose content is on the device costs no fetch; one the index holds without
        // content is fetched, so a chain ended by a failure resumes where it stopped.
        if (entry != nullptr && entry->isDataAvailable)
            continue;
        // Content may lie on the device without an index entry. The bare number is given as the
        // name, and PresentFolder also accepts that name with mode tags.
        const std::filesystem::path folder = PresentFolder(root, n, std::to_string(n));
        if (!folder.empty() && engine::FileSystem::FolderExists(folder)) {
            // The folder found is taken into the index, under its own name, and the level costs no
            // fetch.
            if (entry != nullptr)
                SetContent(*entry, n, folder.filename().string());
            else
                AppendEntry(index, n, folder.filename().string());
            continue;
        }
        const int newest = NewestChapter();
        // With the last chapter unlocked there is no following chapter to prefetch.
        if (newest >= NumberOfChapters())
            return;
        // Checked only once a fetch is really needed, so levels already on the device are indexed
        // offline too.
        if (!Online()) {
            isDownloadInProgress = false;
            if (Port<ChapterScreenPort>().Exists()) {
                Port<ChapterScreenPort>().ChapterDownloadEnded(ChapterOfChainLevel(n));
                currentChapterDownloadInProgress = 0;
            }
            CloseDownloadPopup();
            return;
        }
        currentChapterDownloadInProgress = ChapterOfChainLevel(n);
        // Counts the available levels of the chapter after the newest one. A full count of 25
        // informs the chapter screen and closes the popup, but the chain goes on to the limit
        // below.
        const auto complete = std::count_if(index.begin(), index.end(), [newest](const auto& e) {
            return e && e->chapterNo == newest + 1 && e->isDataAvailable;
        });
        if (complete == kLevelsPerChapter) {
            if (Port<ChapterScreenPort>().Exists()) {
                Port<ChapterScreenPort>().ChapterDownloadEnded(ChapterOfChainLevel(n));
                currentChapterDownloadInProgress = 0;
            }
            ChapterDownloadCompleteFlag = true;
            StackManager* stack = StackManager::Instance();
            if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup) {
                stack->OnBackButtonPressed(true);
                // Tested after the popup has closed, because until then the popup and not the
                // chapter screen is on top.
                if (ChapterScreenOnTop())
                    Port<ChapterScreenPort>().Refresh();
            }
        }
        // With chapter 3 unlocked, a slot of 25 and 200 chapters, the limit is the lower of 100
        // and 5000: level 100 is still fetched and level 101 ends the chain.
        const int limit = std::min(newest * kLevelsPerChapter + DownloadSlot(),
                                   NumberOfChapters() * kLevelsPerChapter);
        if (n > limit) {
            ChapterDownloadCompleteFlag = true;
            isDownloadInProgress = false;
            CloseDownloadPopup();
            if (ChapterScreenOnTop()) {
                currentChapterDownloadInProgress = 0;
                Port<ChapterScreenPort>().Refresh();
            }
            return;
        }
        ChapterDownloadCompleteFlag = false;
        // Set before the fetch, because an offline answer arrives inside FetchArchive and clears
        // it; set afterwards it would stay true.
        isDownloadInProgress = true;
        FetchArchive(n, false, kLevelDownload);
        return;
    }
}

// Fetches the missing levels of one chapter, starting at `levelNo`. Like DownloadNextLevel it
// starts one archive and returns, and the handler calls it again with the next level.
void DataBaseManager::DownloadChapterLevels(int chapterNo, int levelNo) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // Going offline leaves the loop to the same clean-up as a finished chapter, but without the
    // complete flag.
    for (int n = levelNo; Online(); ++n) {
        currentChapterDownloadInProgress = chapterNo;
        // For chapter 2 the bound is 51, the first level of chapter 3; reaching it means no level
        // from the start onward is missing.
        if (n >= chapterNo * kLevelsPerChapter + 1) {
            ChapterDownloadCompleteFlag = true;
            break;
        }
        const LevelImageData* entry = EntryOf(profile->levelDataList, n);
        // A level that is missing from the index is fetched as well, though its archive is placed
        // only if the index has an entry for it.
        if (entry != nullptr && entry->isDataAvailable)
            continue;
        isDownloadInProgress = true;
        FetchArchive(n, false, kChapterDownload);
        return;
    }
    isDownloadInProgress = false;
    CloseDownloadPopup();
    // The refresh comes after the popup has closed, since ChapterScreenOnTop looks at the top of
    // the stack.
    if (ChapterScreenOnTop()) {
        currentChapterDownloadInProgress = 0;
        Port<ChapterScreenPort>().Refresh();
    }
}

void DataBaseManager::UpdateAndReplaceLevel() {
    engine::Engine* current = engine::Engine::Current();
    if (current == nullptr)
        return;
    const engine::SettingsStore& settings = current->Settings();
    // Equal dates mean that the last announced update has been worked through, so no list is
    // requested.
    if (settings.GetString(AWSManager::kServerUpdatedDateKey, "") ==
        settings.GetString(AWSManager::kLocalUpdatedDateKey, ""))
        return;
    AWSManager* gateway = AWSManager::Instance();
    if (gateway == nullptr)
        return;
    const bool live = IpAddressManager::UserType() == GameUser::Live;
    // Requests the list of updated archives; their content is fetched one by one through
    // RequestToDownloadUpdatedLevel.
    gateway->DownLoadListDataFromS3(
        live ? LiveContentBucket : TestContentBucket,
        std::string(live ? kLiveUpdatedLevelsFolder : kTestUpdatedLevelsFolder),
        std::string(kUpdateLevel));
}

// Reports failure through its result and the log; an empty path is refused before the unpacker is
// used.
bool DataBaseManager::ZipFileExtractFunction(const std::string& zipPath,
                                             const std::string& filePath) {
    if (zipPath.empty() || filePath.empty())
        return false;
    auto extracted = LevelArchiveUnpacker().Extract(zipPath, filePath);
    if (!extracted)
        Log(extracted.message);
    return extracted.Ok();
}

// The common end of the archive fetches. It checks the answer, unpacks into a work folder, places
// the content by purpose and starts the next step of the same chain. An unknown purpose is
// ignored. When the answer or the unpacking fails, the chapter chains end through
// EndFailedChapterFetch.
void DataBaseManager::DatabaseManager_S3DownloadStatus(int status,
                                                       const std::vector<std::uint8_t>* data,
                                                       const std::string& fileName,
                                                       const std::string& purpose) {
    const bool update = purpose == kUpdateLevel;
    if (!update && purpose != kLevelDownload && purpose != kChapterDownload)
        return;
    // Only the chain that asked ends; the update pass leaves the chapter fetches' mark alone
    // and stays unfinished, so the next announcement starts it again.
    const auto endChain = [&] {
        if (!update)
            EndFailedChapterFetch();
    };
    // A received status with an empty body counts as a failure too, since there is nothing to
    // unpack.
    if (status != AWSManager::kDownloadReceived || data == nullptr || data->empty()) {
        endChain();
        return;
    }
    // The level comes from the file name, as the answer carries no number of its own; below 1 the
    // name is no level archive.
    const int n = LevelArchiveUnpacker::LevelOfArchiveName(fileName);
    UserProfile* profile = UserProfile::Instance();
    const std::filesystem::path data_folder = DataFolder();
    if (n < 1 || profile == nullptr || data_folder.empty()) {
        Log("the archive " + fileName + " is not unpacked: " +
            (n < 1 ? "its name is no level number" : "no level index or data folder"));
        endChain();
        return;
    }
    LevelImageData* entry = EntryOf(profile->levelDataList, n);
    // The content came by another way while this archive was under way, so unpacking is skipped
    // and the chain moves on.
    if (purpose == kLevelDownload && entry != nullptr && entry->isDataAvailable) {
        DownloadNextLevel(n + 1);
        return;
    }
    if (update && entry == nullptr)
        return;
    // Updates and ordinary downloads unpack into separate folders. The Place and Replace methods
    // build the same paths again, so the choice here must match theirs.
    const std::filesystem::path work =
        data_folder / std::string(update ? kUpdatedZipFolder : kZipFolder);
    auto unpacked = LevelArchiveUnpacker().Unpack(*data, fileName, work);
    if (!unpacked) {
        Log(unpacked.message);
        // Clears away what a failed unpacking may have left, so it is not mixed with the next
        // archive.
        engine::FileSystem::DeleteFolder(work);
        endChain();
        return;
    }
    // The content folder must exist before a level folder can be moved into it.
    if (!engine::FileSystem::CreateFolder(data_folder / "LevelData")) {
        Log("cannot make the content folder in " + data_folder.string());
        endChain();
        return;
    }
    if (purpose == kLevelDownload) {
        // Placed before the next step, which looks at the index to decide what is missing.
        PlaceNextChapterLevel(n, unpacked.value);
        DownloadNextLevel(n + 1);
    } else if (purpose == kChapterDownload) {
        // PlaceChapterLevel uses the entry without a null check, so it is called only when there
        // is one. The chain goes on either way.
        if (entry != nullptr)
            PlaceChapterLevel(n, unpacked.value);
        DownloadChapterLevels(ChapterOf(n), n + 1);
    } else {
        ReplaceUpdatedLevel(n, unpacked.value);
        ContinueUpdatePass(n);
    }
}

// Moves the unpacked folders into the content folder and brings the index up to date. It relies on
// the handler having checked that the profile exists.
void DataBaseManager::PlaceNextChapterLevel(int levelNo, const std::vector<std::string>& folders) {
    LevelList& index = UserProfile::Instance()->levelDataList;
    const std::filesystem::path root = DataFolder() / "LevelData";
    const std::filesystem::path work = DataFolder() / std::string(kZipFolder);
    for (const std::string& folder : folders) {
        const std::string bare = std::to_string(levelNo);
        // A level already on the device keeps its folder, and its entry is named after it.
        const std::string existing = engine::FileSystem::FolderExists(root / folder) ? folder
                                     : engine::FileSystem::FolderExists(root / bare) ? bare
                                                                                     : "";
        if (!existing.empty()) {
            // An entry is added only when the level has none, so the index does not get a second
            // one.
            if (EntryOf(index, levelNo) == nullptr)
                AppendEntry(index, levelNo, existing);
            continue;
        }
        // A failed move is logged and the level stays without content in the index, so a later
        // chain can fetch it again.
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            Log(moved.message);
            continue;
        }
        // An entry that waited for its content is filled in place. Only a level new to the index
        // also gets a progress row, below.
        if (LevelImageData* entry = EntryOf(index, levelNo)) {
            SetContent(*entry, levelNo, folder);
            continue;
        }
        AppendEntry(index, levelNo, folder);
        if (UserDataManager* progress = UserDataManager::Existing())
            progress->UpdateLevelProgress(levelNo, false, true);
    }
}

// Fills an existing entry and, unlike PlaceNextChapterLevel, never adds one; the caller must make
// sure that the level is in the index.
void DataBaseManager::PlaceChapterLevel(int levelNo, const std::vector<std::string>& folders) {
    LevelImageData* entry = EntryOf(UserProfile::Instance()->levelDataList, levelNo);
    const std::filesystem::path root = DataFolder() / "LevelData";
    const std::filesystem::path work = DataFolder() / std::string(kZipFolder);
    for (const std::string& folder : folders) {
        // Content already present, under the archive's folder name or the bare number, is not
        // overwritten.
        if (engine::FileSystem::FolderExists(root / folder) ||
            engine::FileSystem::FolderExists(root / std::to_string(levelNo)))
            continue;
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            Log(moved.message);
            continue;
        }
        SetContent(*entry, levelNo, folder);
    }
}

// Swaps a level's content for the updated one. The level must have an index entry, and a level
// whose present folder cannot be found is not replaced.
void DataBaseManager::ReplaceUpdatedLevel(int levelNo, const std::vector<std::string>& folders) {
    LevelImageData* entry = EntryOf(UserProfile::Instance()->levelDataList, levelNo);
    const std::filesystem::path root = DataFolder() / "LevelData";
    const std::filesystem::path work = DataFolder() / std::string(kUpdatedZipFolder);
    for (const std::string& folder : folders) {
        // Looked up anew for each folder, because the entry's name changes after a replacement.
        const std::filesystem::path present = PresentFolder(root, levelNo, entry->levelName);
        if (present.empty()) {
            Log("level " + std::to_string(levelNo) + " has no content to replace");
            continue;
        }
        // The old folder goes first, since the new one may have the same name. If it cannot be
        // deleted, the new content is not moved in.
        if (auto removed = engine::FileSystem::DeleteFolder(present); !removed) {
            Log(removed.message);
            continue;
        }
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            Log(moved.message);
            continue;
        }
        // Stored in the index's form, without tags where IndexName drops them; PresentFolder can
        // still find the folder from it.
        entry->levelName = IndexName(folder, levelNo);
    }
}

// Goes on after one updated level is done. With "3" and "7" queued, finishing 3 asks for 7, and
// finishing 7 reaches the end and makes the dates equal.
void DataBaseManager::ContinueUpdatePass(int levelNo) {
    std::size_t place = 0;
    while (place < levelToBeDownloaded.size() &&
           ReadInt(levelToBeDownloaded[place]) != std::optional<int>(levelNo))
        ++place;
    if (place + 1 < levelToBeDownloaded.size()) {
        // A next entry that is no number becomes -1, which RequestToDownloadUpdatedLevel refuses,
        // so the pass stops with the dates still different.
        RequestToDownloadUpdatedLevel(ReadInt(levelToBeDownloaded[place + 1]).value_or(-1));
        return;
    }
    // A level that is not in the queue leaves `place` at the queue's size, so `place + 1` is one
    // too many and the dates are left alone. An empty queue has nothing to wait for and counts as
    // done.
    if (place + 1 != levelToBeDownloaded.size() && !levelToBeDownloaded.empty())
        return;
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetString(
            AWSManager::kLocalUpdatedDateKey,
            current->Settings().GetString(AWSManager::kServerUpdatedDateKey, ""));
}

}  // namespace spotdiff
