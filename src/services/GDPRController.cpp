/*
 * Keeps the player's consent record, decides whether European rules apply and carries out data
 * erasure. At wake it finishes or performs a due wipe first, then loads the record, derives the
 * region flag and settles a pending social logout. An erasure request is a stored end time:
 * IsDeleteRequestInProcess compares it with the device clock and wipes once it has passed. The
 * record is shared through ServicesState, while the settings store holds what must outlast the
 * run. The remaining methods parse server dates, format times and scramble the player's id.
 */
#include "services/GDPRController.h"

#include <array>
#include <cctype>
#include <charconv>
#include <random>
#include <utility>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Paths.h"
#include "engine/Routine.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "platform/DeviceRegion.h"
#include "platform/WebRequest.h"
#include "profile/XMLParser.h"
#include "services/ConsentPort.h"
#include "services/FacebookManager.h"
#include "services/ServicesIdentityPort.h"
#include "services/ServicesState.h"

namespace spotdiff {

namespace {

using std::chrono::days;
using std::chrono::sys_seconds;

constexpr std::array<const char*, 10> kEuropeCurrencies = {"EUR", "BGN", "CZK", "DKK", "HRK",
                                                           "HUF", "PLN", "RON", "SEK", "GBP"};
// The server date answer is a short text; anything longer is not a date.
constexpr std::size_t kServerDateMaxBytes = 256;
constexpr double kServerDateTimeoutSeconds = 30.0;

engine::SettingsStore* Settings() {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr ? &engine->Settings() : nullptr;
}

// Only a stored 1 counts as true; a 2, for example, reads as false.
bool Flag(const engine::SettingsStore& settings, const char* key, int defaultValue) {
    return settings.GetInt(key, defaultValue) == 1;
}

std::string Seconds(sys_seconds time) {
    return std::to_string(time.time_since_epoch().count());
}

std::string_view Trimmed(std::string_view text) {
    // The cast is needed because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Reads a whole number at the front of `text` and moves past it.
bool Number(std::string_view& text, int& value, std::size_t maxDigits) {
    // Digits past maxDigits stay in the text: "123" with a limit of 2 gives 12 and leaves "3",
    // which the next Expect then refuses. With no digit at the front, text and value are
    // unchanged.
    std::size_t digits = 0;
    while (digits < text.size() && digits < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits == 0)
        return false;
    std::from_chars(text.data(), text.data() + digits, value);
    text.remove_prefix(digits);
    return true;
}

// Moves past the character only when it matches, so a chain of Number and Expect calls walks
// through the text from left to right.
bool Expect(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Builds a UTC time from its parts. The years 2000 to 2200 are accepted, and a leap second (second
// 60) is refused.
std::optional<sys_seconds> Compose(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    if (year < 2000 || year > 2200 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    // Catches days that the month does not have, such as 30 February.
    if (!date.ok())
        return std::nullopt;
    return sys_days(date) + hours(hour) + minutes(minute) + std::chrono::seconds(second);
}

bool IsLoopbackAddress(std::string_view url) {
    // Each prefix ends in ':' or '/', so a longer host name that merely starts with "localhost"
    // does not match.
    for (std::string_view prefix :
         {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"}) {
        if (url.substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

// Both parameters are taken by value, so the coroutine's frame keeps the operation and the
// callback alive while it is suspended. A failed request and an unreadable date both reach the
// callback as nullopt.
engine::Routine AwaitServerDate(
    std::shared_ptr<platform::WebRequestOperation> operation,
    std::function<void(std::optional<std::chrono::sys_seconds>)> answer) {
    co_await operation;
    const platform::WebResponse& response = operation->Response();
    answer(response.Ok() ? GDPRController::ParseServerDate(response.Text()) : std::nullopt);
}

}  // namespace

GDPRController::GDPRController() {
    // A login can complete long after the wake, so the stored logout flag is looked at again with
    // each login notice while this object is enabled.
    ListenWhileEnabled(FacebookManager::OnLoginResponse,
                       [this](bool /*loggedIn*/) { CheckFacebookLogoutStatus(); });
}

GDPRController::GDPR_Data& GDPRController::UserGDPR_Data() {
    return ServicesState::Current().consent;
}

void GDPRController::Awake() {
    // A second controller removes its object before it touches the settings or the record.
    if (!ClaimIfFree(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // An unfinished wipe comes before anything is read, or the record would be filled with values
    // that are about to be deleted.
    if (engine::SettingsStore* settings = Settings())
        FinishInterruptedWipe(XMLParser::DataFolder(), *settings);
    // Called for its effect: a request whose time has passed is wiped here, so GetGDPR_Data below
    // reads the defaults. As woke_ is still false, no restart is asked for.
    IsDeleteRequestInProcess();
    GetGDPR_Data();
    // Must be filled before checkCountry, which finds no match in an empty list.
    lstEuropeCountryCode.assign(kEuropeCurrencies.begin(), kEuropeCurrencies.end());
    if (const platform::DeviceRegion* device = platform::DeviceRegion::Current()) {
        // With no region known, GDPR_user keeps the value just loaded from the settings.
        if (const std::string region = device->Region(); !region.empty())
            checkCountry(RegionCurrency(region));
    }
    CheckFacebookLogoutStatus();
    // Set last: from now on a wipe happens in a running game and has to restart it.
    woke_ = true;
}

// --- The record ---

void GDPRController::GetGDPR_Data() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr)
        return;
    // Runs until kNewFlowKey exists. Settings that hold kConsentWindowKey trade it for the value
    // 2; others get 1. A wipe removes the key, so the next load chooses again.
    if (!settings->HasKey(kNewFlowKey)) {
        if (settings->HasKey(kConsentWindowKey)) {
            settings->DeleteKey(kConsentWindowKey);
            settings->SetInt(kNewFlowKey, 2);
        } else {
            settings->SetInt(kNewFlowKey, 1);
        }
    }
    GDPR_Data& data = UserGDPR_Data();
    data.ConsentReceived = Flag(*settings, "ConsentReceived", 0);
    data.ConsentTimeStamp = settings->GetString("ConsentTimeStamp", "NULL");
    data.GDPR_user = Flag(*settings, "GDPR_user", 0);
    // The one flag that defaults to 1: with no stored choice, personalised ads count as allowed.
    data.ads_personalized_status = Flag(*settings, "ads_personalized_status", 1);
    data.ads_personalized_modified = Flag(*settings, "ads_personalized_modified", 0);
    data.ads_personalized_timeStamp = settings->GetString("ads_personalized_timeStamp", "NULL");
    data.DeleteReqTime = settings->GetString(kEraseEndKey, "NULL");
    data.DeleteReqStatus = Flag(*settings, kDeleteStatusKey, 0);
    data.DeleteReqCurretTimeStamp = settings->GetString("DeleteReqCurrentTimeStamp", "NULL");
}

// Leaves out DeleteReqTime and DeleteReqStatus, which SetDeleteReqTime stores itself. Writing the
// time here would create kEraseEndKey even for a player without a request, and its default "NULL"
// is unreadable as a time, so the next IsDeleteRequestInProcess would wipe the data.
void GDPRController::SetGDPR_Data() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr)
        return;
    const GDPR_Data& data = UserGDPR_Data();
    settings->SetInt("ConsentReceived", data.ConsentReceived ? 1 : 0);
    settings->SetString("ConsentTimeStamp", data.ConsentTimeStamp);
    settings->SetInt("GDPR_user", data.GDPR_user ? 1 : 0);
    settings->SetInt("ads_personalized_status", data.ads_personalized_status ? 1 : 0);
    settings->SetInt("ads_personalized_modified", data.ads_personalized_modified ? 1 : 0);
    settings->SetString("ads_personalized_timeStamp", data.ads_personalized_timeStamp);
    settings->SetString("DeleteReqCurrentTimeStamp", data.DeleteReqCurretTimeStamp);
}

// Sets the member, the shared record and the stored key together, so the result needs no
// SetGDPR_Data call.
void GDPRController::checkCountry(std::string_view currencyCode) {
    isEuropeCountry = false;
    for (const std::string& code : lstEuropeCountryCode)
        isEuropeCountry = isEuropeCountry || code == currencyCode;
    UserGDPR_Data().GDPR_user = isEuropeCountry;
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt("GDPR_user", isEuropeCountry ? 1 : 0);
}

// Maps a two-letter region to a currency that checkCountry can look up. "NO" gives "EUR" and so
// counts as European; "US" gives "XXX", which is not in the list. The match is exact, so a
// lower-case "de" also gives "XXX".
std::string GDPRController::RegionCurrency(std::string_view region) {
    // The euro area and the EEA states outside the union read as "EUR".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kRegions = {{
        {"AT", "EUR"}, {"BE", "EUR"}, {"CY", "EUR"}, {"DE", "EUR"}, {"EE", "EUR"}, {"ES", "EUR"},
        {"FI", "EUR"}, {"FR", "EUR"}, {"GR", "EUR"}, {"IE", "EUR"}, {"IT", "EUR"}, {"LT", "EUR"},
        {"LU", "EUR"}, {"LV", "EUR"}, {"MT", "EUR"}, {"NL", "EUR"}, {"PT", "EUR"}, {"SI", "EUR"},
        {"SK", "EUR"}, {"HR", "HRK"}, {"BG", "BGN"}, {"CZ", "CZK"}, {"DK", "DKK"}, {"HU", "HUF"},
        {"PL", "PLN"}, {"RO", "RON"}, {"SE", "SEK"}, {"GB", "GBP"}, {"IS", "EUR"}, {"LI", "EUR"},
        {"NO", "EUR"},
    }};
    for (const auto& [code, currency] : kRegions) {
        if (code == region)
            return std::string(currency);
    }
    return "XXX";
}

// --- Erasure ---

bool GDPRController::IsDeleteRequestInProcess() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !settings->HasKey(kEraseEndKey))
        return false;
    const std::optional<sys_seconds> erasure =
        UnixTimeStampToDateTime(settings->GetString(kEraseEndKey, ""));
    const sys_seconds now =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // An unreadable time is no pending request: it is wiped like a passed one, as only
    // SetDeleteReqTime writes the key.
    if (erasure && *erasure > now)
        return true;
    DeleteAllPrefeerenceAndXml();
    // During Awake nothing has been loaded yet, so only a later wipe needs the restart.
    if (woke_)
        Port<ConsentPort>().RestartAsNewPlayer();
    return false;
}

// The text must be whole Unix seconds, as GetDataErasureTimestampServer produces. Anything else is
// stored as it is and makes the next IsDeleteRequestInProcess wipe at once.
void GDPRController::SetDeleteReqTime(std::string_view dateAndTime) {
    if (engine::SettingsStore* settings = Settings()) {
        settings->SetString(kEraseEndKey, dateAndTime);
        settings->SetInt(kDeleteStatusKey, 1);
    }
    UserGDPR_Data().DeleteReqStatus = true;
    UserGDPR_Data().DeleteReqTime = std::string(dateAndTime);
}

// The presence of this key is what makes a request pending, so removing it is enough to stop the
// wipe.
void GDPRController::CancelDataDeleteReq() {
    if (engine::SettingsStore* settings = Settings())
        settings->DeleteKey(kEraseEndKey);
}

void GDPRController::DeleteAllPrefeerenceAndXml() {
    if (engine::SettingsStore* settings = Settings())
        WipePlayerData(XMLParser::DataFolder(), *settings);
}

// Repeating this is harmless, which lets FinishInterruptedWipe simply run it again from the start.
// With an empty folder path only the settings are cleared.
void GDPRController::WipePlayerData(const std::filesystem::path& dataFolder,
                                    engine::SettingsStore& settings) {
    // The mark is durable before the first file goes, so a crash from here on is finished at
    // the next wake.
    settings.SetInt(kWipeInProgressKey, 1);
    settings.Save();
    if (!dataFolder.empty()) {
        const auto folders = engine::FileSystem::ListFolders(dataFolder);
        for (const std::filesystem::path& folder : folders.value) {
            // Files and folders that the engine owns are kept; results of single deletions are
            // ignored, so one failure does not stop the rest.
            if (!engine::Paths::IsEngineOwned(folder))
                (void)engine::FileSystem::DeleteFolder(folder);
        }
        const auto files = engine::FileSystem::ListFiles(dataFolder);
        for (const std::filesystem::path& file : files.value) {
            if (!engine::Paths::IsEngineOwned(file))
                (void)engine::FileSystem::DeleteFile(file);
        }
    }
    // One transaction: every key goes (the mark with them) and the logout flag is stored.
    settings.DeleteAll();
    // Stored after DeleteAll, which would remove it. CheckFacebookLogoutStatus acts on it later,
    // since the social login is not part of the data deleted here.
    settings.SetInt(kLogoutKey, 1);
    settings.Save();
}

// The mark exists only between the start and the end of a wipe, so finding it means that the last
// one did not finish.
bool GDPRController::FinishInterruptedWipe(const std::filesystem::path& dataFolder,
                                           engine::SettingsStore& settings) {
    if (!settings.HasKey(kWipeInProgressKey))
        return false;
    WipePlayerData(dataFolder, settings);
    return true;
}

// Carries out the logout that a wipe asked for. While nobody is logged in the flag stays 1, so the
// request waits for a later login notice.
void GDPRController::CheckFacebookLogoutStatus() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || settings->GetInt(kLogoutKey, 0) != 1)
        return;
    ServicesIdentityPort& identity = Port<ServicesIdentityPort>();
    if (!identity.IsSocialLoggedIn())
        return;
    // Cleared before the logout: if that raises OnLoginResponse, this method is entered again and
    // must find nothing left to do.
    settings->SetInt(kLogoutKey, 0);
    identity.SocialLogout();
}

// --- Times ---

std::string GDPRController::GetCurrentTime() {
    return Seconds(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

std::string GDPRController::GetCurrentTimestampServer(sys_seconds dateTime) {
    return Seconds(dateTime);
}

// The time is 23:59 UTC on the seventh day after the given date, whatever the hour: 10 March 15:30
// gives 17 March 23:59:00. Development builds use five minutes, so the erasure can be tried out.
std::string GDPRController::GetDataErasureTimestampServer(sys_seconds dateTime) {
    using namespace std::chrono;
    if (Constants::isDevelopmentBuild())
        return Seconds(dateTime + minutes(5));
    const sys_days date = floor<days>(dateTime);
    return Seconds(date + days(7) + hours(23) + minutes(59));
}

std::optional<sys_seconds> GDPRController::UnixTimeStampToDateTime(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be one number: "12x", "NULL", an empty text and a value too large for
    // 64 bits all give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return sys_seconds(std::chrono::seconds(value));
}

// Accepts two layouts and tells them apart by the character after the first number. "2024-03-09
// 00:05:00" and "3/9/2024 12:05:00 AM" give the same time.
std::optional<sys_seconds> GDPRController::ParseServerDate(std::string_view text) {
    // A line break at the end would otherwise fail the comparisons with the end of the text and
    // with "AM" or "PM".
    text = Trimmed(text);
    int a = 0, b = 0, c = 0, hour = 0, minute = 0, second = 0;
    std::string_view rest = text;
    if (!Number(rest, a, 4))
        return std::nullopt;
    if (!rest.empty() && rest.front() == '-') {
        // yyyy-MM-dd HH:mm:ss
        if (!Expect(rest, '-') || !Number(rest, b, 2) || !Expect(rest, '-') ||
            !Number(rest, c, 2) || !Expect(rest, ' ') || !Number(rest, hour, 2) ||
            !Expect(rest, ':') || !Number(rest, minute, 2) || !Expect(rest, ':') ||
            !Number(rest, second, 2) || !rest.empty())
            return std::nullopt;
        return Compose(a, b, c, hour, minute, second);
    }
    // M/d/yyyy h:mm:ss AM|PM
    if (!Expect(rest, '/') || !Number(rest, b, 2) || !Expect(rest, '/') || !Number(rest, c, 4) ||
        !Expect(rest, ' ') || !Number(rest, hour, 2) || !Expect(rest, ':') ||
        !Number(rest, minute, 2) || !Expect(rest, ':') || !Number(rest, second, 2) ||
        !Expect(rest, ' '))
        return std::nullopt;
    if (hour < 1 || hour > 12)
        return std::nullopt;
    // On the 12-hour clock 12 AM is hour 0 and 12 PM stays 12; otherwise PM adds 12, so 1 PM
    // becomes 13.
    if (rest == "AM")
        hour = hour == 12 ? 0 : hour;
    else if (rest == "PM")
        hour = hour == 12 ? 12 : hour + 12;
    else
        return std::nullopt;
    // Here the month came first, so the year is in c, the month in a and the day in b.
    return Compose(c, a, b, hour, minute, second);
}

void GDPRController::RequestServerDate(
    std::function<void(std::optional<std::chrono::sys_seconds>)> answer) {
    engine::SettingsStore* settings = Settings();
    platform::WebRequest* web = platform::WebRequest::Current();
    const std::string address =
        settings != nullptr ? settings->GetString(kServerDateAddressKey, "") : std::string();
    // rfind with position 0 tests only the start of the text. An unset address is empty and fails
    // both tests.
    const bool secure = address.rfind("https://", 0) == 0 || IsLoopbackAddress(address);
    if (web == nullptr || !secure) {
        // Here the callback runs before this method returns; in the other case it runs when the
        // request ends.
        answer(std::nullopt);
        return;
    }
    StartCoroutine(AwaitServerDate(
        web->Get(address, kServerDateTimeoutSeconds, kServerDateMaxBytes), std::move(answer)));
}

// --- The scrambled id ---

std::string GDPRController::ScrambleUniqueId(std::string_view uid, std::string_view tail) {
    if (uid.empty())
        return {};
    const std::size_t colon = uid.find(':');
    if (colon == std::string_view::npos)
        return std::string(uid);
    const std::string_view region = uid.substr(0, colon);
    std::string joined;
    for (const char c : uid.substr(colon + 1)) {
        if (c != ':')
            joined += c;
    }
    std::string text(joined.rbegin(), joined.rend());
    text += '-';
    text += tail.substr(0, region == "us-west-2" ? 5 : 4);
    for (char& c : text) {
        const std::size_t at = kScrambleAlphabet.find(c);
        // Characters outside the alphabet stay as they are; the remainder turns its last character
        // into its first.
        if (at != std::string_view::npos)
            c = kScrambleAlphabet[(at + 1) % kScrambleAlphabet.size()];
    }
    return text;
}

std::string GDPRController::GetEncryptedUniqueId(std::string_view uid) {
    if (uid.empty() || uid.find(':') == std::string_view::npos)
        return std::string(uid);
    engine::SettingsStore* settings = Settings();
    std::string tail = settings != nullptr ? settings->GetString(kScrambleTailKey, "NA") : "NA";
    // The tail is picked once and stored, so the same id scrambles to the same text on later
    // calls. Five characters are the most that ScrambleUniqueId takes, so a shorter stored tail is
    // replaced.
    if (tail == "NA" || tail.size() < 5) {
        std::random_device device;
        std::uniform_int_distribution<std::size_t> pick(0, kScrambleAlphabet.size() - 1);
        tail.clear();
        for (int i = 0; i < 5; ++i)
            tail += kScrambleAlphabet[pick(device)];
        if (settings != nullptr)
            settings->SetString(kScrambleTailKey, tail);
    }
    return ScrambleUniqueId(uid, tail);
}

}  // namespace spotdiff
