#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Singleton.h"

namespace engine {
class SettingsStore;
}

namespace spotdiff {

// The player's consent record and the data-erasure control: the record's load and save, the
// earlier consent flow's migration, the erasure time, the wipe once that time has passed, the
// social logout after a wipe and the scrambled cloud id the settings window shows.
//
// The wipe is crash-safe: it first stores a durable "wipe in progress" mark, then deletes the
// player's files through the same file layer that writes them (each deletion is whole), and
// last clears every setting and stores the logout flag in one settings transaction, which also
// drops the mark. A wipe cut short by a crash is finished at the next wake, before anything
// reads the player's files, so a relaunch sees either the old state or the wiped one.
//
// One per run; survives scene loads. Main loop only.
class GDPRController : public Singleton<GDPRController> {
  public:
    // Joins the social login's login responses while active: each one runs
    // CheckFacebookLogoutStatus.
    GDPRController();

    // The consent record; texts hold "NULL" while unset.
    struct GDPR_Data {
        bool ConsentReceived = false;
        std::string ConsentTimeStamp = "NULL";
        std::string PrivacyPolicyVersion = "NULL";
        bool GDPR_user = false;
        bool ads_personalized_status = true;
        bool ads_personalized_modified = false;
        std::string ads_personalized_timeStamp = "NULL";
        std::string DeleteReqTime = "NULL";
        bool DeleteReqStatus = false;
        std::string DeleteReqCurretTimeStamp = "NULL";
    };

    // Stored keys.
    static constexpr const char* kNewFlowKey = "GDPRPopupNewFlow";
    static constexpr const char* kConsentWindowKey = "GDPRPopup";
    static constexpr const char* kLogoutKey = "IsRequiredToLogoutFB";
    static constexpr const char* kScrambleTailKey = "EncryptedUIDExtra";
    static constexpr const char* kEraseEndKey = "DataEraseEndDate";
    static constexpr const char* kDeleteStatusKey = "DeleteReqStatus";
    static constexpr const char* kWipeInProgressKey = "DataWipeInProgress";
    // The address of the server date answer (a setting; https, or a loopback address).
    static constexpr const char* kServerDateAddressKey = "ServerDateAddress";

    static constexpr const char* PrivacyPolicyVersion = "1.0.0";
    static constexpr const char* GameName = "Karrowind";
    // The 36 characters the id scramble shifts through.
    static constexpr std::string_view kScrambleAlphabet = "q7we3rt1yuiop0asd9fghj8klzx2cvb4nm56";

    // The record of the run: exists before any controller wakes.
    static GDPR_Data& UserGDPR_Data();

    std::vector<std::string> lstEuropeCountryCode;
    bool isEuropeCountry = false;

    // True while a stored erasure time lies ahead (compared in seconds with the device's UTC
    // time); once it has passed, wipes and answers false. False without a stored time. A wipe
    // after the controller's wake (the home screen asks during a run) restarts the game as a
    // new player, so the running game cannot write the erased records back.
    bool IsDeleteRequestInProcess();
    // The migration of the consent flow, then the record from its keys.
    void GetGDPR_Data();
    // Stores the record's fields that have keys (not the policy version nor the erasure ones).
    static void SetGDPR_Data();
    // Whether `currencyCode` is one of the EU list's; stored as the record's EU flag. Asked at
    // wake with the currency of the device's region (platform::DeviceRegion, RegionCurrency),
    // when the device names one; without a region the stored flag stays.
    void checkCountry(std::string_view currencyCode);
    // The currency code that stands for an ISO 3166 region: the EU list's code for a member
    // state or the United Kingdom ("EUR" also for the other EEA states, whose players have the
    // same rights), "XXX" (no such currency) for any other region.
    static std::string RegionCurrency(std::string_view region);
    // Stores a pending erasure at `dateAndTime` (Unix seconds text).
    void SetDeleteReqTime(std::string_view dateAndTime);
    // Cancels the pending erasure (the stored status stays).
    void CancelDataDeleteReq();
    // The wipe of the data folder (the engine's own folder spared) and of every setting.
    void DeleteAllPrefeerenceAndXml();
    // After a wipe: logs the social login out once it reports a logged-in player (asked at
    // wake and at every login response).
    void CheckFacebookLogoutStatus();
    // The cloud id as the settings window shows it; see the scramble below.
    std::string GetEncryptedUniqueId(std::string_view uid);

    // Time helpers: Unix seconds as decimal text.
    static std::string GetCurrentTime();
    static std::string GetCurrentTimestampServer(std::chrono::sys_seconds dateTime);
    // The erasure time for a request on the server's date-time: that date + 7 days, 23:59:00
    // UTC (a development build: the date-time + 5 minutes).
    static std::string GetDataErasureTimestampServer(std::chrono::sys_seconds dateTime);
    static std::optional<std::chrono::sys_seconds> UnixTimeStampToDateTime(std::string_view text);
    // The server's answer as a date-time: "M/d/yyyy h:mm:ss AM|PM" (en-US) or
    // "yyyy-MM-dd HH:mm:ss", surrounding blanks trimmed; nothing for anything else or a year
    // outside 2000..2200.
    static std::optional<std::chrono::sys_seconds> ParseServerDate(std::string_view text);
    // Asks the server date answer (at the stored address) and hands its date-time, or nothing
    // when there is no address, it is neither https nor loopback, or the answer fails or does
    // not read as a date, to `answer` on the main loop.
    void RequestServerDate(std::function<void(std::optional<std::chrono::sys_seconds>)> answer);

    // The crash-safe wipe itself, on a given data folder and store (empty folder: settings
    // only). FinishInterruptedWipe completes a wipe whose mark is stored and says whether it
    // did.
    static void WipePlayerData(const std::filesystem::path& dataFolder,
                               engine::SettingsStore& settings);
    static bool FinishInterruptedWipe(const std::filesystem::path& dataFolder,
                                      engine::SettingsStore& settings);

    // The scramble with a given tail (kept as "EncryptedUIDExtra" by GetEncryptedUniqueId).
    static std::string ScrambleUniqueId(std::string_view uid, std::string_view tail);

  protected:
    void Awake() override;

  private:
    bool woke_ = false;
};

}  // namespace spotdiff
