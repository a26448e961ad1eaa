// The gateway's table operations: the entry checks, the read pages, the writes, the batch chain
// and the consent and erasure writes.
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"
#include "services/GDPRController.h"

namespace spotdiff {

namespace {

constexpr std::string_view kTag = "AWSManager";
// A read that pages on beyond this many pages is a fault of the service.
constexpr int kMaxReadPages = 10000;
// Unprocessed batch items are sent again at most this many times, the first after
// kFirstResendSeconds and each later one after twice the wait before it.
constexpr int kMaxBatchResends = 3;
constexpr double kFirstResendSeconds = 0.5;

// Names the operation and the table but not the offending field. Callers log this before they
// report the failure, and no request has gone out at that point.
void LogUnsendable(std::string_view operation, const std::string& table) {
    engine::LogWarning(kTag) << "cloud: AWSManager: " << operation << " on " << table
                             << ": a Boolean value reads neither as true nor as false; "
                                "nothing is sent";
}

void LogBrokenAnswer(std::string_view operation, const std::string& table, std::string_view what) {
    engine::LogWarning(kTag) << "cloud: AWSManager: " << operation << " on " << table
                             << ": the answer is not the service's (" << what << ")";
}

// The level number an item map names in "LevelNo" ({"N": "7"} or {"S": "7"}), if any.
std::optional<int> LevelNoOf(const nlohmann::json& item) {
    // Accepts exactly one type tag with a string value and does not look at the tag itself, so the
    // same level compares equal whether it was sent as a number or as a string.
    if (!item.is_object())
        return std::nullopt;
    const auto found = item.find("LevelNo");
    if (found == item.end() || !found->is_object() || found->size() != 1 ||
        !found->begin().value().is_string())
        return std::nullopt;
    const std::string text = found->begin().value().get<std::string>();
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one int: "7" gives 7, while "7a", " 7", "7.0" and a value too large
    // for an int give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The items of a batch's put requests; none when any entry is not {"PutRequest": {"Item": {}}}.
std::optional<std::vector<nlohmann::json>> PutItems(const nlohmann::json& requests) {
    // An empty array is valid and gives an empty list, which WriteBatch reads as everything taken.
    // Nothing is returned only for a malformed answer, so the two results must be kept apart.
    if (!requests.is_array())
        return std::nullopt;
    std::vector<nlohmann::json> items;
    for (const nlohmann::json& entry : requests) {
        if (!entry.is_object())
            return std::nullopt;
        const auto put = entry.find("PutRequest");
        if (put == entry.end() || !put->is_object())
            return std::nullopt;
        const auto item = put->find("Item");
        // The item must also be readable as a CloudItem. One bad entry rejects the whole list,
        // since a partial one would let WriteBatch mark levels as uploaded that were not.
        if (item == put->end() || !item->is_object() || !ReadCloudItem(*item))
            return std::nullopt;
        items.push_back(*item);
    }
    return items;
}

// Null while no engine is running, so the result has to be tested before use.
engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

}  // namespace

// Decides whether a call may be sent now. On Pass the caller carries on; on NotNow it must return
// at once, because again may repeat the whole call later. Each repeat starts from the first check:
// a player with neither type nor id passes through once to get the type, once to get the id and a
// third time to be let through.
AWSManager::Entry AWSManager::EntryChecks(const std::function<void()>& again,
                                          const std::function<void()>& dropped,
                                          bool droppedAtOnce) {
    const UserProfile* profile = UserProfile::Instance();
    if (!isAWSAvailable || profile == nullptr || !profile->isInternetAvailable()) {
        // Being unavailable or offline runs dropped only when droppedAtOnce is set. The later
        // failures run it whenever it is given.
        if (droppedAtOnce && dropped)
            dropped();
        return Entry::NotNow;
    }
    engine::Ref<AWSManager> self(this);
    if (IpAddressManager::UserType() == GameUser::NotDefined) {
        IpAddressManager* types = IpAddressManager::Instance();
        if (types == nullptr) {
            if (dropped)
                dropped();
            return Entry::NotNow;
        }
        StartCoroutine(types->CheckForLocalUser([self, again, dropped](GameUser user) {
            if (!self)
                return;
            // The call is repeated only once the type is known. Repeating it with NotDefined would
            // come back to this same check and start the lookup again without end.
            if (user != GameUser::NotDefined)
                again();
            else if (dropped)
                dropped();
        }));
        return Entry::NotNow;
    }
    if (UniqueId().empty()) {
        FetchUserCognitoId([self, again, dropped](RequestStatus status) {
            if (!self)
                return;
            if (status == RequestStatus::Success) {
                // The waiting call is repeated before the listeners hear of the id.
                again();
                OnAWSUniqueIdFatched.Raise(true);
            } else if (dropped) {
                dropped();
            }
        });
        return Entry::NotNow;
    }
    return Entry::Pass;
}

void AWSManager::QueryDataFromAWS(const std::string& table, std::vector<QueryConditions> conditions,
                                  std::optional<std::string> projection,
                                  std::optional<std::string> index, bool ScanIndexForward,
                                  int Limit, std::optional<CloudItem> startKey,
                                  ReadDone OnQueryDataFatched) {
    engine::Ref<AWSManager> self(this);
    // Copies every argument, because the repeat may run after this call has returned and its
    // parameters are gone. The moves further down take from the parameters, not from these copies.
    const auto again = [self, table, conditions, projection, index, ScanIndexForward, Limit,
                        startKey, OnQueryDataFatched] {
        if (self)
            self->QueryDataFromAWS(table, conditions, projection, index, ScanIndexForward, Limit,
                                   startKey, OnQueryDataFatched);
    };
    // No dropped handler is given, so a query stopped by these checks ends without running its
    // completion.
    if (EntryChecks(again, nullptr, false) != Entry::Pass)
        return;
    // Without a start key, start holds a JSON null instead of being empty. An empty start
    // therefore means just one thing: the given key could not be converted.
    const std::optional<nlohmann::json> values = ConditionValues(conditions);
    const std::optional<nlohmann::json> start =
        startKey ? ItemMap(*startKey) : std::optional<nlohmann::json>(nlohmann::json());
    if (!values || !start) {
        LogUnsendable("Query", table);
        if (OnQueryDataFatched)
            OnQueryDataFatched(std::nullopt, true);
        return;
    }
    nlohmann::json request = {{"TableName", table},
                              {"KeyConditionExpression", ConditionText(conditions)},
                              {"ScanIndexForward", ScanIndexForward}};
    // The service rejects an empty value map, so the field is left out when there is nothing to
    // put in it.
    if (!values->empty())
        request["ExpressionAttributeValues"] = *values;
    if (index)
        request["IndexName"] = *index;
    if (projection) {
        request["ProjectionExpression"] = *projection;
        request["Select"] = "SPECIFIC_ATTRIBUTES";
    }
    // -1 stands for no limit. The limit applies to each page, not to the whole read, since
    // ReadPages keeps it in the following requests: with 10 and 25 matching rows the pages hold
    // 10, 10 and 5.
    if (Limit != -1)
        request["Limit"] = Limit;
    if (startKey)
        request["ExclusiveStartKey"] = *start;
    ReadPages("Query", std::move(request), std::move(OnQueryDataFatched), 0);
}

void AWSManager::ScanDataFromAWS(const std::string& table,
                                 std::optional<std::vector<QueryConditions>> conditions,
                                 std::optional<CloudItem> startKey, ReadDone OnScanDataFatched) {
    engine::Ref<AWSManager> self(this);
    const auto again = [self, table, conditions, startKey, OnScanDataFatched] {
        if (self)
            self->ScanDataFromAWS(table, conditions, startKey, OnScanDataFatched);
    };
    if (EntryChecks(again, nullptr, false) != Entry::Pass)
        return;
    nlohmann::json request = {{"TableName", table}};
    // An empty list filters nothing, as no list does (the service takes no empty filter).
    if (conditions && !conditions->empty()) {
        // Values are converted before the filter text is added, so a condition that cannot be sent
        // stops the scan. Leaving it out instead would return rows the caller meant to exclude.
        const std::optional<nlohmann::json> values = ConditionValues(*conditions);
        if (!values) {
            LogUnsendable("Scan", table);
            if (OnScanDataFatched)
                OnScanDataFatched(std::nullopt, true);
            return;
        }
        request["FilterExpression"] = ConditionText(*conditions);
        request["ExpressionAttributeValues"] = *values;
    }
    if (startKey) {
        const std::optional<nlohmann::json> start = ItemMap(*startKey);
        if (!start) {
            LogUnsendable("Scan", table);
            if (OnScanDataFatched)
                OnScanDataFatched(std::nullopt, true);
            return;
        }
        request["ExclusiveStartKey"] = *start;
    }
    ReadPages("Scan", std::move(request), std::move(OnScanDataFatched), 0);
}

// Reads one page, hands it to done and calls itself for the next. The flag passed to done is false
// while more pages follow and true at the end or on failure, so three pages give false, false,
// true. A failure on the second page gives rows with false and then no rows with true; the reader
// has to cope with having already received part of the data.
void AWSManager::ReadPages(std::string action, nlohmann::json request, ReadDone done, int page) {
    engine::Ref<AWSManager> self(this);
    const auto failed = [done] {
        if (done)
            done(std::nullopt, true);
    };
    const bool laterPage = page > 0;
    // The first page skips this because the query or scan that started the read has already passed
    // the checks.
    if (laterPage) {
        // A later page passes the entry checks again; one they drop ends the read as failed,
        // so the reader's completion still runs.
        const auto again = [self, action, request, done, page] {
            if (self)
                self->ReadPages(action, request, done, page);
        };
        if (EntryChecks(again, failed, true) != Entry::Pass)
            return;
    }
    const std::string table = request.value("TableName", std::string());
    const CloudSendStatus status = CloudGateway::Current()->CallTable(
        action, request,
        [self, action, table, request, done, page](const CloudGateway::TableAnswer& answer) {
            if (!self)
                return;
            if (!answer.ok) {
                if (done)
                    done(std::nullopt, true);
                return;
            }
            std::optional<std::vector<CloudItem>> items = ReadCloudItems(answer.body);
            // A page with an empty list is not an error. A filtered scan can return no rows and
            // still have a continuation key, and reading then goes on.
            if (!items) {
                LogBrokenAnswer(action, table, "no list of items");
                if (done)
                    done(std::nullopt, true);
                return;
            }
            const auto next = answer.body.find("LastEvaluatedKey");
            // A missing, null or empty continuation key each mean that this was the last page.
            const bool more = next != answer.body.end() && !next->is_null() &&
                              !(next->is_object() && next->empty());
            if (more) {
                const auto previous = request.find("ExclusiveStartKey");
                const char* broken = nullptr;
                // Guards against a read that never ends. Comparing with the key just sent catches
                // a service that repeats itself at once; a longer cycle is caught by the page
                // limit. Pages count from 0, so page 9999 may still be the last one, but it may
                // not ask for another. When a guard trips, the rows of that page are not
                // delivered.
                if (!next->is_object() || !ReadCloudItem(*next))
                    broken = "a continuation key that is not a key";
                else if (previous != request.end() && *previous == *next)
                    broken = "a continuation key that does not move on";
                else if (page + 1 >= kMaxReadPages)
                    broken = "more pages than a read may have";
                if (broken != nullptr) {
                    LogBrokenAnswer(action, table, broken);
                    if (done)
                        done(std::nullopt, true);
                    return;
                }
            }
            if (!more) {
                if (done)
                    done(std::move(items), true);
                return;
            }
            if (done)
                done(std::move(items), false);
            // Tested again because done has just run and may have brought the manager to its end.
            if (!self)
                return;
            // Only the start key changes; table, filter, limit and projection stay as in the first
            // request. The captured request is const here, hence the copy.
            nlohmann::json following = request;
            following["ExclusiveStartKey"] = *next;
            self->ReadPages(action, std::move(following), done, page + 1);
        });
    // A later page refused as offline is reported as a failure, so a reader that already has rows
    // is not left waiting for the rest. For a first page nothing is reported here, which matches
    // the entry checks of the query and the scan.
    if (status == CloudSendStatus::Offline && laterPage)
        failed();
}

// Shared last step of the single-item writes, reached after their entry checks. The completion
// receives only whether the answer was ok, and is not run once the manager is gone.
void AWSManager::SendWrite(const std::string& action, nlohmann::json request, WriteDone done) {
    engine::Ref<AWSManager> self(this);
    CloudGateway::Current()->CallTable(action, std::move(request),
                                       [self, done](const CloudGateway::TableAnswer& answer) {
                                           if (self && done)
                                               done(answer.ok);
                                       });
}

void AWSManager::InsertDataInAWS(const std::string& table,
                                 std::vector<AttributeField> expressionAttributeValues,
                                 WriteDone OnInsertDataStatus) {
    engine::LogInfo(kTag) << "InsertDataInAWS :: " << table;
    engine::Ref<AWSManager> self(this);
    const auto again = [self, table, expressionAttributeValues, OnInsertDataStatus] {
        if (self)
            self->InsertDataInAWS(table, expressionAttributeValues, OnInsertDataStatus);
    };
    if (EntryChecks(again, nullptr, false) != Entry::Pass)
        return;
    // Converted in full before anything is sent. PutItem stores the item whole and replaces one
    // with the same key, so a field missing from the list is missing from the stored row
    // afterwards.
    const std::optional<nlohmann::json> item = ItemMap(expressionAttributeValues);
    if (!item) {
        LogUnsendable("PutItem", table);
        if (OnInsertDataStatus)
            OnInsertDataStatus(false);
        return;
    }
    SendWrite("PutItem", {{"TableName", table}, {"Item", *item}}, std::move(OnInsertDataStatus));
}

void AWSManager::UpdateDataInAWS(const std::string& table, std::vector<AttributeField> afList,
                                 std::vector<AttributeField> expressionAttributeValues,
                                 UpdateExpressionType UET, WriteDone OnUpdateDataStatus) {
    engine::Ref<AWSManager> self(this);
    const auto again = [self, table, afList, expressionAttributeValues, UET, OnUpdateDataStatus] {
        if (self)
            self->UpdateDataInAWS(table, afList, expressionAttributeValues, UET,
                                  OnUpdateDataStatus);
    };
    if (EntryChecks(again, nullptr, false) != Entry::Pass)
        return;
    // afList names the row and expressionAttributeValues what changes in it. Unlike an insert,
    // UpdateItem leaves the attributes that are not named alone, and creates the row if there is
    // none.
    const std::optional<nlohmann::json> key = ItemMap(afList);
    const std::optional<nlohmann::json> values = FieldValues(expressionAttributeValues);
    if (!key || !values) {
        LogUnsendable("UpdateItem", table);
        if (OnUpdateDataStatus)
            OnUpdateDataStatus(false);
        return;
    }
    // The expression text and the value map must come from the same list, since the text refers to
    // the values by name.
    nlohmann::json request = {{"TableName", table},
                              {"Key", *key},
                              {"UpdateExpression", UpdateText(expressionAttributeValues, UET)}};
    if (!values->empty())
        request["ExpressionAttributeValues"] = *values;
    SendWrite("UpdateItem", std::move(request), std::move(OnUpdateDataStatus));
}

void AWSManager::UploadLevelDataInAWS(const std::string& table, std::vector<CloudItem> items,
                                      int EndPoint, UserDataManager::LevelList LevelDataList,
                                      NextBatch UploadLocalLevelsInServer) {
    engine::Ref<AWSManager> self(this);
    const auto again = [self, table, items, EndPoint, LevelDataList, UploadLocalLevelsInServer] {
        if (self)
            self->UploadLevelDataInAWS(table, items, EndPoint, LevelDataList,
                                       UploadLocalLevelsInServer);
    };
    // Only logs. The chain is not run, so an upload dropped here stops instead of trying its
    // remaining batches.
    const auto dropped = [] { engine::LogInfo(kTag) << "cloud: AWSManager: AWS Exception"; };
    if (EntryChecks(again, dropped, false) != Entry::Pass)
        return;
    // EndPoint is the index in LevelDataList where the next batch begins. With 60 levels, 25 or 50
    // calls for another batch, while 60 lies past the end and finishes the upload. A negative
    // value finishes it too.
    const auto chain = [EndPoint, LevelDataList, UploadLocalLevelsInServer] {
        if (EndPoint >= 0 && static_cast<std::size_t>(EndPoint) < LevelDataList.size() &&
            UploadLocalLevelsInServer)
            UploadLocalLevelsInServer(EndPoint, LevelDataList);
    };
    nlohmann::json requests = nlohmann::json::array();
    for (const CloudItem& item : items) {
        const std::optional<nlohmann::json> map = ItemMap(item);
        // One item that cannot be converted holds back its whole batch, yet the chain moves on so
        // that later batches get their turn.
        if (!map) {
            LogUnsendable("BatchWriteItem", table);
            chain();
            return;
        }
        requests.push_back({{"PutRequest", {{"Item", *map}}}});
    }
    WriteBatch(table, std::move(requests), 0, chain);
}

// Sends the puts, marks the levels the service took and sends the rest again through ResendBatch.
// The chain runs once the batch is settled, by success, failure or running out of resends, and not
// while a resend is pending, so batches do not overlap.
void AWSManager::WriteBatch(std::string table, nlohmann::json requests, int resends,
                            std::function<void()> chain) {
    engine::Ref<AWSManager> self(this);
    nlohmann::json request = {{"RequestItems", {{table, requests}}}};
    CloudGateway::Current()->CallTable(
        "BatchWriteItem", std::move(request),
        [self, table, requests, resends, chain](const CloudGateway::TableAnswer& answer) {
            if (!self)
                return;
            // Nothing is marked when the call as a whole fails, and it is not resent here.
            if (!answer.ok) {
                engine::LogWarning(kTag) << "cloud: AWSManager: AWS Exception " << answer.message;
                chain();
                return;
            }
            // What the service did not take: {"UnprocessedItems": {table: [put requests]}}.
            nlohmann::json unprocessed = nlohmann::json::array();
            const auto left = answer.body.find("UnprocessedItems");
            bool broken = left != answer.body.end() && !left->is_null() && !left->is_object();
            if (!broken && left != answer.body.end() && left->is_object()) {
                // With no entry for this table the list stays empty, which means that everything
                // was taken.
                if (const auto mine = left->find(table); mine != left->end())
                    unprocessed = *mine;
            }
            const std::optional<std::vector<nlohmann::json>> notTaken =
                broken ? std::nullopt : PutItems(unprocessed);
            if (!notTaken) {
                LogBrokenAnswer("BatchWriteItem", table, "unprocessed items that are not puts");
                chain();
                return;
            }
            std::set<int> levelsNotTaken;
            for (const nlohmann::json& item : *notTaken) {
                if (const std::optional<int> level = LevelNoOf(item))
                    levelsNotTaken.insert(*level);
            }
            UserDataManager* progress = UserDataManager::Existing();
            for (const nlohmann::json& entry : requests) {
                // Indexing const JSON requires the keys to exist. They do: the requests were
                // either built by UploadLevelDataInAWS or checked by PutItems before being resent.
                const nlohmann::json& item = entry["PutRequest"]["Item"];
                const std::optional<int> level = LevelNoOf(item);
                // A put counts as taken only if neither its level nor its exact content was
                // returned. The level test still matches when the service writes the item
                // differently; the content test covers items without a level. If levels 5, 6 and 7
                // were sent and 6 came back, 5 and 7 are marked now.
                bool taken = !level || levelsNotTaken.count(*level) == 0;
                for (const nlohmann::json& other : *notTaken)
                    taken = taken && other != item;
                if (taken && level && progress != nullptr)
                    progress->UpdateUploadedLevelStatus(*level, true, true);
            }
            if (notTaken->empty()) {
                chain();
                return;
            }
            // The first send counts as 0, so a batch goes out at most four times.
            if (resends >= kMaxBatchResends) {
                engine::LogWarning(kTag) << "cloud: AWSManager: BatchWriteItem on " << table << ": "
                                         << notTaken->size() << " items were not taken after "
                                         << resends << " resends; they stay marked as not uploaded";
                chain();
                return;
            }
            // Only the returned puts go out again, so levels already marked are not sent twice.
            self->StartCoroutine(self->ResendBatch(table, unprocessed, resends + 1, chain));
        });
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references would dangle after the wait.
engine::Routine AWSManager::ResendBatch(std::string table, nlohmann::json requests, int resends,
                                        std::function<void()> chain) {
    engine::Ref<AWSManager> self(this);
    // The resends 1, 2 and 3 wait 0.5, 1 and 2 seconds. The count must start at 1 for the first
    // wait to be right.
    co_await engine::WaitForSecondsRealtime(kFirstResendSeconds * std::pow(2.0, resends - 1));
    if (!self)
        co_return;
    WriteBatch(std::move(table), std::move(requests), resends, std::move(chain));
}

// The checks run here as well as in UpdateDataInAWS, because the key is read from UniqueId before
// that call and would be empty for a player without an id.
void AWSManager::UpdatePersonalizeData() {
    engine::Ref<AWSManager> self(this);
    if (EntryChecks(
            [self] {
                if (self)
                    self->UpdatePersonalizeData();
            },
            nullptr, false) != Entry::Pass)
        return;
    // Read after the checks, so a call that had to wait sends the consent as it stands at that
    // moment, not as it was when first asked.
    const GDPRController::GDPR_Data& consent = GDPRController::UserGDPR_Data();
    UpdateDataInAWS(
        std::string(kProfileTable),
        {AttributeField(std::string(kProfileKey), UniqueId(), DataType::String)},
        {AttributeField("ads_personalized_modified",
                        consent.ads_personalized_modified ? "True" : "False", DataType::Boolean),
         AttributeField("ads_personalized_status",
                        consent.ads_personalized_status ? "True" : "False", DataType::Boolean),
         AttributeField("ads_personalized_timeStamp", consent.ads_personalized_timeStamp,
                        DataType::String)},
        UpdateExpressionType::SET, nullptr);
}

void AWSManager::UpdateDeleteReqData_Userprofile(bool DeleteStatus,
                                                 const std::string& Delete_Req_TimeStamp,
                                                 const std::string& Delete_ReqCurrent_TimeStamp,
                                                 StatusDone callback) {
    engine::Ref<AWSManager> self(this);
    // The key is the cloud id, so the checks that may obtain it run before it is read.
    if (EntryChecks(
            [self, DeleteStatus, Delete_Req_TimeStamp, Delete_ReqCurrent_TimeStamp, callback] {
                if (self)
                    self->UpdateDeleteReqData_Userprofile(DeleteStatus, Delete_Req_TimeStamp,
                                                          Delete_ReqCurrent_TimeStamp, callback);
            },
            nullptr, false) != Entry::Pass)
        return;
    UpdateDataInAWS(
        std::string(kProfileTable),
        {AttributeField(std::string(kProfileKey), UniqueId(), DataType::String)},
        {AttributeField("delete_request_status", DeleteStatus ? "True" : "False",
                        DataType::Boolean),
         AttributeField("delete_request_timestamp", Delete_Req_TimeStamp, DataType::String),
         AttributeField("delete_request_current_timestamp", Delete_ReqCurrent_TimeStamp,
                        DataType::String)},
        UpdateExpressionType::SET, [callback](bool success) {
            if (callback)
                callback(success ? RequestStatus::Success : RequestStatus::Exception);
        });
}

// Despite the name, no table is deleted: this writes the player's row in kDeleteRequestTable,
// creating it if it is not there. DeleteRecordFrom_DeleteReqTable removes the same row by the same
// key.
void AWSManager::UpdateDeleteReqData_DeleteTable(bool DeleteStatus,
                                                 const std::string& Delete_Req_TimeStamp,
                                                 StatusDone callback) {
    engine::Ref<AWSManager> self(this);
    if (EntryChecks(
            [self, DeleteStatus, Delete_Req_TimeStamp, callback] {
                if (self)
                    self->UpdateDeleteReqData_DeleteTable(DeleteStatus, Delete_Req_TimeStamp,
                                                          callback);
            },
            nullptr, false) != Entry::Pass)
        return;
    UpdateDataInAWS(std::string(kDeleteRequestTable),
                    {AttributeField("Unique_Id", UniqueId(), DataType::String)},
                    {AttributeField("GameName", GDPRController::GameName, DataType::String),
                     AttributeField("Delete_Time", Delete_Req_TimeStamp, DataType::String)},
                    UpdateExpressionType::SET, [callback](bool success) {
                        if (callback)
                            callback(success ? RequestStatus::Success : RequestStatus::Exception);
                    });
}

void AWSManager::DeleteRecordFrom_DeleteReqTable(StatusDone callback) {
    engine::Ref<AWSManager> self(this);
    if (EntryChecks(
            [self, callback] {
                if (self)
                    self->DeleteRecordFrom_DeleteReqTable(callback);
            },
            nullptr, false) != Entry::Pass)
        return;
    // The key is written out by hand as a string attribute, so there is no conversion that could
    // fail. Deleting a row that does not exist also succeeds, so Success means the row is gone,
    // not that there was one.
    SendWrite("DeleteItem",
              {{"TableName", std::string(kDeleteRequestTable)},
               {"Key", {{"Unique_Id", {{"S", UniqueId()}}}}}},
              [callback](bool success) {
                  if (callback)
                      callback(success ? RequestStatus::Success : RequestStatus::Exception);
              });
}

void AWSManager::AWSManager_OnQueryDataFatched(
    const std::string& processId, const std::optional<std::vector<CloudItem>>& attributeList,
    bool /*completed*/) {
    engine::LogInfo(kTag) << "AWSManager OnQueryDataFatched " << processId;
    // A failed query has no list and leaves both the flag and the stored setting as they were. An
    // empty list sets 0, and one or more rows set 1.
    if (processId == kDevicesProcess && attributeList) {
        isLocalTestDevice = attributeList->empty() ? 0 : 1;
        // Without an engine the flag still changes in memory; only the stored copy is skipped.
        if (engine::SettingsStore* settings = Settings())
            settings->SetInt(kLocalTestDeviceKey, isLocalTestDevice);
    }
}

}  // namespace spotdiff
