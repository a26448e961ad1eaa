#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Notice.h"
#include "engine/Picture.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/GameDataType.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "profile/ActivityCounters.h"
#include "profile/AdPlacement.h"
#include "profile/AnalyticsPort.h"
#include "profile/CloudPort.h"
#include "profile/CoinType.h"
#include "profile/CompleteChapters.h"
#include "profile/DuelRecords.h"
#include "profile/GameModes.h"
#include "profile/HintType.h"
#include "profile/LeagueTable.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"
#include "profile/ListShuffle.h"
#include "profile/Origin.h"
#include "profile/OtherPlayerData.h"
#include "profile/ProfileBalances.h"
#include "profile/SendQJVImageData.h"
#include "profile/UserProfileData.h"
#include "profile/UserProperty.h"

namespace engine {
class SettingsStore;
}

namespace spotdiff {

// The single profile controller of the scene: readers of the level choice's game type and mode
// that windows and the back rule use, the player record and its balances, the level index, the
// customise catalogue with the found-mark defaults, the duel working records, the activity counters
// and a number of working values that level play, the result windows and the duel share.
//
// It is placed in the main scene and never created on demand: Instance() finds it among the
// active objects the first time and keeps it until it is destroyed, after which the next call
// looks again.
//
// Start-up (Start, before the controller's first frame, so the scene has set its values) loads
// the player record from the data folder that XMLParser::SetFolders named, or creates a new
// one, writes the found-mark launch defaults, and raises the balance notice for both balances
// so that labels shown before the record existed catch up. Without a data folder there is no
// record (every record operation then does nothing). The customise catalogue is the scene's;
// when the scene gave none, the packaged catalogue of the resource folder is read. Each
// activation (OnEnable, which also runs before Start) refills the computer-opponent names and
// resets the per-run values. Pictures are held as resource paths and loaded by whoever draws
// them. Main loop only.
class UserProfile : public engine::Behaviour, public CurrentInstance<UserProfile> {
  public:
    // The controller, or null while the scene holds no active one.
    static UserProfile* Instance();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

    // Every balance change: the kind and the new total. Listeners join when they become active
    // and leave when hidden.
    static inline engine::Notice<GameDataType, int> OnGameDataUpdatedEvent;

    // How often the home screen shows its achievement help at most.
    static constexpr int AchHelpDisplayMaxCount = 2;

    // The store's id of this app, which names its store page.
    static constexpr std::string_view kPackageId = "com.quillmoor.spotdiff";
    // Stored settings of the controller.
    static constexpr std::string_view kCustomiseSetupKey = "CustomiseSetup";
    static constexpr std::string_view kCurrentVersionKey = "CurrentVersion";
    static constexpr std::string_view kRateUsDoneKey = "RateUsDone";
    static constexpr std::string_view kDoShowRateUsKey = "DoShowRateUs";
    static constexpr std::string_view kFeedBackGivenKey = "FeedBackGiven";
    // Selection state of the customise shop: prefix + item id, "1" selected, "0" owned only.
    static constexpr std::string_view kStatusShapePrefix = "statusShape";
    static constexpr std::string_view kStatusColorPrefix = "statusColor";
    static constexpr std::string_view kStatusAvatarPrefix = "statusAvatar";
    // --- Fields, in the order the scene data lists them. ---

    // The player record; null until it has been loaded or created.
    std::unique_ptr<UserProfileData> _UserProfileData;
    // The customise catalogue (scene).
    CustomiseData_Scriptable customiseData;
    // Where the coin or customise shop was opened from.
    Origin origin = Origin::none;
    // The customise shop changed the found-mark look.
    bool isCustomizationDone = false;
    bool IsGdprDone = true;
    // The main drawing root (scene), for windows that parent objects to it.
    engine::Ref<engine::GameObject> MainCanvas;
    // Sent with the cloud record and the support form; "Google" from start-up on.
    std::string PlatForm;
    std::string AppVersion = "1.0.0.0";
    // The app's store page, set at start-up.
    std::string RateUsURL;
    // Pictures, as resource paths (scene). The two player pictures start as the default one.
    std::string playerDisplayImage;
    std::string playerAvatarImage;
    std::string defaultPhoto;
    std::string OtherPlayerDefaultImage;
    std::string OtherPlayerDP;
    // The duel rank before the latest won or lost duel (the record sets it), for the result
    // screen's rank change.
    int PreUserRank = 0;
    // Seconds; read by the level-author test tool.
    float TotalModeTime = 90.0f;
    // A hint is running in the level, and the time it has left.
    bool isHintDone = false;
    float remainingHintTime = 0.0f;
    // Level picture names of the packaged-resource content mode; nothing fills it.
    std::vector<std::string> lstImages;
    // Default found-mark colours; level play reads the last two, and the opponent's pair tints
    // its rings. The scene may set the opponent's pair (keys "defaultOpponentOuterSpotColor"
    // and "defaultOpponentInnerSpotColor").
    engine::Color defaultPlayerOuterSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color defaultPlayerInnerSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color defaultOpponentOuterSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color defaultOpponentInnerSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color defaultOuterSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color defaultInnerSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Default found-mark pictures (scene).
    std::string defaultSpotShadowSprite;
    std::string defaultSpotOuterSprite;
    std::string defaultSpotInnerSprite;
    engine::Color selectedOuterSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color selectedInnerSpotColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The chosen found-mark pictures; empty for none.
    std::string selectedSpotShadowSprite;
    std::string selectedSpotOuterSprite;
    std::string selectedSpotInnerSprite;
    // The level index (level n at position n - 1), the special-event levels, and the cloud
    // level rows during a merge. Entries are shared with the progress rows and the level
    // chosen for play.
    std::vector<std::shared_ptr<LevelImageData>> levelDataList;
    std::vector<std::shared_ptr<LevelImageData>> eventLevelDataList;
    std::vector<std::shared_ptr<LevelImageData>> TempLevelDataList;
    std::string currentSelectedLevel = "1_0";
    // Handed from the level end to the level-complete window.
    float currStarFillPercentage = 0.0f;
    float RemainingGameTimes = 0.0f;
    // The duel's two player cards.
    OtherPlayerData otherPlayerProfileData;
    OtherPlayerData MePlayerProfileData;
    // Computer-opponent names, refilled and shuffled at every activation.
    std::vector<std::string> AIPlayerNameList_M;
    std::vector<std::string> AIPlayerNameList_F;
    // One picture per league (scene), as resource paths.
    std::vector<std::string> LeagueStarList;
    // Duel stake in coins; the remote setting of that name replaces it.
    int multiplayer_betCoinValue = 50;
    int currentRoundNo = 1;
    // The duel round record being sent, the serialised records to send, the record received
    // and every record received.
    std::optional<SendQJVImageData> sendImageData;
    std::vector<std::vector<std::uint8_t>> QVJImageDatabytes;
    std::optional<SendQJVImageData> receiveImageData;
    std::vector<SendQJVImageData> receiveImageData_List;
    bool AIEmojiDiplayFlag = true;
    int RateUsCountOnLevelComplete = 0;
    bool isFunmodeRewardLevelComplete = false;
    bool isRobotModeMatchTied = true;
    int LastUnlockEventLevel = 1;
    // Combo powers used in this play session.
    int currentSessionCombopowerCount = 0;
    bool isChapterUnlockInGameplay = false;
    // The share action's picture (scene), as a resource path.
    std::string defaultNativeShareBanner;
    bool isInternetAvailableEditor = false;
    // Layer document and pictures of the level being loaded.
    std::string jsonFileData;
    std::vector<std::shared_ptr<const engine::Picture>> displayTextureList;

    // --- The level choice (LevelChoice): game type, mode, mode flags and replay flag, as the
    // choice holds them; LevelSelection writes them. ---
    GameType _GameType() const { return LevelChoice::Current()._GameType(); }
    GameModes _GameMode() const { return LevelChoice::Current()._GameMode(); }
    // The night and speed forms of the level about to be played.
    bool isNightMode() const { return LevelChoice::Current().isNightMode(); }
    bool isSpeedMode() const { return LevelChoice::Current().isSpeedMode(); }
    // The chosen level was played before (below the newest unlocked one, or completed in the
    // open-levels variant).
    bool isLevelReplay() const { return LevelChoice::Current().isLevelReplay(); }

    // --- Balances. ---

    // The balance operations of ProfileBalances on the record (see there); totals read 0 and
    // every change is refused while there is no record. SetTotalCoin and UpdateTotalCoin are
    // one operation under two names, as are the hint twins.
    int GetTotalCoin() const { return Balances().Coins(); }
    int GetTotalHint() const { return Balances().Hints(); }
    BalanceChange SetTotalCoin(int countsToUpdate, CoinType coinType, bool coinsFromAdmin = false) {
        return Balances().ChangeCoins(countsToUpdate, coinType, coinsFromAdmin);
    }
    BalanceChange UpdateTotalCoin(int countsToUpdate, CoinType coinType,
                                  bool coinsFromAdmin = false) {
        return Balances().ChangeCoins(countsToUpdate, coinType, coinsFromAdmin);
    }
    BalanceChange SetTotalHint(int countsToUpdate, HintType hintType, bool hintsFromAdmin = false) {
        return Balances().ChangeHints(countsToUpdate, hintType, hintsFromAdmin);
    }
    BalanceChange UpdateTotalHint(int countsToUpdate, HintType hintType,
                                  bool hintsFromAdmin = false) {
        return Balances().ChangeHints(countsToUpdate, hintType, hintsFromAdmin);
    }
    // Raises OnGameDataUpdatedEvent with the coin total as it is, after the cloud merge replaced
    // the balance; changes and saves nothing. Nothing is raised while there is no record.
    void setTotalCoinsFromDataBase() { Balances().AnnounceCoins(); }

    // Reports a coin spend to analytics (changes no balance); nothing while the service hub or
    // its analytics is missing.
    void OnSpentCoinUpdate(const std::string& location, int valueSpent) {
        Port<AnalyticsPort>().CoinSpent(location, valueSpent);
    }

    // --- Device, pictures, customise selection. ---

    // The device reaches a network by mobile data or a local network, as the platform's
    // reachability reads it; false when the platform offers no reading.
    bool isInternetAvailable() const;

    // The avatar picture when it is not the default one, else the social-network picture when
    // that is not the default one, else the default picture.
    std::string GetProfilePicture() const;
    // The picture sent to a duel opponent: GetProfilePicture, but the opponent's default
    // picture in place of the default one.
    std::string getPlayerProfileForRed() const;
    // The selected found-mark shape id, "_", the selected colour id ("_9" for colour 0 when
    // asked for the opponent's view); the shape id alone without a selected colour, and the
    // empty text without a selected shape.
    std::string GetSelectedShapeAndColor(bool isOtherplayer) const;

    // Launch defaults: on the very first launch every owned free item gets its selection
    // setting ("1" for on-by-default items, "0" for off-by-default ones); on every launch the
    // first selected, owned avatar becomes playerAvatarImage.
    void SetCustomiseDefaultDataOnLaunch();
    // The selection setting of one owned item by its product type; items not owned, bought or
    // earned by video are left alone.
    void setShapeData(const ShapeDetails& shape);
    void setColorData(const ColorDetails& color);
    void setAvatarData(const AvatarDetails& avatar);

    // --- Windows. ---

    // Loads the packaged window "SupportNotification" under the stack's interface root,
    // unstacked, named "Support_Notification". Null when there is no stack or window.
    engine::GameObject* SupportNotificationShow();
    // Asks the cloud layer to show its social-login sync window.
    void CallingFacebookCoinCollectPopup() { Port<CloudPort>().OpenSocialSyncPopup(); }
    // The return to the classic chapter screen after a long pause, when the top window is
    // "MainMenu", "Episodes" or "WinnerScreen": classic game type, the windows above the home
    // screen closed through the back rule, then the home screen's classic entry. The closing
    // stops on an empty stack, on a window that refuses to close (the top stays the same), and
    // after as many steps as the stack was deep; the classic entry runs only when the home
    // screen was reached, so a refusing window is never covered.
    void RedirectToClassicEpisode();

    // --- Activity counters (ActivityCounters), each with its analytics user property. ---

    // One completed rewarded video of placement `mPlacement`, or, with `reset`, every video
    // counter back to 0 (the placement is then not read).
    void UpdateTotalAdsSeen(bool reset, AdPlacement mPlacement) {
        reset ? Counters().ResetAdsSeen() : Counters().AdSeen(mPlacement, CurrentSessionCount());
    }
    void UpdateTotalAdBannerClicked(bool reset) { Counters().BannerClicked(reset); }
    void UpdateTotalInterestitialAdsClicked(bool reset) { Counters().InterstitialClicked(reset); }
    void UpdateTotalPlayedDays(bool reset) { Counters().PlayedDay(reset); }
    void UpdateTotalInApps(bool reset) { Counters().InApp(reset); }
    int GetTotalAdsSeen() const { return Counters().AdsSeen(); }
    int GetTotalAdBannerClicked() const { return Counters().BannerClicks(); }
    int GetShopOpenCount() const { return Counters().ShopOpens(); }
    int GetTotalInApps() const { return Counters().InApps(); }
    // Days played; 1 before the first one is counted.
    int GetTotalPlayedDays() const { return Counters().PlayedDays(); }

    // --- Rank and league (LeagueTable). ---

    // The rank before the latest duel (true), or the record's rank, never below 0 (false).
    int GetUserRank(bool isPreUserRank) const {
        return isPreUserRank ? PreUserRank : LeagueTable::RankOf(_UserProfileData.get());
    }
    // The league (from 1) a rank falls into against the remote league thresholds.
    int GetUserLeague(int UserRankValue) const {
        return LeagueTable::Current().LeagueOf(UserRankValue);
    }
    int GetUserLeague(bool ispreUserRank) const {
        return GetUserLeague(GetUserRank(ispreUserRank));
    }

    // --- Shuffles and duel levels. ---

    // Shuffles `list` in place, every order equally likely (ListShuffle).
    template <class T>
    static void ShuffleGenericList(std::vector<T>& list) {
        ListShuffle::Shuffle(list);
    }

    // Refills the cloud layer's list of chapters whose content is complete on the device
    // (DataBaseManager's DownloadedChapter and AllChapterDownloaded); nothing without a cloud
    // layer.
    void GetDownoadedChapterList() {
        CompleteChapters().Refill(levelDataList, _UserProfileData.get(),
                                  CompleteChapters::LevelsPerChapter());
    }
    // Levels for a duel from the first (and second) complete chapter that the opponent also
    // has; shuffles `otherPlayerChapterNoList` in place. Empty when the two share no chapter
    // (or there is no cloud layer to know the device's chapters).
    std::vector<int> getDownloadedLevelList(std::vector<int>& otherPlayerChapterNoList) {
        return DuelRecords::Levels(otherPlayerChapterNoList, CompleteChapters().Listed(),
                                   CompleteChapters::LevelsPerChapter());
    }

    // --- Device plug-in and store page. ---

    // The screen brightness from the device plug-in; 100 when it cannot be reached.
    int GetDeviceBrightness() const;
    // Free internal storage in MB from the device plug-in; -1 when it cannot be reached or
    // does not tell, 0 for an answer that is not a number.
    int GetDeviceMemory() const;
    // Opens the store page (OpenApplicationReviewPage).
    void OnRateus();
    // Opens RateUsURL and stores "RateUsDone" = 1, once the platform accepted the link; false
    // (and nothing stored) when there is no way to open it.
    bool OpenApplicationReviewPage();
    // Opens the rate-us window that fits the stored state and the remote A/B setting, unless
    // the player rated or gave feedback already.
    void ShowRateUSManag();

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    // Null when no engine runs.
    static engine::SettingsStore* Settings();
    ProfileBalances Balances() const {
        return ProfileBalances(_UserProfileData.get(), OnGameDataUpdatedEvent);
    }
    // The counters report their user properties to analytics (AnalyticsPort).
    ActivityCounters Counters() const { return ActivityCounters(Settings(), kPropertySink); }
    static const ActivityCounters::PropertySink kPropertySink;
    // The play-session count of the session controller; 0 while there is none.
    static int CurrentSessionCount();
    bool Owns(const std::vector<std::string>& owned, int id) const;
};

}  // namespace spotdiff
