#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileSystem.h"
#include "profile/AttributeField.h"
#include "profile/CoinType.h"
#include "profile/HintType.h"

namespace spotdiff {

class CustomiseData_Scriptable;

}  // namespace spotdiff

namespace engine {
class SettingsStore;
}

namespace spotdiff {

struct UserProfileDataLoad;

// The outcome of a balance change: whether it was applied (false: refused, nothing changed,
// saved or sent) and, when it was, how its save went. A failed save does not undo the change;
// the caller learns of it here. Tests as the applied flag.
struct BalanceChange {
    bool applied = false;
    engine::FileResult save;  // success when nothing was saved

    explicit operator bool() const { return applied; }
    // Applied and written to the record file.
    bool Saved() const { return applied && static_cast<bool>(save); }
};

// The stored player record: balances of coins and hints by kind, owned customise items, names,
// duel results, unlock progress, completed achievements and the consent fields. One per
// install, owned by the profile controller for the app's lifetime.
//
// The public fields are the record's file format: each is written as one element named exactly
// like the field, in declaration order (VisitFields), so a field is never renamed, retyped or
// moved. A stored file that lacks an element keeps the value the plain constructor gives.
//
// The record lives in "UserData.xml" in the data folder, enciphered whole, and is rewritten
// completely by every change; there is no save at shutdown. Main thread only.
class UserProfileData {
  public:
    // Kinds of single-field cloud updates. The numbers are what the cloud layer receives and
    // never change.
    enum class fieldToUpdateInAWS : int {
        purchasedCoins = 0,
        purchasedHints = 1,
        powerWordReveal = 2,
        powerCharReveal = 3,
        pattern = 4,
        font = 5,
        color = 6,
        coinsToAdd = 7,
        hintsToAdd = 8,
        freeCoins = 9,
        spentCoins = 10,
        freeHints = 11,
        spentHints = 12,
        avatar = 13,
        TotalAdSeen_10 = 14,
        UserNickName = 15,
        LastUnlockChapter = 16,
        TotalInApps = 17,
        TotalMultiplayerLost = 18,
        TotalMultiplayerTied = 19,
        TotalMultiplayerWon = 20,
        AchivementData = 21,
    };

    // The record file's name without extension, and with it, inside the data folder.
    static constexpr std::string_view kFileName = "UserData";
    static constexpr std::string_view kFileNameWithExtension = "UserData.xml";
    // Stored setting: 1 once the record file is known to be enciphered (0 = it may still be the
    // plain XML of an install that predates encipherment).
    static constexpr std::string_view kEncryptorFlagKey = "DataEncryptorFlag";
    // The root element of the record file.
    static constexpr std::string_view XmlRootName() { return "UserProfileData"; }
    // The text of a text field that holds nothing yet.
    static constexpr std::string_view kNotAvailable = "NA";
    // Guest names are "Guest" plus a number drawn from [kGuestNumberMin, kGuestNumberEnd).
    static constexpr int kGuestNumberMin = 100000;
    static constexpr int kGuestNumberEnd = 1000001;

    // The values a stored file is read over: the new-profile values for every scalar field,
    // empty owned-item lists, "NA" as the name, both times stamped now and the app's version.
    // Touches no file. The record has no data folder until one is set, so it cannot be saved.
    UserProfileData();
    // A new profile living in `dataFolder`: the plain constructor's values, then the default
    // items of `catalogue` as owned items, a fresh guest name, and two saves (the name setter's
    // and a stamped one). A failed save leaves the record as built; LastSaveResult tells.
    UserProfileData(int ObjectCreation, std::filesystem::path dataFolder,
                    const CustomiseData_Scriptable& catalogue);

    // --- Stored fields, in file order. ---
    int _TotalCoins = 100;
    int _SpentCoins = 0;  // sum of the amounts spent, as absolute values
    int _FreeCoins = 100;
    int _PurchasedCoins = 0;
    int _TotalHints = 7;
    int _SpentHints = 0;
    int _FreeHints = 7;
    int _PurchasedHints = 0;
    // Local time of the last stamped save, en-US general form ("3/7/2021 5:04:09 PM"); written
    // for the cloud copy, never parsed back.
    std::string _LastPlayedTime;
    // Ids (decimal texts) of the owned found-mark shapes, colours and avatars, in the order
    // they were obtained.
    std::vector<std::string> _EnablePattern;
    std::vector<std::string> _EnableColor;
    std::vector<std::string> _EnableAvatar;
    std::string _AdvertisingId{kNotAvailable};
    std::string _Version;          // the app's version when the record was made
    std::string _UpdatedDateTime;  // creation or last version change, same form as above
    std::string _UserNickName{kNotAvailable};
    std::string _UserName{kNotAvailable};
    int _TotalMultiplayerWon = 0;
    int _TotalMultiplayerLost = 0;
    int _TotalMultiplayerTied = 0;
    // Completed achievement tier ids joined by ";".
    std::string _CompletedAchievementIds{kNotAvailable};
    int _UserRank = 0;   // never below 0
    int _WinStrike = 0;  // positive: wins in a row; negative: losses in a row
    int _LastUnlockChapter = 1;
    int _LastUnlockClassicLevel = 1;
    int _LastUnlockFunLevel = 1;
    int _TotalAdSeen_10 = 0;  // 1 once more than 9 rewarded videos were seen
    std::string _PushNotificationId{kNotAvailable};
    std::string PrivacyPolicyVersion{kNotAvailable};
    bool GDPR_user = false;
    bool ads_personalized_status = true;
    bool ads_personalized_modified = false;
    std::string ads_personalized_timeStamp{kNotAvailable};
    std::string delete_request_timestamp{kNotAvailable};  // end of a data-erasure request
    std::string delete_request_current_timestamp{kNotAvailable};
    bool delete_request_status = false;

    // Calls v.Field("ElementName", member) for every stored field, in file order.
    template <class V>
    void VisitFields(V& v) {
        VisitFieldsOf(*this, v);
    }
    template <class V>
    void VisitFields(V& v) const {
        VisitFieldsOf(*this, v);
    }

    // --- The record file. ---

    // Loads the record of `dataFolder`, or makes a new one (see UserProfileDataLoad). Never
    // throws for a bad file: an unreadable record is moved aside, never read twice, never
    // deleted, and a new profile takes its place (the cloud merge can then restore it).
    // Enciphers a plain file left by an old install once, never an enciphered one twice.
    static UserProfileDataLoad LoadOrCreate(const std::filesystem::path& dataFolder,
                                            engine::SettingsStore& settings,
                                            const CustomiseData_Scriptable& catalogue);

    // The save: stamps _LastPlayedTime with now when asked, then writes the whole record,
    // enciphered, to the record file. The result says whether it was written; on failure the
    // record in memory keeps its values and the previous file is left whole.
    engine::FileResult UserProfileDataClassToXml(bool updateTimeStamp);

    // The folder the record is saved in; empty for a record that was never given one.
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    void SetDataFolder(std::filesystem::path dataFolder) { dataFolder_ = std::move(dataFolder); }
    // The outcome of the latest save (success before the first one).
    const engine::FileResult& LastSaveResult() const { return lastSaveResult_; }

    // --- Changes that save. ---

    // A balance change: adds `countsToUpdate` (negative to take) to the total, moves the kind's
    // running counter (the operator flag counts it as free and sends it as the operator's
    // grant; a kind outside the enum moves the total only), sends the kind's cloud update and
    // saves stamped. Refused with nothing changed (false): a spend that is not the operator's
    // below zero, or a total or counter leaving the 32-bit range.
    // The result says whether the change was applied and how its save went.
    BalanceChange setTotalCoinsInDatabase(int countsToUpdate, CoinType coinType,
                                          bool coinsFromAdmin);
    BalanceChange setTotalHintsInDatabase(int countsToUpdate, HintType hintType,
                                          bool hintsFromAdmin);
    // The operator's pending coins from the cloud: a positive amount is credited as an
    // operator grant (through the profile controller when this is its record, so the coin
    // notice is raised); zero or less does nothing.
    void UpdateFromCoinsToAddData(int coinsToAdd);

    // Every setter below that saves gives its caller the save's result: a failed save is
    // reported there (the record in memory keeps the new values, the previous file stays
    // whole); a call that saves nothing gives success.
    //
    // Ignore the empty text (nothing changes, nothing is saved); otherwise set and save
    // stamped. The nickname is also sent to the cloud.
    engine::FileResult setUserName(const std::string& name);
    engine::FileResult setUserNickName(const std::string& name);
    engine::FileResult setAdvertisingIdInDatabase(const std::string& advertisingId);

    // Appends the id's decimal text when it is not owned yet, then saves stamped and sends the
    // list's cloud kind; an owned id changes, saves and sends nothing.
    engine::FileResult AddToEnabledPatterns(int id);
    engine::FileResult AddToEnabledColors(int id);
    engine::FileResult AddToEnabledAvatars(int id);

    // Not from the server: appends the tier ids to the completed list (";" between), saves
    // stamped and sends them. From the server: takes the text as it is and hands a real one to
    // the achievement file (RewardsPort::AchievementTiersFromServer); the merge saves the record
    // itself.
    engine::FileResult setCompletedAchievementID(const std::string& AchievementIDString,
                                                 bool fromServer);

    // A finished duel: -1 lost, 1 won, anything else tied. A win or a loss records the rank
    // before it in the profile controller's PreUserRank (when one is up), moves the rank (never
    // below 0) and the streak; a tie counts only. Sends the matching counter, then saves
    // stamped.
    engine::FileResult setMultiplayerMatchResult(int iWin);

    // Cloud updates only, no save.
    void UpdateAchivement();
    void MultiplayerDataUpdates(int i);
    void UpdateTotalInAppsInAWS();
    void UpdateLastUnlockChapter();

    // When the app's version differs from the stored one: record it and stamp
    // _UpdatedDateTime. No save.
    void CheckForVersionUpdate();

    // Sends one single-field cloud update: the attributes of that kind (CloudAttributes) set on
    // the player's cloud profile row; the answer is ignored. The TotalAdSeen_10 kind first
    // marks _TotalAdSeen_10 when more than 9 rewarded videos were seen (no save here), and
    // sends nothing itself. The send is the cloud layer's (CloudPort::SendProfile): offline,
    // before the cloud layer started or without a cloud id, nothing is sent and nothing else
    // changes.
    void UserProfileDataClassToAWS(fieldToUpdateInAWS ftuia);

    // Sets `attributes` (the unlock levels the level end built) on the player's cloud profile
    // row (CloudPort::SendUnlockLevel). The answer only reaches the cloud layer's log; nothing
    // is sent under the same conditions as above, or for an empty list.
    void UpdateLastUnlockLevelInAWS(std::vector<AttributeField> attributes);

    // The app's version text.
    static std::string ApplicationVersion();
    // Now, on the engine's wall clock in local time, in the en-US general form.
    static std::string NowText();

  private:
    template <class Self, class V>
    static void VisitFieldsOf(Self& self, V& v) {
        v.Field("_TotalCoins", self._TotalCoins);
        v.Field("_SpentCoins", self._SpentCoins);
        v.Field("_FreeCoins", self._FreeCoins);
        v.Field("_PurchasedCoins", self._PurchasedCoins);
        v.Field("_TotalHints", self._TotalHints);
        v.Field("_SpentHints", self._SpentHints);
        v.Field("_FreeHints", self._FreeHints);
        v.Field("_PurchasedHints", self._PurchasedHints);
        v.Field("_LastPlayedTime", self._LastPlayedTime);
        v.Field("_EnablePattern", self._EnablePattern);
        v.Field("_EnableColor", self._EnableColor);
        v.Field("_EnableAvatar", self._EnableAvatar);
        v.Field("_AdvertisingId", self._AdvertisingId);
        v.Field("_Version", self._Version);
        v.Field("_UpdatedDateTime", self._UpdatedDateTime);
        v.Field("_UserNickName", self._UserNickName);
        v.Field("_UserName", self._UserName);
        v.Field("_TotalMultiplayerWon", self._TotalMultiplayerWon);
        v.Field("_TotalMultiplayerLost", self._TotalMultiplayerLost);
        v.Field("_TotalMultiplayerTied", self._TotalMultiplayerTied);
        v.Field("_CompletedAchievementIds", self._CompletedAchievementIds);
        v.Field("_UserRank", self._UserRank);
        v.Field("_WinStrike", self._WinStrike);
        v.Field("_LastUnlockChapter", self._LastUnlockChapter);
        v.Field("_LastUnlockClassicLevel", self._LastUnlockClassicLevel);
        v.Field("_LastUnlockFunLevel", self._LastUnlockFunLevel);
        v.Field("_TotalAdSeen_10", self._TotalAdSeen_10);
        v.Field("_PushNotificationId", self._PushNotificationId);
        v.Field("PrivacyPolicyVersion", self.PrivacyPolicyVersion);
        v.Field("GDPR_user", self.GDPR_user);
        v.Field("ads_personalized_status", self.ads_personalized_status);
        v.Field("ads_personalized_modified", self.ads_personalized_modified);
        v.Field("ads_personalized_timeStamp", self.ads_personalized_timeStamp);
        v.Field("delete_request_timestamp", self.delete_request_timestamp);
        v.Field("delete_request_current_timestamp", self.delete_request_current_timestamp);
        v.Field("delete_request_status", self.delete_request_status);
    }

    // Appends the id to the list unless it is there; true when appended (and saved).
    bool AddOwned(std::vector<std::string>& list, int id);

    std::filesystem::path dataFolder_;
    engine::FileResult lastSaveResult_;
};

// What loading the record gave.
struct UserProfileDataLoad {
    std::unique_ptr<UserProfileData> record;  // always set
    bool created = false;                     // a new profile was made (and saved)
    // Why the stored file could not be used; empty when it loaded or there was none.
    std::string problem;
    // Where an unreadable record file was moved; empty when nothing was moved.
    std::filesystem::path movedAsideTo;
};

}  // namespace spotdiff
