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
#include "engine/Random.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/GameDataType.h"
#include "frame/GameSession.h"
#include "frame/GameType.h"
#include "profile/AdPlacement.h"
#include "profile/CoinType.h"
#include "profile/GameModes.h"
#include "profile/HintType.h"
#include "profile/LevelImageData.h"
#include "profile/Origin.h"
#include "profile/OtherPlayerData.h"
#include "profile/SendQJVImageData.h"
#include "profile/UserProfileData.h"
#include "profile/UserProperty.h"

namespace engine {
class SettingsStore;
}

// The single profile controller of the scene: the current game type and mode that windows and
// the back rule read, the player record and its balances, the level index, the customise
// catalogue with the found-mark defaults, the duel working records, the activity counters and
// a number of working values that level play, the result windows and the duel share.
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
    // What the profile asks of the service hub, the cloud layer and the home screen above it;
    // the start-up wiring (game/GameWiring) installs them. An empty link means "not there":
    // nothing is sent or opened.
    struct Links {
        // Analytics: a user property, and a coin spend (location, amount).
        std::function<void(UserProperty, const std::string&)> userProperty;
        std::function<void(const std::string& location, int value)> coinSpent;
        // The home screen's classic entry (the chapter screen).
        std::function<void()> openClassicChapters;
        // The cloud layer's social-login sync window.
        std::function<void()> socialSyncPopup;
        // The cloud layer's list of chapters complete on the device, null without a cloud
        // layer; and its "every chapter is complete" flag.
        std::function<std::vector<int>*()> downloadedChapters;
        std::function<void(bool)> allChaptersDownloaded;
    };
    static inline Links links;

    // The controller, or null while the scene holds no active one.
    static UserProfile* Instance();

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
    // Activity counters (integers, default 0).
    static constexpr std::string_view kTotalAdsSeenKey = "TotalAdsSeen";
    static constexpr std::string_view kTotalLevelSkipAdsKey = "TotalLevelSkipAds";
    static constexpr std::string_view kTotalRescueAdsKey = "TotalRescueAds";
    static constexpr std::string_view kTotalRewardedOtherAdsKey = "TotalRewardedOtherAds";
    static constexpr std::string_view kTotalAdBannerClickedKey = "TotalAdBannerClicked";
    static constexpr std::string_view kTotalInterestitialAdsClickKey = "TotalInterestitialAdsClick";
    static constexpr std::string_view kTotalPlayedDaysKey = "TotalPlayedDays";
    static constexpr std::string_view kTotalInAppsKey = "TotalInApps";
    static constexpr std::string_view kShopOpenCountKey = "ShopOpenCount";
    // How many computer-opponent names each list holds.
    static constexpr std::size_t kMaleNameCount = 144;
    static constexpr std::size_t kFemaleNameCount = 101;

    // --- Fields, in the order the scene data lists them. ---

    // The player record; null until it has been loaded or created.
    std::unique_ptr<UserProfileData> _UserProfileData;
    // The customise catalogue (scene).
    CustomiseData_Scriptable customiseData;
    // Where the coin or customise shop was opened from.
    Origin origin = Origin::none;
    // Set by classic play, the home screen, the chapter screen, the duel and the return after a
    // long pause; read through the accessors below or directly.
    GameType gameType = GameType::NormalMode;
    // The customise shop changed the found-mark look.
    bool isCustomizationDone = false;
    bool IsGdprDone = true;
    GameModes gameMode = GameModes::RegularMode;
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
    bool isNightMode = false;
    bool isSpeedMode = false;
    // A hint is running in the level, and the time it has left.
    bool isHintDone = false;
    float remainingHintTime = 0.0f;
    // Level picture names of the packaged-resource content mode; nothing fills it.
    std::vector<std::string> lstImages;
    // The selected level lies below the newest unlocked one.
    bool isLevelReplay = false;
    // Default found-mark colours (scene may override); level play reads the last two.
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

    // --- Game type and mode: plain accessors, without side effects. ---
    GameType _GameType() const { return gameType; }
    void _GameType(GameType value) { gameType = value; }
    GameModes _GameMode() const { return gameMode; }
    void _GameMode(GameModes value) { gameMode = value; }

    // --- Balances. ---

    // The coin balance of the record; 0 while there is no record.
    int GetTotalCoin() const { return _UserProfileData ? _UserProfileData->_TotalCoins : 0; }
    // The hint balance of the record; 0 while there is no record.
    int GetTotalHint() const { return _UserProfileData ? _UserProfileData->_TotalHints : 0; }

    // Each one, in this order: adds `countsToUpdate` (negative to take) to the total, moves the
    // kind's running counter, sends the kind's single-field cloud update through the record's
    // cloud hook (nothing goes out while no cloud layer is installed), saves the record stamped,
    // and raises OnGameDataUpdatedEvent with the new total. The operator flag (grants through
    // the cloud) counts the amount as free and sends it as the operator kind, whatever the kind
    // argument says. A kind value outside the enum moves the total only: no counter, no cloud
    // update, but the save and the notice still happen.
    //
    // Refused, with nothing changed, saved, sent or raised (the result is false):
    //  - there is no record yet;
    //  - a spend that is not the operator's would take the total below zero (callers check the
    //    balance first; this keeps a missed check from storing a debt);
    //  - the total or the counter would leave the 32-bit range.
    // A failed save does not undo the change: the record in memory stays the truth and the next
    // save writes it. The result tells the caller both: it tests true when the change was
    // applied, and its `save` (Saved()) says whether the record file was written.
    BalanceChange SetTotalCoin(int countsToUpdate, CoinType coinType, bool coinsFromAdmin = false);
    BalanceChange UpdateTotalCoin(int countsToUpdate, CoinType coinType,
                                  bool coinsFromAdmin = false);
    BalanceChange SetTotalHint(int countsToUpdate, HintType hintType, bool hintsFromAdmin = false);
    BalanceChange UpdateTotalHint(int countsToUpdate, HintType hintType,
                                  bool hintsFromAdmin = false);

    // Raises OnGameDataUpdatedEvent with the coin total as it is, after the cloud merge replaced
    // the balance; changes and saves nothing. Nothing is raised while there is no record.
    void setTotalCoinsFromDataBase();

    // Reports a coin spend to analytics (changes no balance); nothing while the service hub or
    // its analytics is missing.
    void OnSpentCoinUpdate(const std::string& location, int valueSpent);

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
    void CallingFacebookCoinCollectPopup();
    // The return to the classic chapter screen after a long pause, when the top window is
    // "MainMenu", "Episodes" or "WinnerScreen": classic game type, the windows above the home
    // screen closed through the back rule, then the home screen's classic entry. The closing
    // stops on an empty stack, on a window that refuses to close (the top stays the same), and
    // after as many steps as the stack was deep; the classic entry runs only when the home
    // screen was reached, so a refusing window is never covered.
    void RedirectToClassicEpisode();

    // --- Activity counters, each with its analytics user property. ---

    // One completed rewarded video of placement `mPlacement`, or, with `reset`, every video
    // counter back to 0 (the placement is then not read).
    void UpdateTotalAdsSeen(bool reset, AdPlacement mPlacement);
    void UpdateTotalAdBannerClicked(bool reset);
    void UpdateTotalInterestitialAdsClicked(bool reset);
    void UpdateTotalPlayedDays(bool reset);
    void UpdateTotalInApps(bool reset);
    int GetTotalAdsSeen() const;
    int GetTotalAdBannerClicked() const;
    int GetShopOpenCount() const;
    int GetTotalInApps() const;
    // Days played; 1 before the first one is counted.
    int GetTotalPlayedDays() const;

    // --- Rank and league. ---

    // The rank before the latest duel (true), or the record's rank, never below 0 (false).
    int GetUserRank(bool isPreUserRank) const;
    // The league (from 1) a rank falls into against the remote league thresholds.
    int GetUserLeague(int UserRankValue) const;
    int GetUserLeague(bool ispreUserRank) const;
    // The same over an explicit threshold list (ascending ranks at which leagues start).
    static int LeagueOfRank(int rank, const std::vector<int>& thresholds);

    // --- Shuffles and duel levels. ---

    // Shuffles `list` in place, every order equally likely, drawing from the engine's seedable
    // random source (from a time-seeded one when no engine runs). Lists of fewer than two
    // elements are left as they are.
    template <class T>
    static void ShuffleGenericList(std::vector<T>& list);

    // Refills the cloud layer's list of chapters whose content is complete on the device
    // (DataBaseManager's DownloadedChapter and AllChapterDownloaded); nothing without a cloud
    // layer.
    void GetDownoadedChapterList();
    // Levels for a duel from the first (and second) complete chapter that the opponent also
    // has; shuffles `otherPlayerChapterNoList` in place. Empty when the two share no chapter
    // (or there is no cloud layer to know the device's chapters).
    std::vector<int> getDownloadedLevelList(std::vector<int>& otherPlayerChapterNoList);

    // The computer-opponent names in their fixed order.
    static const std::vector<std::string>& MaleComputerOpponentNames();
    static const std::vector<std::string>& FemaleComputerOpponentNames();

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
    // Adds 1 to a counter (or stores 0 with `reset`) and returns the new value.
    static int Count(std::string_view key, bool reset);
    // Sets an analytics user property; nothing while the service hub or its analytics is
    // missing.
    static void SendUserProperty(UserProperty property, const std::string& value);
    // The play-session count of the session controller; 0 while there is none.
    static int CurrentSessionCount();
    void FillComputerOpponentNames();
    bool Owns(const std::vector<std::string>& owned, int id) const;
};

template <class T>
void UserProfile::ShuffleGenericList(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    if (count < 2)
        return;
    // From the back: the element at k trades places with one drawn from k to the end.
    auto shuffle = [&list, count](auto draw) {
        for (int n = count; n >= 1; --n) {
            const int k = n - 1;
            const int j = draw(k, count);
            if (j != k)
                std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(k)]);
        }
    };
    engine::Random& random = GameSession::Current().Rng();
    shuffle([&random](int min, int max) { return random.Range(min, max); });
}
