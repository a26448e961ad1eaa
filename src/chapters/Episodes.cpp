/*
 * Holds the chapter screen together: it binds the screen's objects, sets title, margins and
 * backgrounds for the game type, and runs the opening sequence, leaving the detailed work to
 * helper classes. OnEnable lays out the screen and starts FillDataWithDelay, which builds the
 * list, plays a chapter unlock that is due and then scrolls to the newest level. That order
 * matters, because the unlock and the scroll look up objects in the built list. Many of the
 * methods hand the screen itself to a helper, and some helpers call back into it, so the bound
 * objects are state they share.
 */
#include "chapters/Episodes.h"

#include <memory>
#include <utility>

#include "ads/AdMobController_Banner.h"
#include "chapters/ChapterUnlock.h"
#include "chapters/EpisodeEventList.h"
#include "chapters/EpisodeHelpCards.h"
#include "chapters/EpisodeLevelButtons.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodePrompts.h"
#include "chapters/EpisodeReads.h"
#include "chapters/EpisodeRowTaps.h"
#include "chapters/EpisodeRows.h"
#include "chapters/EpisodeScroll.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/EpisodeSkipButton.h"
#include "chapters/EpisodeUnlockShow.h"
#include "cloud/DataBaseManager.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;
using Reads = EpisodeReads;

// The header's height, and what the landscape list gains at the bottom: the bottom bar's own
// share of the room (a banner's share stays).
constexpr float kHeaderHeight = 111.0f;
constexpr float kLandscapeBottomSaving = 76.0f;

// Without a detector the screen counts as portrait, as it does for every orientation other than
// the two landscape ones.
bool Landscape() {
    const OrientationDetector* detector = OrientationDetector::Instance();
    return detector != nullptr &&
           (detector->currentOrientation == platform::ScreenOrientation::LandscapeLeft ||
            detector->currentOrientation == platform::ScreenOrientation::LandscapeRight);
}

}  // namespace

// The paths describe the screen's object tree, so an object moved or renamed there needs the same
// change here. The middle container is not bound; the layout methods look it up by path each time.
void Episodes::Bind(engine::Binder& binder) {
    binder.Object("SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent",
                  scrollContent);
    binder.Object("SafeArea/Container/buttonContainer", buttonContainer);
    binder.Object("Templates/titleTemplate", titleTemplate);
    binder.Object("Templates/levelTemplate", levelTemplate);
    binder.Object("Templates/levelTemplate_1", levelTemplate_1);
    binder.Object("Templates/funmodeTemplate", funmodeTemplate);
    binder.Object("Templates/comingSoonObj", comingSoonObj);
    binder.Object("Templates/eventTitleTemplate", eventTitleTemplate);
    binder.Object("Templates/eventLevelTemplate", eventLevelTemplate);
    binder.Object("SafeArea/Container/loadingTextObj", loadingTextObj);
    binder.Object("SafeArea/Container/deleteHelpObj", deleteHelpObj);
    binder.Object("SafeArea/Container/Help", Help);
    binder.Object("SafeArea/Container/funmodeTopBottomObj", funmodeTopBottomObj);
    binder.Element("SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/chapterList",
                   chapterParentTemplate);
    binder.Element("SafeArea/Container/Top/btn_Customize", btn_Customize);
    binder.Element("SafeArea/Container/Top/EpisodeText", EpisodeText);
    binder.Element("", canvasGroup);
    binder.Element("SafeArea/Container/MiddleContainer/Scroll", scrollRect);
    EpisodeSideButtons::Bind(*this, binder);
}

void Episodes::Awake() {
    ClaimIfFree(this);
    // A turn of the device matters only to the fun-mode layout, since the margins of the other
    // modes are the same in both orientations. The banner's state is asked at the time of the
    // turn, because it may have changed since the screen opened.
    ListenWhileEnabled(
        OrientationDetector::OnOrientationChanged, [this](platform::ScreenOrientation) {
            const engine::GameObject* bars = funmodeTopBottomObj.Get();
            if (bars == nullptr || !bars->ActiveSelf())
                return;
            const AdMobController_Banner* banner = AdMobController_Banner::Existing();
            PlaceFunModeList(banner != nullptr && banner->isBannerShowing);
        });
}

// In landscape 190 becomes 114 and 140 becomes 64; in portrait the value passes unchanged. The
// banner layouts in EpisodeSideButtons use the same rule, so a changed saving moves both.
float Episodes::FunModeBottomRoom(float portraitRoom) {
    return Landscape() ? portraitRoom - kLandscapeBottomSaving : portraitRoom;
}

void Episodes::PlaceFunModeList(bool bannerShown) {
    const bool landscape = Landscape();
    if (engine::GameObject* middle =
            gameObject()->FindChild("SafeArea/Container/MiddleContainer")) {
        // A negative top offset pulls the container's upper edge down. Landscape leaves only the
        // header's 111 units free instead of 216, which gives the list 105 units more.
        middle->rect().SetOffsetMax({0.0f, landscape ? -kHeaderHeight : -216.0f});
        middle->rect().SetOffsetMin({0.0f, FunModeBottomRoom(bannerShown ? 190.0f : 140.0f)});
    }
    engine::GameObject* bars = funmodeTopBottomObj.Get();
    // Only the image component is switched, so the top bar's object stays active and its other
    // content is not affected.
    if (engine::GameObject* top = bars != nullptr ? bars->FindChild("FunmodeTop") : nullptr)
        if (auto* backdrop = top->GetComponent<engine::Image>())
            backdrop->SetEnabled(!landscape);
}

void Episodes::OnEnable() {
    if (engine::GameObject* loading = loadingTextObj.Get())
        loading->SetActive(true);
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->SetAlpha(1.0f);
    // The layout runs before the fill routine and the analytics below because it can change the
    // game type to NormalMode; both must see the type that is really shown.
    EpisodeSetUI();
    StartCoroutine("FillDataWithDelay", FillDataWithDelay());
    // Input is closed for a fixed time from the first moment; FillDataWithDelay asks for further
    // blocks as it reaches its later steps.
    InputController::DisableInputForDelay(kShowBlock);
    StartCoroutine("CustomizationHelp", CustomizationHelp());
    if (FirebaseController* hub = FirebaseController::Existing();
        hub != nullptr && hub->analytics) {
        const GameType type = Reads::CurrentGameType();
        if (type == GameType::NormalMode)
            hub->analytics->SetScreenName("level_menu_classic");
        else if (type == GameType::FunMode)
            hub->analytics->SetScreenName("level_menu_funmode");
    }
    // The flag is cleared both when the screen is shown and when it is hidden, so a download
    // finished earlier does not count for a new showing.
    DataBaseManager::Instance()->ChapterDownloadCompleteFlag = false;
}

void Episodes::Start() {
    const engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    // The popup is due only in fun mode, when the first help card is done and the special one is
    // not. A key that was never stored reads 0, so a new player goes on to the prompts instead.
    if (settings.GetInt(EpisodeHelpCards::kFunModeDoneKey, 0) == 1 &&
        settings.GetInt(EpisodeHelpCards::kSpecialDoneKey, 0) == 0 && Reads::IsFunMode()) {
        // The return after this keeps the first-frame prompts from being decided in the same start
        // as the delayed popup.
        Invoke("OpenFunmodeHelpPopup", 3.0, [this] { OpenFunmodeHelpPopup(); });
        return;
    }
    EpisodePrompts::DecideOnFirstFrame(*this);
}

void Episodes::Update() {
    EpisodeHelpCards::WatchTaps(*this);
}

engine::Routine Episodes::CustomizationHelp() {
    return EpisodeHelpCards::CustomizationHelp(*this);
}

void Episodes::OpenFunmodeHelpPopup() {
    EpisodeHelpCards::OpenFunmodeHelpPopup(*this);
}

// This only hands back the routine, which the caller has to start or await; OnDeleteHelpShow below
// starts its own.
engine::Routine Episodes::ShowLowStorageSpacePopup(bool isSecondTime) {
    return EpisodePrompts::LowStorageReminder(*this, isSecondTime);
}

void Episodes::OnDeleteHelpShow(int chapter) {
    StartCoroutine("OnDeleteHelpShow", EpisodePrompts::ShowDeleteHint(*this, chapter));
}

void Episodes::DisableDeleteHelp() {
    EpisodePrompts::HideDeleteHint(*this);
}

engine::Routine Episodes::OnChapterDeleteButtonPressed(int chapter) {
    return EpisodePrompts::DeleteChapterRoutine(*this, chapter);
}

void Episodes::SetBannerLayoutForEpisode() {
    EpisodeSideButtons::SetBannerLayoutForEpisode(*this);
}

void Episodes::SetBannerHideLayoutForEpisode() {
    EpisodeSideButtons::SetBannerHideLayoutForEpisode(*this);
}

void Episodes::OnDisable() {
    DataBaseManager::Instance()->ChapterDownloadCompleteFlag = false;
}

void Episodes::EpisodeSetUI() {
    engine::GameObject& self = *gameObject();
    engine::GameObject* middle = self.FindChild("SafeArea/Container/MiddleContainer");
    const auto margins = [middle](engine::Vector2 offsetMax, engine::Vector2 offsetMin) {
        if (middle == nullptr)
            return;
        middle->rect().SetOffsetMax(offsetMax);
        middle->rect().SetOffsetMin(offsetMin);
    };
    // Offline no banner can show: one left showing is hidden first. A banner still showing
    // keeps its room at the bottom.
    AdMobController_Banner* banner = AdMobController_Banner::Existing();
    if (banner != nullptr && !Reads::IsOnline())
        banner->HideBanner();
    // The flag is read after the hide above, so the margins follow the state the hide left behind.
    const bool bannerShowing = banner != nullptr && banner->isBannerShowing;
    // Fun mode is settled completely in this branch and returns, so the classic margins and the
    // game type reset further down do not touch it.
    if (Reads::IsFunMode()) {
        engine::GameObject* bars = funmodeTopBottomObj.Get();
        if (bars != nullptr)
            bars->SetActive(true);
        LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtFunModesCaps");
        Objects::Show(self, "SafeArea/Container/Bg/imgWhiteBg_sliced", false);
        Objects::Show(self, "SafeArea/Container/Bg/imgFunmodesBg_sliced", true);
        // The bottom bar is raised only for a showing banner; without one this method leaves its
        // position alone, and the hidden-banner layout is what puts it at -4.
        if (bannerShowing) {
            if (engine::GameObject* bottom =
                    bars != nullptr ? bars->FindChild("FunmodeBottom") : nullptr)
                bottom->rect().SetAnchoredPosition({0.0f, 96.0f});
        }
        PlaceFunModeList(bannerShowing);
        return;
    }
    if (engine::GameObject* bars = funmodeTopBottomObj.Get())
        bars->SetActive(false);
    // These margins serve the classic list and are also the starting point for an event, which
    // replaces only the top one: an event with a banner showing ends up with 90 units at the top
    // and 100 at the bottom.
    margins({0.0f, -111.0f}, {0.0f, bannerShowing ? 100.0f : 0.0f});
    LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtClassicCaps");
    Objects::Show(self, "SafeArea/Container/Bg/imgWhiteBg_sliced", true);
    Objects::Show(self, "SafeArea/Container/Bg/imgFunmodesBg_sliced", false);
    // Both tests are needed: a special-event type left over when no event is on falls through to
    // the classic setting at the end.
    if (Constants::isSpecialEvent() && Reads::CurrentGameType() == GameType::SpecialEvent) {
        if (middle != nullptr)
            middle->rect().SetOffsetMax({0.0f, -90.0f});
        if (engine::LayoutGroup* list = chapterParentTemplate.Get())
            list->SetSpacing(0.0f);
        Objects::Show(self, "SafeArea/Container/Bg/imgEventBg_sliced", true);
        LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtEvent");
        return;
    }
    // Reads of the game type after this see NormalMode, so the fill routine builds the classic
    // list even if another type was selected before.
    LevelSelection::SetGameType(GameType::NormalMode);
}

engine::Routine Episodes::FillDataWithDelay() {
    // The wait lets the rest of OnEnable finish before the list is touched.
    co_await engine::WaitForEndOfFrame();
    if (!Constants::isAssetBundleEnable())
        co_return;
    engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    // A missing key also reads 0. With any other value stored, this routine leaves the setting as
    // it is, and the same copy is made later when a chapter unlock is played.
    if (settings.GetInt("LastOpenChapter", 0) == 0) {
        if (RemoteConfig* config = RemoteConfig::Existing())
            config->abtest_episode = config->abtest_episodemanage;
    }
    // The list may still stand where an earlier showing scrolled it. Starting from 0 also matters
    // to the scroll later on, which adds its lift to the position it finds.
    if (engine::GameObject* list = Objects::List(*this))
        list->rect().SetAnchoredPosition({0.0f, 0.0f});
    // An event has its own list and ends here, without a chapter unlock or a scroll to the newest
    // level.
    if (Constants::isSpecialEvent() && Reads::CurrentGameType() == GameType::SpecialEvent) {
        InputController::DisableInputForDelay(1.0f);
        co_await FillEventLevelData();
        if (engine::GameObject* loading = loadingTextObj.Get())
            loading->SetActive(false);
        co_return;
    }
    InputController::DisableInputForDelay(kBuildBlock);
    co_await FillLevelData();
    if (engine::GameObject* loading = loadingTextObj.Get())
        loading->SetActive(false);
    // The chapter number is worked out before the unlock is committed: with chapter 3 unlocked
    // last, the show is played for row 4. Awaiting it here means that the scroll below reads the
    // profile after the unlock and works on the rebuilt list.
    if (UserProfile* profile = UserProfile::Instance();
        profile != nullptr && ChapterUnlock::IsDue(*profile))
        co_await ChapterUnlockAnimation(Reads::LastUnlockChapter() + 1);
    // The mode is read once, so the test before the scroll and the one after it agree even if the
    // type changes during the scroll's waits.
    const bool funMode = Reads::IsFunMode();
    // The classic list is scrolled each time; the fun-mode list only once its first-time key has
    // been set to 1.
    if (settings.GetInt("FirstTimeFunMode", 0) == 1 || !funMode) {
        co_await SetEpisodeOnLastUnlockLevel();
        if (!funMode)
            InputController::DisableInputForDelay(kAfterScrollBlock);
    }
}

engine::Routine Episodes::FillLevelData() {
    // Each build gets a flag of its own. The routine holds a share of it, so the flag stays valid
    // for that build even when a later call puts a new one in the member, and setting the new one
    // does not reach the older build.
    auto buildDownloadFlag = std::make_shared<bool>(false);
    buildDownloadFlag_ = buildDownloadFlag;
    return EpisodeRows::Build(*this, std::move(buildDownloadFlag));
}

void Episodes::LevelObjGenerate(int chapter) {
    EpisodeLevelButtons::Generate(*this, chapter);
}

engine::Routine Episodes::SetEpisodeOnLastUnlockLevel() {
    return EpisodeScroll::ToNewestLevel(*this);
}

// EpisodeScroll::ToNewestLevel calls this after its opening wait, so the answer reflects the
// profile at that moment, including an unlock committed just before.
int Episodes::NewestLevelForScroll() const {
    return EpisodeScroll::NewestLevel();
}

void Episodes::OnCompleteChapterDownload(int chapter) {
    EpisodeRowTaps::OnCompleteChapterDownload(*this, chapter);
}

engine::Routine Episodes::ChapterUnlockAnimation(int chapter) {
    return EpisodeUnlockShow::Play(*this, chapter);
}

void Episodes::LevelDataDisplay(engine::GameObject& button) {
    EpisodeLevelButtons::DrawClassic(*this, button);
}

void Episodes::LevelDataDisplayForAllOpenLevel(engine::GameObject& button) {
    EpisodeLevelButtons::DrawOpenLevels(button);
}

void Episodes::LevelDataDisplayForFunmodesLevel(engine::GameObject& button) {
    EpisodeLevelButtons::DrawFunMode(*this, button);
}

void Episodes::SkipButtonManage(engine::GameObject& button) {
    EpisodeSkipButton::Manage(button);
}

// Control comes back to this class from the helper, which redraws each button through
// EventLevelDataDisplay or LevelDataDisplay according to the event flag.
void Episodes::OnVideoAdCompletedEpisodeSkipLevel(int skippedLevel, bool event) {
    EpisodeSkipButton::OnSkipped(*this, skippedLevel, event);
}

engine::Routine Episodes::FillEventLevelData() {
    return EpisodeEventList::Fill(*this);
}

void Episodes::EventLevelObjGenerate() {
    EpisodeEventList::GenerateButtons(*this);
}

void Episodes::EventLevelDataDisplay(engine::GameObject& button) {
    EpisodeEventList::DrawButton(*this, button);
}

// The button is taken as a Ref by value and moved on, because the routine can run over several
// frames and the button may be destroyed meanwhile; a plain reference could dangle. The same holds
// for buttonTap.
engine::Routine Episodes::buttonTapForEvent(engine::Ref<engine::GameObject> button) {
    return EpisodeEventList::ChooseAndLeave(*this, std::move(button));
}

engine::Routine Episodes::buttonTap(engine::Ref<engine::GameObject> button) {
    return EpisodeLevelButtons::ChooseAndLeave(*this, std::move(button));
}

engine::Routine Episodes::episodeRemoveAnimation() {
    return EpisodeLevelButtons::LeaveForLevelScreen(*this);
}

void Episodes::OnLockedChapterTap() {
    EpisodeRowTaps::OnLockedChapterTap();
}

}  // namespace spotdiff
