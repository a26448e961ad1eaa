/*
 * Wipes the local traces of one cloud account and then attaches the next one. StartOver works in
 * two stages: profile counters, level data, player record, chapter downloads and unlock levels are
 * reset first, and only then is the cloud id replaced. That order matters because the record read
 * at the end should meet an already emptied local state.
 */
#include "cloud/AccountSwitch.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/CloudItemValues.h"
#include "cloud/CloudRecordSync.h"
#include "profile/AdPlacement.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"

namespace spotdiff {

AccountSwitch::AccountSwitch(ChapterDownloadState& downloads, CloudUnlockAhead& ahead,
                             CloudRecordSync& records)
    : downloads_(downloads), ahead_(ahead), records_(records) {}

void AccountSwitch::StartOver(const std::optional<CloudItem>& item) {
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
    // The folder is worked out into its own path object before the assignment destroys the old
    // record, so the new profile keeps the same data folder. XMLParser supplies it when there is
    // no record or its folder is empty.
    if (profile != nullptr) {
        std::filesystem::path folder =
            profile->_UserProfileData && !profile->_UserProfileData->DataFolder().empty()
                ? profile->_UserProfileData->DataFolder()
                : XMLParser::DataFolder();
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(1, std::move(folder), profile->customiseData);
    }
    downloads_.DownloadedChapter.clear();
    downloads_.AllChapterDownloaded = false;
    // The unlock levels the previous account's cloud record held must not travel with the
    // fresh record into the new account.
    ahead_ = CloudUnlockAhead{};
    // A missing item, a missing field and an empty value all lead to the fetch below.
    const AttributeField* id = item ? CloudItemValues::Find(*item, "UniqueId") : nullptr;
    if (id != nullptr && !id->attributeValue.empty()) {
        AWSManager::UniqueId(id->attributeValue);
        records_.Read();
        return;
    }
    AWSManager::UniqueId(std::string());
    if (AWSManager* gateway = AWSManager::Existing()) {
        // The identity client would otherwise hand the old account's id back.
        gateway->RemoveCognitoId();
        gateway->FetchUniqueId();
    }
}

}  // namespace spotdiff
