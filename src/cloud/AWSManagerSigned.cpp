/*
 * Runs table reads and writes through AwsRest's current client, obtains the player's cloud id and
 * uploads level progress. The scan, query, update and insert calls first make sure a client
 * exists, turn their field or condition lists into Item lists and hand over the caller's
 * completion. Completions are optional, so one is tested before it is run here. The level upload
 * takes another path: it goes through InsertDataInAWS one row at a time, and the completion of one
 * row starts the next. The id fetched here is kept in UniqueId, which the level upload reads while
 * building a row.
 */
#include <memory>
#include <optional>
#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/AwsRest.h"
#include "cloud/Item.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

std::vector<Item> ItemsOf(const std::vector<AttributeField>& fields) {
    std::vector<Item> items;
    items.reserve(fields.size());
    for (const AttributeField& field : fields)
        items.emplace_back(field.attributeName, field.attributeValue, ItemTypeOf(field.dataType));
    return items;
}

// Differs from the overload above in carrying the comparison along as a fourth value. Order is
// kept and an empty list gives an empty list.
std::vector<Item> ItemsOf(const std::vector<QueryConditions>& conditions) {
    std::vector<Item> items;
    items.reserve(conditions.size());
    for (const QueryConditions& condition : conditions)
        items.emplace_back(condition.fieldName, condition.fieldValue,
                           ItemTypeOf(condition.fieldDataType), condition.condition);
    return items;
}

}  // namespace

void AWSManager::ScanDataFromAWSPHP(const std::string& table,
                                    std::optional<std::vector<QueryConditions>> conditions,
                                    ReadDone OnScanDataFatched) {
    const auto client = AwsRest::Current();
    // Without a client the completion runs before this method returns, so a caller must be ready
    // for it at once. A failed scan is reported as no rows with true, the same pair here and in
    // the answer below.
    if (!client) {
        if (OnScanDataFatched)
            OnScanDataFatched(std::nullopt, true);
        return;
    }
    std::optional<std::vector<Item>> items;
    if (conditions)
        items = ItemsOf(*conditions);
    client->ScanReq(table, items,
                    [done = std::move(OnScanDataFatched)](bool ok, std::vector<CloudItem> rows) {
                        if (!done)
                            return;
                        if (ok)
                            done(std::move(rows), true);
                        else
                            done(std::nullopt, true);
                    });
}

void AWSManager::QueryDataFromAWSPHP(const std::string& table,
                                     std::vector<QueryConditions> conditions,
                                     const std::string& /*processIdentifier*/,
                                     std::optional<std::string> projection,
                                     std::optional<std::string> index,
                                     ReadDone OnQueryDataFatched) {
    const auto client = AwsRest::Current();
    // A query reports failure as no rows with false, unlike a scan, which passes true. Code that
    // serves both must look at the missing rows, not at the flag, to recognise a failure.
    if (!client) {
        if (OnQueryDataFatched)
            OnQueryDataFatched(std::nullopt, false);
        return;
    }
    client->QuaryReq(table, ItemsOf(conditions), projection.value_or(""), index.value_or(""),
                     [done = std::move(OnQueryDataFatched)](bool ok, std::vector<CloudItem> rows) {
                         if (!done)
                             return;
                         if (ok)
                             done(std::move(rows), true);
                         else
                             done(std::nullopt, false);
                     });
}

void AWSManager::UpdateDataFromAWSPHP(const std::string& table, std::vector<AttributeField> afList,
                                      std::vector<AttributeField> expressionAttributeValues,
                                      UpdateExpressionType UET, WriteDone OnUpdateDataStatus) {
    const auto client = AwsRest::Current();
    if (!client) {
        if (OnUpdateDataStatus)
            OnUpdateDataStatus(false);
        return;
    }
    // ADD is the one value mapped to add; whatever else UET holds is sent as set.
    client->UpdateReq(table, ItemsOf(afList), ItemsOf(expressionAttributeValues),
                      UET == UpdateExpressionType::ADD ? AwsUpdateType::add : AwsUpdateType::set,
                      std::move(OnUpdateDataStatus));
}

void AWSManager::InsertDataFromAWSPHP(const std::string& table,
                                      std::vector<AttributeField> expressionAttributeValues,
                                      WriteDone OnInsertDataStatus) {
    const auto client = AwsRest::Current();
    if (!client) {
        if (OnInsertDataStatus)
            OnInsertDataStatus(false);
        return;
    }
    client->InsertReq(table, ItemsOf(expressionAttributeValues), std::move(OnInsertDataStatus));
}

void AWSManager::FetchUserCognitoIdForWindows(StatusDone callback) {
    // Holds callback by reference, which is sound because it is used only before this method
    // returns. The GetCognito answer may come later and so takes its own copy.
    const auto answer = [&callback](RequestStatus status) {
        if (callback)
            callback(status);
    };
    const UserProfile* profile = UserProfile::Instance();
    const auto client = AwsRest::Current();
    // Connectivity is tested before the stored id, so an offline player gets Exception even when
    // an id is already known.
    if (profile == nullptr || !profile->isInternetAvailable() || !client) {
        answer(RequestStatus::Exception);
        return;
    }
    if (!UniqueId().empty()) {
        answer(RequestStatus::Success);
        return;
    }
    client->GetCognito([callback](bool ok, const std::string& id) {
        // An empty id counts as a failure even when the request succeeded, and leaves the stored
        // id as it was.
        if (ok && !id.empty())
            UniqueId(id);
        if (callback)
            callback(ok && !id.empty() ? RequestStatus::Success : RequestStatus::Exception);
    });
}

void AWSManager::UploadLevelDataFromAWSPHP(const std::string& table,
                                           UserDataManager::LevelList LevelDataList,
                                           std::size_t indexInList) {
    // Ends the chain. An empty list or an index past the end sends nothing.
    if (indexInList >= LevelDataList.size())
        return;
    const std::shared_ptr<LevelImageData> row = LevelDataList[indexInList];
    // A null row is skipped, not treated as the end: with rows at 0 and 2 and null at 1, the
    // completion of row 0 calls for index 1, which moves straight on to 2.
    if (!row) {
        UploadLevelDataFromAWSPHP(table, std::move(LevelDataList), indexInList + 1);
        return;
    }
    const auto flag = [](bool played) { return played ? "true" : "false"; };
    const int level = row->levelNo;
    std::vector<AttributeField> fields = {
        {"Uniqueid", UniqueId(), DataType::String},
        {"LevelNo", std::to_string(level), DataType::Number},
        {"NightModeCompleted", flag(row->isNightModePlayed), DataType::Boolean},
        {"RobotModeCompleted", flag(row->isRobotModePlayed), DataType::Boolean},
        {"SpeedModeCompleted", flag(row->isSpeedModePlayed), DataType::Boolean},
        {"ClassicLevelCompleted", flag(row->isLevelCompleted), DataType::Boolean},
    };
    engine::Ref<AWSManager> self(this);
    // The list moves into the completion and from there into the next call, which is why the
    // lambda is mutable. The row and level were taken out beforehand.
    InsertDataInAWS(
        table, std::move(fields),
        [self, table, list = std::move(LevelDataList), indexInList, level](bool success) mutable {
            // Only a stored row is marked as uploaded. A failed one keeps its mark, and the chain
            // still goes on to the next index.
            if (success) {
                if (UserDataManager* owner = UserDataManager::Existing())
                    owner->UpdateUploadedLevelStatus(level, true, true);
            }
            if (self)
                self->UploadLevelDataFromAWSPHP(table, std::move(list), indexInList + 1);
        });
}

}  // namespace spotdiff
