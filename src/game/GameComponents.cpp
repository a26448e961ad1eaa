/*
 * Fills the component registry with the game's behaviours, pairing each C++ type with the string
 * that layouts use for it. The function runs straight through without a branch and keeps nothing
 * itself; the registry passed in is what carries the result. The include list is long because each
 * type is written as a template argument and its class has to be known here. A new behaviour needs
 * its header in that list and a Register line in a fitting group; without the line, a layout
 * naming it finds no entry from this function.
 */
#include "game/GameComponents.h"

#include "ads/AdMobController.h"
#include "ads/AdMobController_Banner.h"
#include "ads/AdsManager.h"
#include "ads/MoreGamesMainMenu.h"
#include "ads/StaticBannerAdsController.h"
#include "chapters/AssetBundleManager.h"
#include "chapters/DownloadingChapterPopup.h"
#include "chapters/EpisodeDeletePopup.h"
#include "chapters/EpisodeLockedPopup.h"
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "duel/WinnerScreen.h"
#include "duel/opponentFindScreen.h"
#include "engine/ComponentRegistry.h"
#include "frame/LoadingScene.h"
#include "frame/NotificationHelper_WSA.h"
#include "frame/SDKInitializer.h"
#include "frame/audio/AudioReplaceManager.h"
#include "frame/audio/BackgroundMusic_WSA.h"
#include "frame/audio/PlayerStartanimatorSounds.h"
#include "frame/audio/ReplaceSounds.h"
#include "frame/audio/UIAudioController.h"
#include "frame/audio/animatorSounds.h"
#include "frame/demo.h"
#include "frame/effects/AutoDestroy.h"
#include "frame/effects/DeleteObject.h"
#include "frame/effects/DisableObject.h"
#include "frame/effects/FadeGameObjectAnim.h"
#include "frame/effects/GameObjectActive.h"
#include "frame/effects/HandAnimaRing.h"
#include "frame/effects/ScaleGameObjectAnim.h"
#include "frame/effects/SetDefaultPropertiesForVideo.h"
#include "frame/effects/TextStatusUpdater.h"
#include "frame/effects/animationTime.h"
#include "frame/effects/particleAttractorLinear_1.h"
#include "frame/effects/rotaion_Z_axis.h"
#include "frame/effects/setCoinAnimTarget.h"
#include "frame/effects/sizeDelta.h"
#include "frame/localisation/EmojiManage.h"
#include "frame/localisation/LanguageChangeHandler.h"
#include "frame/localisation/LocaleImage.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocaleManager_Velloran.h"
#include "frame/localisation/LocaleText_Velloran.h"
#include "frame/localisation/LocaleText_uGUI.h"
#include "frame/localisation/Locale_FormattedText.h"
#include "frame/localisation/ManageFontType.h"
#include "frame/localisation/SelectLanguage.h"
#include "frame/localisation/WSA_LanguageWiseSizeChanges.h"
#include "frame/orientation/CustomTransfromSetter.h"
#include "frame/orientation/ExtraTallDeviceController.h"
#include "frame/orientation/IconSizeHandler.h"
#include "frame/orientation/ManageScreenInCenter_Windows.h"
#include "frame/orientation/OrientationChangedTrigger.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScaleMainMenuEventBg.h"
#include "frame/orientation/ScreenTest.h"
#include "frame/orientation/UIPivotHandler.h"
#include "frame/orientation/UIPopup_Position.h"
#include "frame/orientation/iPhoneXSafeArea.h"
#include "frame/windows/BrightnessPopup.h"
#include "frame/windows/ConnectionLostPopup.h"
#include "frame/windows/DateTimePopup.h"
#include "frame/windows/InputController.h"
#include "frame/windows/NotePopup.h"
#include "frame/windows/PopUpTrasitionAnim.h"
#include "frame/windows/PopupDecoration.h"
#include "frame/windows/QuitGamePopup.h"
#include "frame/windows/ShowToast.h"
#include "frame/windows/StackManager.h"
#include "frame/windows/UIPopup.h"
#include "frame/windows/UnfinishedGamePopup.h"
#include "frame/windows/WelcomePopup.h"
#include "home/MainMenu.h"
#include "play/ComboPowerHelp.h"
#include "play/FunModeHelp_Special.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpPopup.h"
#include "play/HelpTapToSelect.h"
#include "play/HintManage.h"
#include "play/Hint_Help.h"
#include "play/ManageCorrectAttemptAnimation.h"
#include "play/Multiplayer_Help.h"
#include "play/RoundPopup.h"
#include "play/ScriptForPinch.h"
#include "play/TestScript.h"
#include "play/TimerWatch.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "results/BoostPopup.h"
#include "results/FreeHintPopup.h"
#include "results/LevelCompleteFunMode_New.h"
#include "results/LevelCompletedPopup_New.h"
#include "results/LevelFailedPopup_New.h"
#include "results/PausePopup.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/StarBarFill.h"
#include "results/StuckOnLevelPopup.h"
#include "results/SuccessFullySkipLevelPopup.h"
#include "results/ThanksForWatchingPopup.h"
#include "results/VideoClosePopup.h"
#include "results/WatchMoreVideosPopup.h"
#include "services/AdvertIdController.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/GDPRController.h"
#include "services/InAppUpdateController.h"
#include "services/Messaging.h"
#include "services/NewGdprPopup.h"
#include "services/PersonalizeDataDeleteInfo.h"
#include "services/PersonalizeDeleteNotice.h"
#include "services/PersonalizeOfferAccept.h"
#include "services/PersonalizeOfferWindows.h"
#include "services/TermsAndPolicyWindows.h"

namespace spotdiff {

// The type and the string are given separately, and the compiler does not check that they agree:
// Register<UIPopup>("UIPopup_Position") would still build and would tie the wrong class to the
// name. Compare both halves of a line when copying one. No call uses a result of an earlier call,
// so the groups are there for the reader.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<FadeGameObjectAnim>("FadeGameObjectAnim");
    registry.Register<ScaleGameObjectAnim>("ScaleGameObjectAnim");
    // The string follows the class name letter for letter, odd spelling included. Layouts carry
    // the string, so a change of spelling has to reach the class, this line and the layouts
    // together.
    registry.Register<PopUpTrasitionAnim>("PopUpTrasitionAnim");
    registry.Register<UIAudioController>("UIAudioController");
    // The first scene and the main scene's frame controllers.
    registry.Register<LoadingScene>("LoadingScene");
    // This class and InputController live in another namespace, so the type is written in full
    // while the string holds just the short class name. Two classes with the same short name in
    // different namespaces would therefore claim the same string. WelcomePopup's claim button
    // depends on an instance of this class.
    registry.Register<Quillmoor::Controllers::StackManager>("StackManager");
    registry.Register<Quillmoor::Controllers::InputController>("InputController");
    // UIPopup asks for this component's instance when it is enabled and reads currentOrientation
    // from it.
    registry.Register<OrientationDetector>("OrientationDetector");
    // Small frame popups and window elements.
    registry.Register<QuitGamePopup>("QuitGamePopup");
    registry.Register<ConnectionLostPopup>("ConnectionLostPopup");
    registry.Register<BrightnessPopup>("BrightnessPopup");
    registry.Register<NotePopup>("NotePopup");
    // A layout with this popup relies on two sets of strings: the component name given here and
    // the handler name "OnClaimButtonPressed" given in the popup's Bind. Renaming one does not
    // change the other. The same holds for UnfinishedGamePopup and its two handlers.
    registry.Register<WelcomePopup>("WelcomePopup");
    registry.Register<UnfinishedGamePopup>("UnfinishedGamePopup");
    registry.Register<DateTimePopup>("DateTimePopup");
    registry.Register<GameObjectActive>("GameObjectActive");
    registry.Register<PopupDecoration>("PopupDecoration");
    // Profile.
    registry.Register<UserProfile>("UserProfile");
    registry.Register<RemoteConfig>("RemoteConfig");
    registry.Register<SessionManager>("SessionManager");
    registry.Register<UserDataManager>("UserDataManager");
    // Chapters and level content.
    registry.Register<AssetBundleManager>("AssetBundleManager");
    // Cloud sync.
    registry.Register<IpAddressManager>("IpAddressManager");
    registry.Register<DataBaseManager>("DataBaseManager");
    // Level play.
    registry.Register<Gameplay>("Gameplay");
    registry.Register<ScriptForPinch>("ScriptForPinch");
    registry.Register<ManageCorrectAttemptAnimation>("ManageCorrectAttemptAnimation");
    registry.Register<TestScript>("TestScript");
    registry.Register<HelpTapToSelect>("HelpTapToSelect");
    // HintManage and Hint_Help are separate types with separate entries, as are HelpManager and
    // HelpPopup below. The whole string, underscore included, tells them apart, so names here
    // should not be tidied to a common pattern.
    registry.Register<HintManage>("HintManage");
    registry.Register<Hint_Help>("Hint_Help");
    registry.Register<HelpManager>("HelpManager");
    registry.Register<HelpPopup>("HelpPopup");
    registry.Register<ComboPowerHelp>("ComboPowerHelp");
    registry.Register<Multiplayer_Help>("Multiplayer_Help");
    registry.Register<FunModeHelp_Special>("FunModeHelp_Special");
    registry.Register<RoundPopup>("RoundPopup");
    registry.Register<TimerWatch>("TimerWatch");
    // Level results and rescues.
    registry.Register<RescueTimePopup>("RescueTimePopup");
    registry.Register<RescueAttemptPopup>("RescueAttemptPopup");
    registry.Register<RescueRemainingPopup>("RescueRemainingPopup");
    registry.Register<StuckOnLevelPopup>("StuckOnLevelPopup");
    registry.Register<SuccessFullySkipLevelPopup>("SuccessFullySkipLevelPopup");
    registry.Register<VideoClosePopup>("VideoClosePopup");
    registry.Register<PausePopup>("PausePopup");
    registry.Register<StarBarFill>("StarBarFill");
    // The suffix is part of the name for this entry, LevelCompleteFunMode_New and
    // LevelFailedPopup_New. This function registers no form without it, so a layout has to use the
    // full string. Note also "Completed" here against "Complete" in the next entry.
    registry.Register<LevelCompletedPopup_New>("LevelCompletedPopup_New");
    registry.Register<LevelCompleteFunMode_New>("LevelCompleteFunMode_New");
    registry.Register<BoostPopup>("BoostPopup");
    registry.Register<FreeHintPopup>("FreeHintPopup");
    registry.Register<LevelFailedPopup_New>("LevelFailedPopup_New");
    registry.Register<WatchMoreVideosPopup>("WatchMoreVideosPopup");
    registry.Register<ThanksForWatchingPopup>("ThanksForWatchingPopup");
    // Home screen.
    registry.Register<MainMenu>("MainMenu");
    // Duels.
    registry.Register<WinnerScreen>("WinnerScreen");
    // The lower-case first letter comes from the class name and is kept in the string. The same
    // goes for entries such as sizeDelta and animatorSounds further down.
    registry.Register<opponentFindScreen>("opponentFindScreen");
    // Adverts.
    registry.Register<AdMobController_Banner>("AdMobController_Banner");
    // This is a separate entry from AdMobController_Banner above, and registering one does not
    // stand in for the other.
    registry.Register<AdMobController>("AdMobController");
    registry.Register<AdsManager>("AdsManager");
    registry.Register<StaticBannerAdsController>("StaticBannerAdsController");
    registry.Register<MoreGamesMainMenu>("MoreGamesMainMenu");
    // Analytics, consent and social.
    registry.Register<FirebaseController>("FirebaseController");
    registry.Register<Messaging>("Messaging");
    registry.Register<GDPRController>("GDPRController");
    registry.Register<AdvertIdController>("AdvertIdController");
    // This header sits in the frame folder, while the rest of this group comes from services. The
    // groups follow what the components are used for, so a header's folder does not tell where its
    // Register line is.
    registry.Register<SDKInitializer>("SDKInitializer");
    registry.Register<InAppUpdateController>("InAppUpdateController");
    registry.Register<FacebookManager>("FacebookManager");
    registry.Register<NewGdprPopup>("NewGdprPopup");
    registry.Register<PersonalizeOfferAccept>("PersonalizeOfferAccept");
    // No include is named after this class or the five entries that follow it, while
    // PersonalizeOfferWindows.h and TermsAndPolicyWindows.h have no entry under their own names.
    // Header names and entries therefore do not pair one to one. A window class added to a header
    // that is already included still needs its own line here.
    registry.Register<PersonalizeOfferOffConfirmation>("PersonalizeOfferOffConfirmation");
    registry.Register<PersonalizeOfferOff>("PersonalizeOfferOff");
    registry.Register<PersonalizeOfferOn>("PersonalizeOfferOn");
    registry.Register<PersonalizeLegal>("PersonalizeLegal");
    registry.Register<PersonalizeOfferTermsAndPolicy>("PersonalizeOfferTermsAndPolicy");
    registry.Register<TermsAndPolicyConfirmation>("TermsAndPolicyConfirmation");
    registry.Register<PersonalizeDataDeleteInfo>("PersonalizeDataDeleteInfo");
    registry.Register<PersonalizeDeleteNotice>("PersonalizeDeleteNotice");
    // Effect and utility components.
    registry.Register<particleAttractorLinear_1>("particleAttractorLinear_1");
    registry.Register<rotaion_Z_axis>("rotaion_Z_axis");
    registry.Register<setCoinAnimTarget>("setCoinAnimTarget");
    registry.Register<sizeDelta>("sizeDelta");
    registry.Register<AutoDestroy>("AutoDestroy");
    registry.Register<DeleteObject>("DeleteObject");
    registry.Register<DisableObject>("DisableObject");
    registry.Register<animationTime>("animationTime");
    registry.Register<HandAnimaRing>("HandAnimaRing");
    // Its header is in the localisation folder, although the entry stands with the effect and
    // utility components rather than in the localisation group below.
    registry.Register<EmojiManage>("EmojiManage");
    registry.Register<TextStatusUpdater>("TextStatusUpdater");
    registry.Register<PlayerStartanimatorSounds>("PlayerStartanimatorSounds");
    registry.Register<animatorSounds>("animatorSounds");
    registry.Register<ShowToast>("ShowToast");
    registry.Register<NotificationHelper_WSA>("NotificationHelper_WSA");
    registry.Register<SetDefaultPropertiesForVideo>("SetDefaultPropertiesForVideo");
    registry.Register<BackgroundMusic_WSA>("BackgroundMusic_WSA");
    // The string is as short as the class name, so a text search for it will also hit unrelated
    // words; search for the quoted form.
    registry.Register<demo>("demo");
    // Localisation.
    registry.Register<LocaleManager>("LocaleManager");
    registry.Register<LocaleText_uGUI>("LocaleText_uGUI");
    registry.Register<Locale_FormattedText>("Locale_FormattedText");
    registry.Register<LocaleImage>("LocaleImage");
    // This entry stands beside LocaleManager and does not replace it. The text components are
    // split in the same way, into LocaleText_uGUI and LocaleText_Velloran, and a layout picks one
    // by its full name.
    registry.Register<LocaleManager_Velloran>("LocaleManager_Velloran");
    registry.Register<LocaleText_Velloran>("LocaleText_Velloran");
    registry.Register<ManageFontType>("ManageFontType");
    registry.Register<SelectLanguage>("SelectLanguage");
    registry.Register<LanguageChangeHandler>("LanguageChangeHandler");
    // The developer sound replacer and its panel.
    registry.Register<AudioReplaceManager>("AudioReplaceManager");
    registry.Register<ReplaceSounds>("ReplaceSounds");
    // Screen measurements and per-orientation layout.
    registry.Register<iPhoneXSafeArea>("iPhoneXSafeArea");
    registry.Register<ScreenTest>("ScreenTest");
    registry.Register<UIPivotHandler>("UIPivotHandler");
    // Placed with the orientation components because it changes scale and offsets on orientation
    // notices, though its header is in the windows folder. UIPopup.cpp passes the same name to its
    // PropertyReader as a separate literal, so a rename has to cover both places.
    registry.Register<UIPopup>("UIPopup");
    registry.Register<UIPopup_Position>("UIPopup_Position");
    registry.Register<CustomTransfromSetter>("CustomTransfromSetter");
    registry.Register<OrientationChangedTrigger>("OrientationChangedTrigger");
    registry.Register<ExtraTallDeviceController>("ExtraTallDeviceController");
    registry.Register<IconSizeHandler>("IconSizeHandler");
    registry.Register<ScaleMainMenuEventBg>("ScaleMainMenuEventBg");
    registry.Register<ManageScreenInCenter_Windows>("ManageScreenInCenter_Windows");
    // Another entry whose header is in the localisation folder, grouped here with the layout
    // components.
    registry.Register<WSA_LanguageWiseSizeChanges>("WSA_LanguageWiseSizeChanges");
    // The chapter screen, its locked-chapter notice and its download popup.
    registry.Register<Episodes>("Episodes");
    registry.Register<EpisodeDeletePopup>("EpisodeDeletePopup");
    registry.Register<EpisodeLockedPopup>("EpisodeLockedPopup");
    // The set is complete only after this last call. Layouts should be loaded once the function
    // has returned, since one naming this popup earlier would meet a registry that does not hold
    // it yet.
    registry.Register<DownloadingChapterPopup>("DownloadingChapterPopup");
}

}  // namespace spotdiff
