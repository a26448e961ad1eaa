/*
 * Drives GDPRController, which keeps the player's consent record, works out when their data is to
 * be erased and carries the erasure out. The settings store is the shared state: tests seed its
 * keys, wake a controller that reads them, then compare the record in memory with what was written
 * back. Seeding comes first because the wake itself settles the consent flow, the EU flag and any
 * erasure that has fallen due. Test doubles and a loopback server take the place of the social
 * login, device region, game restart and date server.
 */
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/Paths.h"
#include "engine/SqliteSettings.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "platform/DeviceRegion.h"
#include "platform/WebRequest.h"
#include "profile/XMLParser.h"
#include "services/ConsentPort.h"
#include "services/FacebookManager.h"
#include "services/GDPRController.h"
#include "services/ServicesIdentityPort.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingSocialLogin.h"
#include "support/TempFolder.h"

using namespace spotdiff;

using engine::GameObject;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

namespace {

// Works in UTC: the calendar day becomes a day count and the clock time is added, so no time zone
// enters. At(2024, 3, 5, 14, 30) is 1709649000 seconds after the epoch.
sys_seconds At(int y, unsigned m, unsigned d, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    return sys_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute) + seconds(second);
}

std::string UnixText(sys_seconds time) {
    return std::to_string(time.time_since_epoch().count());
}

// Rounds down to a whole second, so a date stored as Now() + 2 s is between one and two seconds
// ahead when it is written.
sys_seconds Now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// A controller over a data folder of its own, with the player's usual files.
class GDPRControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = UniqueTempFolder("gdpr");
        data = root / "data";
        // The data folder is set through static calls and outlives one test, so the earlier value
        // is kept for TearDown to put back.
        previousData = XMLParser::DataFolder();
        XMLParser::SetFolders(data, {});
        std::filesystem::create_directories(data / "engine");
    }
    void TearDown() override {
        // The world goes first, while the temporary folder is still in place, so nothing that runs
        // as its objects are destroyed can touch the restored data folder.
        world.reset();
        XMLParser::SetFolders(previousData, {});
        std::filesystem::remove_all(root);
    }

    void WritePlayerFiles() {
        ASSERT_TRUE(engine::FileSystem::WriteText(data / "UserData.xml", "<record/>").Ok());
        ASSERT_TRUE(engine::FileSystem::WriteText(data / "AchievementData.xml", "<a/>").Ok());
        ASSERT_TRUE(engine::FileSystem::CreateFolder(data / "Images" / "12").Ok());
        ASSERT_TRUE(engine::FileSystem::WriteText(data / "Images" / "12" / "p.png", "png").Ok());
        ASSERT_TRUE(engine::FileSystem::WriteText(data / "engine" / "keep.bin", "k").Ok());
    }

    // Tests read results straight after this call without an engine step, so they rely on the wake
    // work being done inside AddComponent. Settings and ports that should affect the wake must be
    // in place before it.
    GDPRController* Wake() {
        return GameObject::Create("GDPRController")->AddComponent<GDPRController>();
    }

    std::filesystem::path root, data, previousData;
    engine::Engine engine;
    std::unique_ptr<engine::ObjectWorld> world = std::make_unique<engine::ObjectWorld>(engine);
    engine::SettingsStore& settings = engine.Settings();
};

TEST_F(GDPRControllerTest, AFirstStartStoresTheNewFlowAndKeepsTheDefaults) {
    GDPRController* controller = Wake();
    EXPECT_EQ(GDPRController::Existing(), controller);
    EXPECT_EQ(settings.GetInt("GDPRPopupNewFlow", 0), 1);
    const GDPRController::GDPR_Data& record = GDPRController::UserGDPR_Data();
    EXPECT_FALSE(record.ConsentReceived);
    EXPECT_TRUE(record.ads_personalized_status) << "personalised adverts allowed by default";
    EXPECT_FALSE(record.GDPR_user);
    EXPECT_FALSE(record.DeleteReqStatus);
    EXPECT_EQ(record.DeleteReqTime, "NULL");
    EXPECT_EQ(record.ConsentTimeStamp, "NULL");
    EXPECT_EQ(controller->lstEuropeCountryCode.size(), 10u);
}

TEST_F(GDPRControllerTest, AnEarlierFlowPlayerSeesTheConsentWindowOnceMore) {
    // GDPRPopup without a flow number marks a player of the earlier flow. The wake removes the
    // key, so consent is asked for again, and stores 2 where a first start stores 1.
    settings.SetInt("GDPRPopup", 1);
    GDPRController* controller = Wake();
    EXPECT_FALSE(settings.HasKey("GDPRPopup"));
    EXPECT_EQ(settings.GetInt("GDPRPopupNewFlow", 0), 2);
    // Consent given again; a later start changes nothing further.
    settings.SetInt("GDPRPopup", 1);
    // Loads the settings again as a later start would. The stored 2 keeps the migration from
    // running twice, which would remove the consent just given.
    controller->GetGDPR_Data();
    EXPECT_EQ(settings.GetInt("GDPRPopup", 0), 1);
    EXPECT_EQ(settings.GetInt("GDPRPopupNewFlow", 0), 2);
}

TEST_F(GDPRControllerTest, BooleansAreTrueOnlyForAStoredOneAndTheRecordRoundTrips) {
    // A stored 2 reads as false although this field defaults to true, so the default covers a
    // missing key and not an odd value.
    settings.SetInt("ads_personalized_status", 2);
    settings.SetInt("ConsentReceived", 1);
    settings.SetString("ads_personalized_timeStamp", "1700000000");
    GDPRController* controller = Wake();
    GDPRController::GDPR_Data& record = GDPRController::UserGDPR_Data();
    EXPECT_FALSE(record.ads_personalized_status);
    EXPECT_TRUE(record.ConsentReceived);
    EXPECT_EQ(record.ads_personalized_timeStamp, "1700000000");

    record.ads_personalized_status = true;
    record.DeleteReqCurretTimeStamp = "1700000100";
    controller->SetGDPR_Data();
    EXPECT_EQ(settings.GetInt("ads_personalized_status", 0), 1);
    EXPECT_EQ(settings.GetString("DeleteReqCurrentTimeStamp", ""), "1700000100");
    EXPECT_FALSE(settings.HasKey("DataEraseEndDate")) << "erasure fields are not saved here";
}

// One controller takes the codes in turn, so the flag has to fall back to false at USD after three
// EU codes. The match is on exact text: lower-case eur fails.
TEST_F(GDPRControllerTest, CountryCodesOfTheEuListMarkAnEuUser) {
    GDPRController* controller = Wake();
    for (const auto& [code, eu] : std::vector<std::pair<const char*, bool>>{{"EUR", true},
                                                                            {"GBP", true},
                                                                            {"SEK", true},
                                                                            {"USD", false},
                                                                            {"eur", false},
                                                                            {"", false}}) {
        SCOPED_TRACE(code);
        controller->checkCountry(code);
        EXPECT_EQ(controller->isEuropeCountry, eu);
        EXPECT_EQ(GDPRController::UserGDPR_Data().GDPR_user, eu);
        EXPECT_EQ(settings.GetInt("GDPR_user", -1), eu ? 1 : 0);
    }
}

// The server's time of day is dropped and 23:59 is set on the seventh day. From 00:00:01 the wait
// is nearly eight days, from 23:59:59 it is seven days less 59 seconds. The February rows check
// the calendar: 25 + 7 = 32, which is 4 March after 28 days and 3 March after 29.
TEST_F(GDPRControllerTest, ErasureTimeIsTheServerDatePlusSevenDaysAt2359Utc) {
    struct Case {
        const char* name;
        sys_seconds server;
        sys_seconds erasure;
    };
    for (const Case& c : {
             Case{"early morning", At(2024, 3, 5, 0, 0, 1), At(2024, 3, 12, 23, 59)},
             Case{"late evening", At(2024, 3, 5, 23, 59, 59), At(2024, 3, 12, 23, 59)},
             Case{"year end", At(2024, 12, 31, 10), At(2025, 1, 7, 23, 59)},
             Case{"month end", At(2023, 1, 28, 12), At(2023, 2, 4, 23, 59)},
             Case{"February, common year", At(2023, 2, 25, 9), At(2023, 3, 4, 23, 59)},
             Case{"February, leap year", At(2024, 2, 25, 9), At(2024, 3, 3, 23, 59)},
             Case{"Christmas", At(2025, 12, 25, 18), At(2026, 1, 1, 23, 59)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GDPRController::GetDataErasureTimestampServer(c.server), UnixText(c.erasure));
    }
    EXPECT_EQ(GDPRController::GetDataErasureTimestampServer(At(2024, 3, 5, 14, 30)), "1710287940");
    // A development build waits five minutes, so 14:30 gives 14:35. The flag is shared beyond this
    // test and is set back below; EXPECT, unlike ASSERT, still reaches that line after a mismatch.
    Constants::isDevelopmentBuild() = true;
    EXPECT_EQ(GDPRController::GetDataErasureTimestampServer(At(2024, 3, 5, 14, 30)),
              UnixText(At(2024, 3, 5, 14, 35)));
    Constants::isDevelopmentBuild() = false;
}

TEST_F(GDPRControllerTest, ServerDatesReadInBothFormsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<sys_seconds> date;
    };
    // Surrounding spaces and line ends are dropped. With AM and PM, 12 AM is hour 0, 12 PM stays
    // 12, and 13 is refused. 2/30 has the right form but is no calendar day; 3/5/1970 is a real
    // day and is refused all the same.
    for (const Case& c : {
             Case{"3/5/2024 2:30:00 PM", At(2024, 3, 5, 14, 30)},
             Case{"  12/31/2024 12:00:01 AM\r\n", At(2024, 12, 31, 0, 0, 1)},
             Case{"1/1/2025 12:59:59 PM", At(2025, 1, 1, 12, 59, 59)},
             Case{"2024-03-05 23:59:00", At(2024, 3, 5, 23, 59)},
             Case{"2/30/2024 1:00:00 PM", std::nullopt},
             Case{"3/5/2024 13:00:00 PM", std::nullopt},
             Case{"3/5/1970 1:00:00 PM", std::nullopt},
             Case{"2024-03-05T23:59:00Z", std::nullopt},
             Case{"<html>error</html>", std::nullopt},
             Case{"", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GDPRController::ParseServerDate(c.text), c.date);
    }
}

TEST_F(GDPRControllerTest, ServerDateComesFromTheLoopbackAnswerAtTheStoredAddress) {
    GDPRController* controller = Wake();
    platform::CurlWebRequest web;
    LoopbackHttpServer server;
    server.Add("/date", {200, " 3/5/2024 10:15:00 AM\n"});
    server.Add("/junk", {200, "not a date"});
    // The body is a valid date on purpose: with status 404 it has to be ignored, so a readable
    // text alone is not enough.
    server.Add("/missing", {404, "3/5/2024 10:15:00 AM"});
    struct Case {
        const char* name;
        std::string address;
        std::optional<sys_seconds> date;
        int hits;
    };
    for (const Case& c : {
             Case{"a date", server.Url("/date"), At(2024, 3, 5, 10, 15), 1},
             Case{"not a date", server.Url("/junk"), std::nullopt, 1},
             Case{"an error status", server.Url("/missing"), std::nullopt, 1},
             Case{"no address", "", std::nullopt, 0},
             Case{"plain http elsewhere", "http://example.invalid/date", std::nullopt, 0},
         }) {
        SCOPED_TRACE(c.name);
        settings.SetString(GDPRController::kServerDateAddressKey, c.address);
        // Needed beside the date, because an empty date is both the starting value and the answer
        // for a failure.
        bool answered = false;
        std::optional<sys_seconds> date;
        controller->RequestServerDate([&](std::optional<sys_seconds> d) {
            answered = true;
            date = d;
        });
        // The request needs engine steps as well as real time. 600 rounds with a 5 ms sleep allow
        // at least three real seconds, while the engine is advanced by 9.6.
        for (int frame = 0; frame < 600 && !answered; ++frame) {
            engine.Step(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(date, c.date);
    }
    EXPECT_EQ(server.Hits("/date"), 1);
}

TEST_F(GDPRControllerTest, APendingErasureWaitsAndAPassedOneWipesAtWake) {
    // The erasure time is taken from the clock as each case starts, just before its wake, so
    // a slow start of an earlier case never turns "ahead" into "past".
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> fromNow;  // none: the stored text below
        const char* text;
        bool pending;
    };
    for (const Case& c : {Case{"one minute ahead", std::chrono::seconds(60), "", true},
                          Case{"two seconds ahead", std::chrono::seconds(2), "", true},
                          Case{"one second past", std::chrono::seconds(-1), "", false},
                          Case{"unreadable", std::nullopt, "soon", false}}) {
        SCOPED_TRACE(c.name);
        WritePlayerFiles();
        // Text that is no number counts as a passed date, so the wipe goes ahead and the request
        // does not stay pending.
        settings.SetString("DataEraseEndDate", c.fromNow ? UnixText(Now() + *c.fromNow) : c.text);
        settings.SetInt("GDPRPopup", 1);
        settings.SetInt("fbase_levelend", 9);
        GDPRController* controller = Wake();
        if (c.pending) {
            EXPECT_TRUE(controller->IsDeleteRequestInProcess());
            EXPECT_TRUE(engine::FileSystem::FileExists(data / "UserData.xml"));
            EXPECT_EQ(settings.GetInt("fbase_levelend", 0), 9);
            EXPECT_FALSE(settings.HasKey("IsRequiredToLogoutFB"));
        } else {
            EXPECT_EQ(FilesUnder(data), std::vector<std::string>{"engine/keep.bin"})
                << "every file and folder goes but the engine's own";
            EXPECT_FALSE(settings.HasKey("DataEraseEndDate"));
            EXPECT_FALSE(settings.HasKey("GDPRPopup"));
            EXPECT_FALSE(settings.HasKey("fbase_levelend"));
            EXPECT_FALSE(settings.HasKey(GDPRController::kWipeInProgressKey));
            // This flag has to outlast the clearing of the settings, as it carries the logout
            // still owed. It stays 1 because this test installs no social login.
            EXPECT_EQ(settings.GetInt("IsRequiredToLogoutFB", 0), 1);
            // GDPRPopup was set with no flow number, which would give 2; the 1 shows that the flow
            // was settled from the cleared settings.
            EXPECT_EQ(settings.GetInt("GDPRPopupNewFlow", 0), 1) << "a new player's flow";
            EXPECT_FALSE(controller->IsDeleteRequestInProcess());
        }
        engine::Object::Destroy(controller->gameObject());
        engine.Step(0.016);
        settings.DeleteAll();
    }
}

TEST_F(GDPRControllerTest, CancellingKeepsTheStoredStatus) {
    GDPRController* controller = Wake();
    controller->SetDeleteReqTime("1710287940");
    EXPECT_EQ(settings.GetString("DataEraseEndDate", ""), "1710287940");
    EXPECT_EQ(settings.GetInt("DeleteReqStatus", 0), 1);
    EXPECT_TRUE(GDPRController::UserGDPR_Data().DeleteReqStatus);
    controller->CancelDataDeleteReq();
    EXPECT_FALSE(settings.HasKey("DataEraseEndDate"));
    // Whether a request is pending follows from the stored date, not from this status: the date is
    // gone, the status is still 1, and the request is no longer in process.
    EXPECT_EQ(settings.GetInt("DeleteReqStatus", 0), 1);
    EXPECT_FALSE(controller->IsDeleteRequestInProcess());
}

// Goes on reporting a logged-in player after a logout, so a second check would log out again
// unless the controller has noted that it is done.
class LoggedIn : public ServicesIdentityPort {
  public:
    bool loggedIn = true;
    int logouts = 0;
    bool IsSocialLoggedIn() const override { return loggedIn; }
    void SocialLogout() override { ++logouts; }
};

TEST_F(GDPRControllerTest, AfterAWipeTheSocialLoginIsLoggedOutOnce) {
    auto social = std::make_shared<LoggedIn>();
    InstallPort<ServicesIdentityPort>(social);
    settings.SetString("DataEraseEndDate", UnixText(Now() - std::chrono::hours(1)));
    GDPRController* controller = Wake();
    EXPECT_EQ(social->logouts, 1);
    // The stored 0 is that note. The fallback of -1 tells it from a missing key.
    EXPECT_EQ(settings.GetInt("IsRequiredToLogoutFB", -1), 0);
    controller->CheckFacebookLogoutStatus();
    EXPECT_EQ(social->logouts, 1);
}

TEST_F(GDPRControllerTest, TheScrambledIdIsStableAndItsTailFollowsTheRegion) {
    // The scramble by hand: "ab12" reversed, "-", the tail, each shifted one place on.
    EXPECT_EQ(GDPRController::ScrambleUniqueId("eu-west-1:ab12", "qqqqq"), "cy4s-7777");
    // The part before the first colon is the region and sets the tail length: four characters for
    // eu-west-1, five for us-west-2. A later colon adds nothing, so ab:12 gives the same head as
    // ab12.
    EXPECT_EQ(GDPRController::ScrambleUniqueId("us-west-2:ab:12", "qqqqq"), "cy4s-77777");
    // In the shift order 6 is last and q is first, so 6 becomes q, while q becomes 7 above. The
    // dash is not shifted.
    EXPECT_EQ(GDPRController::ScrambleUniqueId("us-west-2:6", "66666"), "q-qqqqq")
        << "the last character wraps to the first";

    const std::filesystem::path file = root / "settings.db";
    // Each call acts as one run of the game, with its own engine, world and controller; the
    // settings file is what links the runs. Save writes the tail out while the engine still
    // exists, ready for the next run.
    const auto shown = [&file](const std::string& uid) {
        engine::Engine run;
        run.SetSettings(std::make_unique<engine::SqliteSettings>(file));
        engine::ObjectWorld runWorld{run};
        auto* controller = GameObject::Create("GDPRController")->AddComponent<GDPRController>();
        std::string text = controller->GetEncryptedUniqueId(uid);
        run.Settings().Save();
        return text;
    };
    const std::string uid = "us-west-2:0d3c-77aa";
    const std::string first = shown(uid);
    EXPECT_EQ(first, shown(uid)) << "the tail is kept across restarts";
    // "aa77-c3d0" shifted, "-", then the tail.
    EXPECT_EQ(first.size(), 10u + 5u);
    // Searched from the end, because the shifted id keeps a dash of its own at index 4.
    EXPECT_EQ(first.rfind('-'), 9u);
    EXPECT_EQ(shown("eu-central-1:0d3c-77aa").size(), 10u + 4u);
    EXPECT_EQ(shown("no-colon-id"), "no-colon-id");
    EXPECT_EQ(shown(""), "");
}

// The social login for real: the client keeps a login from an earlier launch, and the
// controller logs it out at wake or at the first login response after the wipe, once.
TEST_F(GDPRControllerTest, AWipesLogoutReachesTheSocialClientAtWakeOrAtItsLoginResponse) {
    struct Case {
        const char* name;
        bool clientStartedBeforeWake;
    };
    for (const Case& c : {Case{"client started before the wake", true},
                          Case{"client starts after the wake", false}}) {
        SCOPED_TRACE(c.name);
        // Puts the store in the state a wipe leaves behind, so the logout is tested without
        // running one.
        settings.SetInt("IsRequiredToLogoutFB", 1);
        platform::RecordingSocialLogin client;
        client.loggedIn = true;
        GameObject* social = GameObject::Create("FacebookManager");
        auto* manager = social->AddComponent<FacebookManager>();
        if (c.clientStartedBeforeWake)
            manager->InitFacebook();
        GameObject* holder = GameObject::Create("GDPRController");
        holder->AddComponent<GDPRController>();
        // A client that has not started cannot be logged out yet, so the wake leaves the logout
        // owed until the login response below.
        EXPECT_EQ(client.Logouts(), c.clientStartedBeforeWake ? 1 : 0);
        if (!c.clientStartedBeforeWake) {
            manager->InitFacebook();
            FacebookManager::OnLoginResponse.Raise(true);
        }
        EXPECT_EQ(client.Logouts(), 1);
        EXPECT_FALSE(manager->IsUserLoggedIn());
        EXPECT_EQ(settings.GetInt("IsRequiredToLogoutFB", -1), 0);
        FacebookManager::OnLoginResponse.Raise(false);
        EXPECT_EQ(client.Logouts(), 1) << "once";
        // The login event is static and shared by both cases. Destroying the objects and stepping
        // removes this case's listeners before the next case raises it, and before the client
        // leaves scope.
        engine::Object::Destroy(holder);
        engine::Object::Destroy(social);
        engine.Step(0.016);
    }
}

// Counts the request and restarts nothing, so the controller stays alive to be checked afterwards.
class RestartRecorder : public ConsentPort {
  public:
    void RestartAsNewPlayer() override { ++restarts; }
    int restarts = 0;
};

TEST_F(GDPRControllerTest, AWipeDuringARunRestartsTheGameAndOneAtWakeDoesNot) {
    auto restart = std::make_shared<RestartRecorder>();
    InstallPort<ConsentPort>(restart);
    settings.SetString("DataEraseEndDate", UnixText(Now() - std::chrono::hours(1)));
    GDPRController* controller = Wake();
    EXPECT_FALSE(settings.HasKey("DataEraseEndDate"));
    EXPECT_EQ(restart->restarts, 0) << "at wake nothing has read the player's data yet";

    settings.SetString("DataEraseEndDate", UnixText(Now() + std::chrono::hours(1)));
    EXPECT_TRUE(controller->IsDeleteRequestInProcess());
    EXPECT_EQ(restart->restarts, 0);
    settings.SetString("DataEraseEndDate", UnixText(Now() - std::chrono::seconds(1)));
    // Asking is more than a query: once the stored date has passed, this call wipes the data,
    // requests the restart and answers false.
    EXPECT_FALSE(controller->IsDeleteRequestInProcess());
    EXPECT_EQ(restart->restarts, 1) << "the running game starts over as a new player";
    EXPECT_EQ(settings.GetInt("IsRequiredToLogoutFB", 0), 1);
}

class FixedRegion : public platform::DeviceRegion {
  public:
    explicit FixedRegion(std::string region) : region_(std::move(region)) {}
    std::string Region() const override { return region_; }

  private:
    std::string region_;
};

TEST_F(GDPRControllerTest, TheDevicesRegionDecidesTheEuFlagAtWake) {
    struct Case {
        const char* locale;
        std::string region;
        std::string currency;
        std::optional<bool> eu;  // nullopt: the stored flag stays
    };
    // Encoding and modifier suffixes are cut, and the script part of zh-Hant-TW is passed over to
    // reach TW. A language alone, such as en, names no region. Norway is given EUR and so counts
    // as EU.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "DE", "EUR", true}, {"fr-FR", "FR", "EUR", true},
        {"en_GB@euro", "GB", "GBP", true},  {"pl_PL", "PL", "PLN", true},
        {"sv_SE.UTF-8", "SE", "SEK", true}, {"nb_NO.UTF-8", "NO", "EUR", true},
        {"zh-Hant-TW", "TW", "XXX", false}, {"en_US.UTF-8", "US", "XXX", false},
        {"C.UTF-8", "", "", std::nullopt},  {"en", "", "", std::nullopt},
        {"", "", "", std::nullopt},         {"POSIX", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(platform::DeviceRegion::FromLocale(c.locale), c.region);
        if (!c.region.empty()) {
            EXPECT_EQ(GDPRController::RegionCurrency(c.region), c.currency);
        }
        // Both stored values are tried to tell overwriting from keeping: for TW a stored 1 has to
        // become 0, for en it has to stay 1.
        for (const bool stored : {false, true}) {
            settings.SetInt("GDPR_user", stored ? 1 : 0);
            const FixedRegion device(c.region);
            GameObject* holder = GameObject::Create("GDPRController");
            holder->AddComponent<GDPRController>();
            const bool expected = c.eu.value_or(stored);
            EXPECT_EQ(GDPRController::UserGDPR_Data().GDPR_user, expected);
            EXPECT_EQ(settings.GetInt("GDPR_user", -1), expected ? 1 : 0);
            engine::Object::Destroy(holder);
            engine.Step(0.016);
        }
    }
}

}  // namespace
