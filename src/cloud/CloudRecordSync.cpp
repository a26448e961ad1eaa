/*
 * Fetches the player's cloud profile row and brings it into the player record. A session change
 * leads to Read, whose answer goes to Merge; Merge asks CloudRecordMerge for a verdict and either
 * hands the row to Copy or takes over single values. Cloud unlock levels are written to the shared
 * `ahead_` and not to the record. A failed read sets the controller's flag that OpenSocialSyncWait
 * looks at.
 */
#include "cloud/CloudRecordSync.h"

#include <optional>

#include "cloud/AWSManager.h"
#include "cloud/CloudGateway.h"
#include "cloud/CloudItemValues.h"
#include "cloud/CloudRecordCopy.h"
#include "cloud/CloudRecordMerge.h"
#include "cloud/CloudSyncLog.h"
#include "engine/Engine.h"
#include "engine/Owner.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

// Four references are kept and nothing is copied, so the owner, the unlock levels, the table name
// and the flag must outlive this object.
CloudRecordSync::CloudRecordSync(engine::Owner& owner, CloudUnlockAhead& ahead,
                                 const std::string& profileTable, bool& removedSocialSyncWait)
    : owner_(owner),
      ahead_(ahead),
      profileTable_(profileTable),
      removedSocialSyncWait_(removedSocialSyncWait) {}

void CloudRecordSync::Copy(const CloudItem& item) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData) {
        CloudSyncLog("no player record: the cloud record is not copied");
        return;
    }
    UserProfileData& record = *profile->_UserProfileData;
    int coinsToAdd = 0;
    bool coinsCopied = false;
    // Row order does not matter here: the unlock levels are compared with record members that this
    // loop leaves alone, and the coin grant is held back until the loop is done.
    for (const AttributeField& attribute : item) {
        const std::string& name = attribute.attributeName;
        const std::optional<int> number = CloudItemValues::ReadInt(attribute.attributeValue);
        if (CloudRecordCopy::ApplyField(record, attribute)) {
            // Set only when the balance text was a number, because ApplyField also returns true
            // for a balance it skipped.
            coinsCopied = coinsCopied || (name == "CoinBalance" && number);
        } else if (name == "UniqueId") {
            if (!attribute.attributeValue.empty())
                AWSManager::UniqueId(attribute.attributeValue);
        } else if (name == "CoinsToAdd") {
            coinsToAdd = number.value_or(0);
        } else if (name == "CompletedAchievementIds") {
            record.setCompletedAchievementID(attribute.attributeValue, true);
        } else if (name == "LastUnlockClassicLevel") {
            if (number && *number > record._LastUnlockClassicLevel)
                ahead_.TempClassicLastUnlockLevel = *number;
        } else if (name == "LastUnlockFunLevel") {
            if (number && *number > record._LastUnlockFunLevel)
                ahead_.TempFunmodeLastUnlockLevel = *number;
        } else if (name == "TotalInApps") {
            engine::Engine* current = engine::Engine::Current();
            if (number && current != nullptr)
                current->Settings().SetInt(ActivityCounters::kTotalInAppsKey, *number);
        }
    }
    // Runs after the loop and before the grant, so the profile takes up the copied balance first
    // and the grant is then added to it.
    if (coinsCopied)
        profile->setTotalCoinsFromDataBase();
    // The operator's grant: credited as free coins, which saves, sends the balance with the
    // grant counter back at 0, and raises the coin notice.
    record.UpdateFromCoinsToAddData(coinsToAdd);
    record.UserProfileDataClassToXml(false);
}

bool CloudRecordSync::Merge(const CloudItem& item) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData) {
        CloudSyncLog("no player record: the cloud record is not merged");
        return false;
    }
    UserProfileData& local = *profile->_UserProfileData;
    const CloudRecordMerge::Outcome outcome = CloudRecordMerge::Decide(CloudRecordMerge::Read(
        item, local._LastUnlockClassicLevel, local._LastUnlockFunLevel, local._TotalCoins));
    // Writes just the levels the outcome carries; an empty one leaves the value remembered
    // earlier.
    const auto rememberAhead = [&] {
        if (outcome.tempClassic)
            ahead_.TempClassicLastUnlockLevel = *outcome.tempClassic;
        if (outcome.tempFun)
            ahead_.TempFunmodeLastUnlockLevel = *outcome.tempFun;
    };
    if (outcome.verdict == CloudRecordMerge::Verdict::CopyCloud) {
        // Comes before Copy, which writes a level only where the cloud is higher. With device 10
        // and cloud 8 under a grant, this stores 8 and Copy leaves it standing.
        rememberAhead();
        Copy(item);
        return true;
    }
    // A higher cloud balance is saved first and then announced to the profile. The purchased and
    // free counters are not adjusted with it.
    if (outcome.coins) {
        local._TotalCoins = *outcome.coins;
        local.UserProfileDataClassToXml(false);
        profile->setTotalCoinsFromDataBase();
    }
    rememberAhead();
    return false;
}

void CloudRecordSync::Read() {
    const AWSManager* gateway = AWSManager::Existing();
    const std::string id = AWSManager::UniqueId();
    if (gateway == nullptr || !gateway->isAWSAvailable || id.empty())
        return;
    // The answer may arrive after the controller has gone. The callback holds a raw `this`, so the
    // reference to the owner is tested before any member is touched.
    engine::Ref<engine::Owner> alive(&owner_);
    CloudGateway::Current()->GetItem(profileTable_,
                                     {AttributeField("UniqueId", id, DataType::String)},
                                     [this, alive](bool success, std::optional<CloudItem> item) {
                                         if (!alive)
                                             return;
                                         if (!success) {
                                             removedSocialSyncWait_ = true;
                                             return;
                                         }
                                         // A successful read without an item means there is no row
                                         // for this id; record and flag stay as they are.
                                         if (item)
                                             Merge(*item);
                                     });
}

void CloudRecordSync::OnSessionChanged(bool isFreshLaunchSession) {
    // The id is checked here and again in Read, which can also be called directly.
    if (!isFreshLaunchSession && !AWSManager::UniqueId().empty())
        Read();
}

void CloudRecordSync::OpenSocialSyncWait() const {
    if (removedSocialSyncWait_)
        return;
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->SpawnUIScreen(std::string(kSocialSyncWindow), false, true);
}

}  // namespace spotdiff
