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
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/AdPlacement.h"
#include "profile/CoinType.h"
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
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
        value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// "true" or "false" in any case; anything else is no boolean.
std::optional<bool> ReadBool(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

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
            if (std::optional<int> number = ReadInt(value))
                record.*entry.field = *number;
            return true;
        }
    }
    for (const TextField& entry : kTextFields) {
        if (entry.attribute == name) {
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

void DataBaseManager::OnEnable() {
    TempClassicLastUnlockLevel = 0;
    TempFunmodeLastUnlockLevel = 0;
}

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
            coinsCopied =
                coinsCopied || (name == "CoinBalance" && ReadInt(attribute.attributeValue));
        } else if (name == "UniqueId") {
            if (!attribute.attributeValue.empty())
                AWSManager::UniqueId(attribute.attributeValue);
        } else if (name == "CoinsToAdd") {
            coinsToAdd = ReadInt(attribute.attributeValue).value_or(0);
        } else if (name == "CompletedAchievementIds") {
            record.setCompletedAchievementID(attribute.attributeValue, true);
        } else if (name == "LastUnlockClassicLevel") {
            const std::optional<int> level = ReadInt(attribute.attributeValue);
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
    if (coinsCopied)
        profile->setTotalCoinsFromDataBase();
    // The operator's grant: credited as free coins, which saves, sends the balance with the
    // grant counter back at 0, and raises the coin notice.
    record.UpdateFromCoinsToAddData(coinsToAdd);
    record.UserProfileDataClassToXml(false);
}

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
    if (gateway == nullptr || !gateway->isAWSAvailable || id.empty())
        return;
    engine::Ref<DataBaseManager> self(this);
    CloudGateway::Current()->GetItem(TABLE_UserProfile,
                                     {AttributeField("UniqueId", id, DataType::String)},
                                     [self](bool success, std::optional<CloudItem> item) {
                                         if (!self)
                                             return;
                                         if (!success) {
                                             self->removedFBSyncLoading = true;
                                             return;
                                         }
                                         if (item)
                                             self->SyncWSData(*item);
                                     });
}

void DataBaseManager::OnSessionChanged(bool isFreshLaunchSession) {
    if (!isFreshLaunchSession && !AWSManager::UniqueId().empty())
        GetUserDataFromAWS();
}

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
    std::vector<AttributeField> key = {
        CloudAttributes::Text("Uniqueid", AWSManager::UniqueId()),
        CloudAttributes::Number("LevelNo", levelNo),
    };
    const bool sent =
        AWSManager::UpdateItem(TABLE_LevelData, std::move(key), CloudAttributes::ForLevel(**found),
                               [levelNo](bool success) { MarkUploaded(levelNo, success); });
    if (!sent)
        MarkUploaded(levelNo, false);
}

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
        std::filesystem::path folder =
            profile->_UserProfileData && !profile->_UserProfileData->DataFolder().empty()
                ? profile->_UserProfileData->DataFolder()
                : XMLParser::DataFolder();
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

void DataBaseManager::ShowOverlay(bool ShouldCallDisableLoading, float delay, bool onTopLayer) {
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
    overlay->SetAsLastSibling();
    if (!onTopLayer)
        return;
    if (auto* canvas = overlay->GetComponent<engine::Canvas>()) {
        canvas->SetSortingLayerName(kOverlayLayer);
        canvas->SetSortingOrder(kOverlayOrder);
    }
}

void DataBaseManager::DisableCommonSync(bool DisableForcefully) {
    (void)DisableForcefully;
    StopCoroutine(kDisableCommonSycWithDelay);
    Invoke(std::string(kEnableTouch), 1.0, [this] { EnableTouch(); });
    overlayUp_ = false;
    InputController::EnableInput(true);
    InputController::isLoading() = false;
    if (engine::GameObject* overlay = CommonSync.Get())
        overlay->SetActive(false);
}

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
    if (place == levelToBeDownloaded.size())
        place = 0;
    const auto& index = profile->levelDataList;
    for (; place < levelToBeDownloaded.size(); ++place) {
        const int queued = ReadInt(levelToBeDownloaded[place]).value_or(-1);
        if (queued < 0)
            return;
        const bool present = queued >= 1 && index.size() >= static_cast<std::size_t>(queued) &&
                             index[queued - 1] && index[queued - 1]->isDataAvailable;
        if (!present)
            continue;
        const bool live = IpAddressManager::UserType() == GameUser::Live;
        AWSManager* gateway = AWSManager::Instance();
        if (gateway == nullptr)
            return;
        gateway->DownLoadDataFromS3(
            live ? LiveContentBucket : TestContentBucket,
            std::string(live ? kLiveUpdatedLevelsFolder : kTestUpdatedLevelsFolder),
            levelToBeDownloaded[place] + ".zip",
            [queued](int status, const platform::ObjectData* result) {
                if (status != AWSManager::kDownloadReceived)
                    Log("the updated archive of level " + std::to_string(queued) +
                        " did not arrive" + (result != nullptr ? ": " + result->message : ""));
            });
        return;
    }
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetString(
            AWSManager::kLocalUpdatedDateKey,
            current->Settings().GetString(AWSManager::kServerUpdatedDateKey, ""));
}

}  // namespace spotdiff
