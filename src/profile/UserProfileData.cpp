/*
 * Keeps the player's record in memory, in its file and, by single kinds, in the cloud.
 * LoadOrCreate is the start-up path: it enciphers an old plain file, reads the record, and builds
 * a new one from the catalogue when the file gives none. A typical setter changes memory first,
 * then rewrites the whole file through UserProfileDataClassToXml, which leaves its outcome in
 * lastSaveResult_, and may then send the matching kind through CloudPort. Balance changes and duel
 * results are handed to ProfileBalances and DuelRecords together with this record. A record needs
 * its data folder before a setter can save it.
 */
#include "profile/UserProfileData.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/GameSession.h"
#include "frame/Ports.h"
#include "frame/ProductType.h"
#include "profile/CloudPort.h"
#include "profile/DataEncryptor.h"
#include "profile/DuelRecords.h"
#include "profile/ProfileBalances.h"
#include "profile/RewardsPort.h"
#include "profile/UserProfile.h"
#include "profile/XmlToClass.h"

namespace spotdiff {

namespace {

using Kind = UserProfileData::fieldToUpdateInAWS;

// CheckForVersionUpdate compares this text with the stored _Version, so changing it makes that
// check stamp records made under the earlier text.
constexpr std::string_view kAppVersion = "1.0.0.0";

std::filesystem::path RecordPath(const std::filesystem::path& folder) {
    return folder / std::string(UserProfileData::kFileNameWithExtension);
}

// "Guest" + a number the engine's random source draws (the session's own source when no
// engine runs, so a record made outside the frame loop still gets a name).
std::string GuestName() {
    const int number = GameSession::Current().Rng().Range(UserProfileData::kGuestNumberMin,
                                                          UserProfileData::kGuestNumberEnd);
    return "Guest" + std::to_string(number);
}

// DefaultOn and DefaultOff both pass, so a new profile owns either sort of item from the start.
bool IsFree(ProductType type) {
    return type == ProductType::DefaultOn || type == ProductType::DefaultOff;
}

template <class Items>
void FillDefaults(std::vector<std::string>& owned, const Items& catalogue) {
    // A list that already holds ids is left as it is; an empty one is filled in catalogue order.
    if (!owned.empty())
        return;
    for (const auto& item : catalogue)
        if (IsFree(item.productType))
            owned.push_back(std::to_string(item.Id));
}

// Plain XML starts with "<" (after blanks); an enciphered file is Base64 text, which never
// holds one. Anything else (empty, Base64) is not re-enciphered.
bool LooksLikePlainXml(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

// A free name beside the record for a file that could not be read: "UserData.unreadable-N.xml".
std::filesystem::path AsideName(const std::filesystem::path& folder) {
    // Counts up to the first unused name: with "UserData.unreadable-1.xml" already there, the
    // result is "UserData.unreadable-2.xml", so earlier set-aside files are not replaced.
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = folder / (std::string(UserProfileData::kFileName) +
                                                    ".unreadable-" + std::to_string(n) + ".xml");
        std::error_code error;
        // The error_code overload does not throw and gives false when the check itself fails. The
        // loop therefore ends on such an error too, and the move that follows reports the trouble.
        if (!std::filesystem::exists(candidate, error))
            return candidate;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The XML file layer: these three calls are the only place the record meets it (defined at the
// end).
// ---------------------------------------------------------------------------------------------
namespace {

engine::FileResult WriteRecordFile(const UserProfileData& record,
                                   const std::filesystem::path& folder);
// The stored record, or null for an empty file; throws for a file that cannot be read.
XmlToClass::ReadResult<std::unique_ptr<UserProfileData>> ReadRecordFile(
    const std::filesystem::path& folder);

}  // namespace

// ---------------------------------------------------------------------------------------------

UserProfileData::UserProfileData()
    : _LastPlayedTime(NowText()), _Version(ApplicationVersion()), _UpdatedDateTime(NowText()) {}

// ObjectCreation only selects this overload; its value is ignored. The order inside matters:
// folder first, then owned items, then the name, because setUserName saves at once and would
// otherwise fail or write a record without its default items.
UserProfileData::UserProfileData(int ObjectCreation, std::filesystem::path dataFolder,
                                 const CustomiseData_Scriptable& catalogue)
    : UserProfileData() {
    (void)ObjectCreation;
    dataFolder_ = std::move(dataFolder);
    FillDefaults(_EnablePattern, catalogue.ShapeDataList);
    FillDefaults(_EnableColor, catalogue.ColorDataList);
    FillDefaults(_EnableAvatar, catalogue.AvatarDataList);
    if (_UserName == kNotAvailable)
        setUserName(GuestName());
    // Copied because the next save overwrites lastSaveResult_. If the name's save fails and the
    // second succeeds, LastSaveResult still reports the first failure.
    const engine::FileResult nameSave = lastSaveResult_;
    UserProfileDataClassToXml(true);
    // The first failure is the one worth telling.
    if (!nameSave)
        lastSaveResult_ = nameSave;
}

// A readable file gives its record with created false. A missing, empty or unreadable file leads
// to a new profile with created true; the unreadable one also fills problem.
UserProfileDataLoad UserProfileData::LoadOrCreate(const std::filesystem::path& dataFolder,
                                                  engine::SettingsStore& settings,
                                                  const CustomiseData_Scriptable& catalogue) {
    UserProfileDataLoad load;
    // Saves killed in earlier runs may have left their temporary files; they are never read,
    // and start-up is where no save of this run can be under way. A sweep that cannot finish
    // costs nothing but the litter.
    (void)engine::FileSystem::RemoveStrayTemporaries(dataFolder);
    const std::filesystem::path path = RecordPath(dataFolder);
    if (engine::FileSystem::FileExists(path)) {
        // A missing flag reads as 0, so the content check below decides, not the flag alone.
        if (settings.GetInt(kEncryptorFlagKey, 0) == 0) {
            // An install from before encipherment left plain XML; encipher it once. A file
            // that is already enciphered (the flag was lost) is left alone: enciphering it a
            // second time would make it unreadable.
            engine::Result<std::string, engine::FileError> text =
                engine::FileSystem::ReadText(path);
            if (text && LooksLikePlainXml(text.value)) {
                if (const auto cipher = DataEncryptor::Encrypt(text.value); !cipher) {
                    load.problem = "UserData.xml cannot be enciphered: " + cipher.message;
                } else if (const engine::FileResult written =
                               engine::FileSystem::WriteText(path, cipher.value);
                           !written) {
                    load.problem = written.message;
                }
            }
            settings.SetInt(kEncryptorFlagKey, 1);
        }
        // An empty file is a success with a null record: nothing is moved aside, no problem is
        // noted, and control falls through to the new profile.
        if (auto read = ReadRecordFile(dataFolder); read) {
            load.record = std::move(read.value);
        } else {
            load.problem = "UserData.xml cannot be read: " + read.message;
            // The new profile saves to this same path, so the unreadable file has to leave it
            // before the constructor runs.
            const std::filesystem::path aside = AsideName(dataFolder);
            const engine::FileResult moved = engine::FileSystem::MoveFile(path, aside);
            if (moved)
                load.movedAsideTo = aside;
            else
                load.problem += "; it could not be moved aside: " + moved.message;
        }
        if (load.record) {
            // The data folder is not among the stored fields, so a record just read has none.
            // Without this call its saves would end in InvalidPath.
            load.record->SetDataFolder(dataFolder);
            return load;
        }
    } else {
        // With no file there is nothing old to encipher, and the record made below is written
        // enciphered, so later starts can skip the check.
        settings.SetInt(kEncryptorFlagKey, 1);
    }
    // The constructor saves by itself. A failure there is not copied into load.problem; it is
    // found in the record's LastSaveResult.
    load.record = std::make_unique<UserProfileData>(0, dataFolder, catalogue);
    load.created = true;
    return load;
}

engine::FileResult UserProfileData::UserProfileDataClassToXml(bool updateTimeStamp) {
    // Stamped before writing so the file carries the new time. If the write fails, the new time
    // stays in memory.
    if (updateTimeStamp)
        _LastPlayedTime = NowText();
    // A record from the plain constructor has an empty folder; it gets an error here instead of
    // being passed to the file layer.
    if (dataFolder_.empty())
        lastSaveResult_ = {engine::FileError::InvalidPath,
                           "UserData.xml: the player record has no data folder to be saved in"};
    else
        lastSaveResult_ = WriteRecordFile(*this, dataFolder_);
    return lastSaveResult_;
}

// An empty name returns success without touching lastSaveResult_, which still tells of the save
// before. Setting the same name again does save.
engine::FileResult UserProfileData::setUserName(const std::string& name) {
    if (name.empty())
        return {};
    _UserName = name;
    return UserProfileDataClassToXml(true);
}

engine::FileResult UserProfileData::setUserNickName(const std::string& name) {
    if (name.empty())
        return {};
    _UserNickName = name;
    // The file comes first, but the cloud update is sent even if the save failed; the returned
    // result speaks of the file alone.
    engine::FileResult saved = UserProfileDataClassToXml(true);
    UserProfileDataClassToAWS(Kind::UserNickName);
    return saved;
}

engine::FileResult UserProfileData::setAdvertisingIdInDatabase(const std::string& advertisingId) {
    if (advertisingId.empty())
        return {};
    _AdvertisingId = advertisingId;
    return UserProfileDataClassToXml(true);
}

// Ids are compared as text: 7 becomes "7" and matches a stored "7", but not "07". True means the
// id was appended, not that the save worked; that outcome is in lastSaveResult_.
bool UserProfileData::AddOwned(std::vector<std::string>& list, int id) {
    const std::string text = std::to_string(id);
    if (std::find(list.begin(), list.end(), text) != list.end())
        return false;
    list.push_back(text);
    UserProfileDataClassToXml(true);
    return true;
}

engine::FileResult UserProfileData::AddToEnabledPatterns(int id) {
    if (!AddOwned(_EnablePattern, id))
        return {};
    // Taken right after AddOwned, before the cloud send, so the returned result belongs to this
    // append whatever happens later.
    engine::FileResult saved = lastSaveResult_;
    UserProfileDataClassToAWS(Kind::pattern);
    return saved;
}

engine::FileResult UserProfileData::AddToEnabledColors(int id) {
    if (!AddOwned(_EnableColor, id))
        return {};
    engine::FileResult saved = lastSaveResult_;
    UserProfileDataClassToAWS(Kind::color);
    return saved;
}

engine::FileResult UserProfileData::AddToEnabledAvatars(int id) {
    if (!AddOwned(_EnableAvatar, id))
        return {};
    engine::FileResult saved = lastSaveResult_;
    UserProfileDataClassToAWS(Kind::avatar);
    return saved;
}

engine::FileResult UserProfileData::setCompletedAchievementID(
    const std::string& AchievementIDString, bool fromServer) {
    // Both the empty text and "NA" mean no ids yet. Without this test the first id would be joined
    // to the placeholder, as in "NA;5".
    const bool hasIds =
        !_CompletedAchievementIds.empty() && _CompletedAchievementIds != kNotAvailable;
    if (fromServer) {
        // The server's text replaces the local list, even when it is empty or "NA"; just a real
        // list goes on to RewardsPort.
        _CompletedAchievementIds = AchievementIDString;
        if (!AchievementIDString.empty() && AchievementIDString != kNotAvailable)
            Port<RewardsPort>().AchievementTiersFromServer(AchievementIDString);
        return {};
    }
    // With "NA" stored, "5" gives "5"; adding "7" then gives "5;7". Nothing here looks for an id
    // already in the list, so a repeated one is stored twice.
    _CompletedAchievementIds =
        hasIds ? _CompletedAchievementIds + ";" + AchievementIDString : AchievementIDString;
    engine::FileResult saved = UserProfileDataClassToXml(true);
    UserProfileDataClassToAWS(Kind::AchivementData);
    return saved;
}

engine::FileResult UserProfileData::setMultiplayerMatchResult(int iWin) {
    // Without a controller a null pointer is passed in place of PreUserRank, and the match is
    // still recorded.
    UserProfile* profile = UserProfile::Instance();
    return DuelRecords(*this).RecordMatch(iWin,
                                          profile != nullptr ? &profile->PreUserRank : nullptr);
}

// The result keeps "applied" apart from the save, so a change whose save failed still tests as
// true; callers that care about the file ask Saved().
BalanceChange UserProfileData::setTotalCoinsInDatabase(int countsToUpdate, CoinType coinType,
                                                       bool coinsFromAdmin) {
    return ProfileBalances::ChangeRecordCoins(*this, countsToUpdate, coinType, coinsFromAdmin);
}

BalanceChange UserProfileData::setTotalHintsInDatabase(int countsToUpdate, HintType hintType,
                                                       bool hintsFromAdmin) {
    return ProfileBalances::ChangeRecordHints(*this, countsToUpdate, hintType, hintsFromAdmin);
}

void UserProfileData::UpdateFromCoinsToAddData(int coinsToAdd) {
    if (coinsToAdd <= 0)
        return;
    // Through the controller when one is up, so the coin labels hear of the grant.
    UserProfile* profile = UserProfile::Instance();
    // The identity check matters because the controller may hold a different record; going through
    // it then would credit the wrong one.
    if (profile != nullptr && profile->_UserProfileData.get() == this)
        profile->SetTotalCoin(coinsToAdd, CoinType::freeCoins, true);
    else
        setTotalCoinsInDatabase(coinsToAdd, CoinType::freeCoins, true);
}

// Sends the list as it stands, without changing or saving it.
void UserProfileData::UpdateAchivement() {
    UserProfileDataClassToAWS(Kind::AchivementData);
}

void UserProfileData::MultiplayerDataUpdates(int i) {
    DuelRecords(*this).SendMatchCounter(i);
}

void UserProfileData::UpdateTotalInAppsInAWS() {
    UserProfileDataClassToAWS(Kind::TotalInApps);
}

void UserProfileData::UpdateLastUnlockChapter() {
    UserProfileDataClassToAWS(Kind::LastUnlockChapter);
}

// Any difference counts, a lower version included. Since nothing is saved here, the new values
// reach the file with the next save.
void UserProfileData::CheckForVersionUpdate() {
    const std::string version = ApplicationVersion();
    if (_Version == version)
        return;
    _Version = version;
    _UpdatedDateTime = NowText();
}

void UserProfileData::UserProfileDataClassToAWS(fieldToUpdateInAWS ftuia) {
    UserProfile* profile = UserProfile::Instance();
    // At 9 ads the mark stays as it is; at 10 it becomes 1. It is set before the send so CloudPort
    // sees the updated record, and nothing in this method sets it back to 0.
    if (ftuia == Kind::TotalAdSeen_10 && profile != nullptr && profile->GetTotalAdsSeen() > 9)
        _TotalAdSeen_10 = 1;
    Port<CloudPort>().SendProfile(*this, ftuia);
}

void UserProfileData::UpdateLastUnlockLevelInAWS(std::vector<AttributeField> attributes) {
    // The callback captures nothing, so it does not depend on this record still existing when the
    // answer arrives.
    Port<CloudPort>().SendUnlockLevel(std::move(attributes), [](bool success) {
        if (!success)
            engine::LogWarning("UserProfileData") << "the unlock level did not reach the cloud";
    });
}

std::string UserProfileData::ApplicationVersion() {
    return std::string(kAppVersion);
}

std::string UserProfileData::NowText() {
    // The engine's clock; without a frame loop, the clock the session was given.
    const engine::LocalDateTime now = GameSession::Current().Clock().LocalNow();
    // Hours 0 and 12 both show as 12: 0:05:07 becomes "12:05:07 AM", 12:05:07 becomes "12:05:07
    // PM", and 17 becomes 5 with "PM".
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char text[48];
    // The pattern is fixed, so the device's language does not alter the form. "12/31/2021 11:59:59
    // PM" takes 22 characters of the 48, and snprintf cuts and terminates anything longer.
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", now.month, now.day, now.year,
                  hour12, now.minute, now.second, now.hour < 12 ? "AM" : "PM");
    return text;
}

// ---------------------------------------------------------------------------------------------
namespace {

engine::FileResult WriteRecordFile(const UserProfileData& record,
                                   const std::filesystem::path& folder) {
    // This layer takes the name without extension, while LoadOrCreate checks and moves the path
    // with it; the two constants must keep naming the same file.
    return XmlToClass::ClassToXml(record, UserProfileData::kFileName, folder.string());
}

// The record in the folder's file; no record (null) for an empty file.
XmlToClass::ReadResult<std::unique_ptr<UserProfileData>> ReadRecordFile(
    const std::filesystem::path& folder) {
    using Read = XmlToClass::ReadResult<std::unique_ptr<UserProfileData>>;
    auto record =
        XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, folder.string());
    // A failed read comes back as a value with its error and message, which LoadOrCreate puts into
    // problem.
    if (!record)
        return Read::Failure(record.error, std::move(record.message));
    if (!record.value)
        return Read::Success(nullptr);
    // Moves the record onto the heap for its owner. It still has no data folder at this point.
    return Read::Success(std::make_unique<UserProfileData>(std::move(*record.value)));
}

}  // namespace

}  // namespace spotdiff
