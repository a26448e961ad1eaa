#include "chapters/Episodes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdMobController_Banner.h"
#include "chapters/ChapterFetch.h"
#include "chapters/ChapterUnlock.h"
#include "chapters/EpisodeHelpCards.h"
#include "chapters/EpisodePrompts.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/LevelButtonLook.h"
#include "chapters/LevelSelection.h"
#include "cloud/DataBaseManager.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/TweenManager.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ResultWindowsPort.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr int kBuiltInChapters = 200;
constexpr const char* kLockedPopup = "EpisodeLockedPopup";
constexpr const char* kDownloadPopup = "DownloadingChapterPopup";
constexpr const char* kNoConnectionPopup = "ConnectionPopupDownlodImages";

// The children of a chapter row that differ between the classic and the fun-mode look.
struct RowLook {
    const char* enabled;
    const char* enabledText;
    const char* disabled;
    const char* disabledText;
    const char* lock;
};
constexpr RowLook kClassicRow{"imgEnableChap_sliced", "chapterEnable_text", "imgDisableChap_sliced",
                              "chapterDisable_text", "imgLock_sliced"};
constexpr RowLook kFunModeRow{"imgEnableFunmodeChap_sliced", "chapterFunmodeEnable_text",
                              "imgDisableFunmodeChap_sliced", "chapterFunmodeDisable_text",
                              "imgLockFunmode_sliced"};

const std::vector<std::shared_ptr<LevelImageData>>& LevelIndex() {
    static const std::vector<std::shared_ptr<LevelImageData>> kNone;
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->levelDataList : kNone;
}

const UserProfileData* Record() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->_UserProfileData.get() : nullptr;
}

int LastUnlockChapter() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockChapter : 1;
}

int LastUnlockClassicLevel() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockClassicLevel : 1;
}

int LastUnlockFunLevel() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockFunLevel : 1;
}

int ChapterCount() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->noofchapter_episode : kBuiltInChapters;
}

int AbTestEpisode() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->abtest_episode : 0;
}

bool IsOnline() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

GameType CurrentGameType() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->_GameType() : GameType::NormalMode;
}

// Index entries of `chapter`; with `withContent`, only those whose content is on the device.
int EntriesOfChapter(int chapter, bool withContent) {
    int count = 0;
    for (const auto& entry : LevelIndex()) {
        if (entry && entry->chapterNo == chapter && (!withContent || entry->isDataAvailable))
            ++count;
    }
    return count;
}

bool IsCompleteOnDevice(int chapter) {
    return EntriesOfChapter(chapter, true) >= CompleteChapters::LevelsPerChapter();
}

void PlayTap() {
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
}

void Show(engine::GameObject& parent, std::string_view path, bool shown) {
    if (engine::GameObject* child = parent.FindChild(path))
        child->SetActive(shown);
}

bool IsShown(const engine::GameObject& parent, std::string_view path) {
    const engine::GameObject* child = parent.FindChild(path);
    return child != nullptr && child->ActiveSelf();
}

void TurnArrow(engine::GameObject& row, float degrees) {
    if (engine::GameObject* arrow = row.FindChild("imgArrow_sliced"))
        arrow->rect().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

std::string RowName(int chapter) {
    return "chapter" + std::to_string(chapter) + "_title";
}

std::string GridName(int chapter) {
    return "chapter" + std::to_string(chapter) + "_level";
}

// A clone placed in the chapter list at scale 1 and the layout's origin.
engine::GameObject* CloneInto(const engine::GameObject& original, engine::GameObject& parent,
                              const std::string& name) {
    engine::GameObject* clone = engine::Object::Instantiate(original, &parent);
    if (clone == nullptr)
        return nullptr;
    clone->SetName(name);
    clone->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    clone->rect().SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
    return clone;
}

void OpenIfOnTop(const char* window) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->PeekScreenName() != Episodes::kWindowName)
        return;
    if (!stack->CanSpawnUIScreen(window)) {
        engine::LogWarning("Episodes") << "chapters: no window \"" << window << "\" to open";
        return;
    }
    stack->SpawnUIScreen(window, false, 0.0f, true);
}

}  // namespace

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
}

void Episodes::OnEnable() {
    if (engine::GameObject* loading = loadingTextObj.Get())
        loading->SetActive(true);
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->SetAlpha(1.0f);
    EpisodeSetUI();
    StartCoroutine("FillDataWithDelay", FillDataWithDelay());
    InputController::DisableInputForDelay(kShowBlock);
    StartCoroutine("CustomizationHelp", CustomizationHelp());
    if (FirebaseController* hub = FirebaseController::Existing();
        hub != nullptr && hub->analytics) {
        const GameType type = CurrentGameType();
        if (type == GameType::NormalMode)
            hub->analytics->SetScreenName("level_menu_classic");
        else if (type == GameType::FunMode)
            hub->analytics->SetScreenName("level_menu_funmode");
    }
    DataBaseManager::Instance()->ChapterDownloadCompleteFlag = false;
}

void Episodes::Start() {
    const engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    if (settings.GetInt(EpisodeHelpCards::kFunModeDoneKey, 0) == 1 &&
        settings.GetInt(EpisodeHelpCards::kSpecialDoneKey, 0) == 0 && IsFunMode()) {
        Invoke("OpenFunmodeHelpPopup", 3.0, [this] { OpenFunmodeHelpPopup(); });
        return;
    }
    EpisodePrompts::DecideOnFirstFrame(*this);
}

void Episodes::Update() {
    EpisodeHelpCards::WatchTaps(*this);
    EpisodeHelpCards::ReleasePortraitWhenClosed(*this);
}

engine::Routine Episodes::CustomizationHelp() {
    return EpisodeHelpCards::CustomizationHelp(*this);
}

void Episodes::OpenFunmodeHelpPopup() {
    EpisodeHelpCards::OpenFunmodeHelpPopup(*this);
}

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
    EpisodeHelpCards::ReleasePortrait(*this);
    DataBaseManager::Instance()->ChapterDownloadCompleteFlag = false;
}

bool Episodes::IsFunMode() const {
    return CurrentGameType() == GameType::FunMode;
}

bool Episodes::IsOpenLevelsVariant() const {
    return AbTestEpisode() != 0;
}

engine::GameObject* Episodes::ChapterList() const {
    engine::LayoutGroup* list = chapterParentTemplate.Get();
    return list != nullptr ? list->gameObject() : nullptr;
}

int Episodes::NewestLevelForScroll() const {
    if (IsFunMode())
        return LastUnlockFunLevel();
    if (AbTestEpisode() == 1)
        return CompleteChapters::LevelsPerChapter() * (LastUnlockChapter() - 1) + 13;
    return LastUnlockClassicLevel();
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
    // A banner already showing keeps its room at the bottom.
    const AdMobController_Banner* banner = AdMobController_Banner::Existing();
    const bool bannerShowing = banner != nullptr && banner->isBannerShowing;
    if (IsFunMode()) {
        engine::GameObject* bars = funmodeTopBottomObj.Get();
        if (bars != nullptr)
            bars->SetActive(true);
        LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtFunModesCaps");
        Show(self, "SafeArea/Container/Bg/imgWhiteBg_sliced", false);
        Show(self, "SafeArea/Container/Bg/imgFunmodesBg_sliced", true);
        margins({0.0f, -216.0f}, {0.0f, 140.0f});
        if (bannerShowing) {
            if (engine::GameObject* bottom =
                    bars != nullptr ? bars->FindChild("FunmodeBottom") : nullptr)
                bottom->rect().SetAnchoredPosition({0.0f, 96.0f});
            margins({0.0f, -216.0f}, {0.0f, 190.0f});
        }
        return;
    }
    if (engine::GameObject* bars = funmodeTopBottomObj.Get())
        bars->SetActive(false);
    margins({0.0f, -111.0f}, {0.0f, bannerShowing ? 100.0f : 0.0f});
    LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtClassicCaps");
    Show(self, "SafeArea/Container/Bg/imgWhiteBg_sliced", true);
    Show(self, "SafeArea/Container/Bg/imgFunmodesBg_sliced", false);
    if (Constants::isSpecialEvent() && CurrentGameType() == GameType::SpecialEvent) {
        if (middle != nullptr)
            middle->rect().SetOffsetMax({0.0f, -90.0f});
        if (engine::LayoutGroup* list = chapterParentTemplate.Get())
            list->SetSpacing(0.0f);
        Show(self, "SafeArea/Container/Bg/imgEventBg_sliced", true);
        LocalizationExtention::setTextWithID(EpisodeText.Get(), "txtEvent");
        return;
    }
    if (UserProfile* profile = UserProfile::Instance())
        profile->_GameType(GameType::NormalMode);
}

engine::Routine Episodes::FillDataWithDelay() {
    co_await engine::WaitForEndOfFrame();
    if (!Constants::isAssetBundleEnable())
        co_return;
    engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    if (settings.GetInt("LastOpenChapter", 0) == 0) {
        if (RemoteConfig* config = RemoteConfig::Existing())
            config->abtest_episode = config->abtest_episodemanage;
    }
    if (engine::GameObject* list = ChapterList())
        list->rect().SetAnchoredPosition({0.0f, 0.0f});
    if (Constants::isSpecialEvent() && CurrentGameType() == GameType::SpecialEvent) {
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
    if (UserProfile* profile = UserProfile::Instance();
        profile != nullptr && ChapterUnlock::IsDue(*profile))
        co_await ChapterUnlockAnimation(LastUnlockChapter() + 1);
    const bool funMode = IsFunMode();
    if (settings.GetInt("FirstTimeFunMode", 0) == 1 || !funMode) {
        co_await SetEpisodeOnLastUnlockLevel();
        if (!funMode)
            InputController::DisableInputForDelay(kAfterScrollBlock);
    }
}

engine::Routine Episodes::FillLevelData() {
    auto buildDownloadFlag = std::make_shared<bool>(false);
    buildDownloadFlag_ = buildDownloadFlag;
    co_await engine::WaitForEndOfFrame();
    if (engine::GameObject* container = buttonContainer.Get())
        container->SetActive(false);
    // A list shown after one that switched scrolling off must scroll again.
    if (engine::ScrollRect* scroll = scrollRect.Get())
        scroll->SetVertical(true);
    const int chapters = ChapterCount();
    engine::GameObject* list = ChapterList();
    if (list == nullptr)
        co_return;
    engine::Object::DestroyChildren(list);
    co_await engine::WaitForEndOfFrame();
    for (int chapter = 1; chapter <= chapters; ++chapter)
        co_await FillRow(chapter, buildDownloadFlag);
    if (engine::GameObject* comingSoon = comingSoonObj.Get()) {
        if (engine::GameObject* row = engine::Object::Instantiate(*comingSoon, list)) {
            row->SetName(comingSoon->Name());
            row->SetActive(true);
        }
    }
    if (engine::GameObject* content = scrollContent.Get())
        content->SetActive(true);
}

engine::Routine Episodes::FillRow(int chapter, std::shared_ptr<bool> buildDownloadFlag) {
    engine::GameObject* list = ChapterList();
    engine::GameObject* rowTemplate = titleTemplate.Get();
    if (list == nullptr || rowTemplate == nullptr)
        co_return;
    const engine::Ref<engine::GameObject> row(CloneInto(*rowTemplate, *list, RowName(chapter)));
    if (!row)
        co_return;
    const bool funMode = IsFunMode();
    const RowLook& look = funMode ? kFunModeRow : kClassicRow;
    const int lastChapter = LastUnlockChapter();
    DataBaseManager& downloads = *DataBaseManager::Instance();
    const bool online = IsOnline();
    const std::string number = std::to_string(chapter);
    engine::Toggle* toggle = row->GetComponent<engine::Toggle>();

    if (chapter > lastChapter) {
        Show(*row, look.disabled, true);
        Show(*row, look.disabledText, true);
        if (engine::GameObject* caption = row->FindChild(look.disabledText))
            LocalizationExtention::setTextWithkey(caption->GetComponent<engine::Text>(),
                                                  "txtChapterNum", number, "###");
        Show(*row, look.lock, false);
        bool fetching = false;
        if (!online) {
            downloads.isDownloadInProgress = false;
        } else if (downloads.isDownloadInProgress) {
            fetching = downloads.currentChapterDownloadInProgress == chapter && chapter > 2;
        } else {
            const int perChapter = CompleteChapters::LevelsPerChapter();
            const int newest = funMode ? LastUnlockFunLevel() : LastUnlockClassicLevel();
            if (chapter == lastChapter + 1 && newest == lastChapter * perChapter + 1 &&
                !IsCompleteOnDevice(chapter) && chapter > 2)
                fetching = ChapterFetch::StartChapter(chapter);
        }
        Show(*row, fetching ? "imgDownloadProgressDisable_sliced" : look.lock, true);
        if (toggle != nullptr) {
            toggle->SetGroup(nullptr);
            toggle->OnValueChanged().AddListener([this](bool) { OnLockedChapterTap(); });
        }
        row->SetActive(true);
        co_return;
    }

    Show(*row, look.enabled, true);
    Show(*row, look.enabledText, true);
    if (engine::GameObject* caption = row->FindChild(look.enabledText))
        LocalizationExtention::setTextWithkey(caption->GetComponent<engine::Text>(),
                                              "txtChapterNum", number, "###");
    const int withContent = EntriesOfChapter(chapter, true);
    if (withContent < CompleteChapters::LevelsPerChapter() && chapter >= 3) {
        Show(*row, "imgArrow_sliced", false);
        Show(*row, "btn_delete", false);
        bool fetching = false;
        if (!online) {
            downloads.isDownloadInProgress = false;
        } else if (downloads.isDownloadInProgress) {
            fetching = chapter == downloads.currentChapterDownloadInProgress && !*buildDownloadFlag;
        } else if (chapter == lastChapter && !*buildDownloadFlag) {
            fetching = ChapterFetch::StartChapter(chapter);
        }
        if (fetching)
            *buildDownloadFlag = true;
        Show(*row, fetching ? "imgDownloadProgress_sliced" : "imgDownload_sliced", true);
    } else {
        if (DataBaseManager* cloud = DataBaseManager::Existing()) {
            std::vector<int>& downloaded = cloud->DownloadedChapter;
            if (std::find(downloaded.begin(), downloaded.end(), chapter) == downloaded.end())
                downloaded.push_back(chapter);
        }
        const RemoteConfig* config = RemoteConfig::Existing();
        engine::GameObject* deleteButton = row->FindChild("btn_delete");
        if (chapter < 3 || chapter == lastChapter || config == nullptr ||
            config->delete_flow_enable != 1 || deleteButton == nullptr) {
            Show(*row, "imgArrow_sliced", true);
            TurnArrow(*row, 0.0f);
        } else {
            // The row keeps the layout's size: this layout holds the delete button inside it.
            deleteButton->SetActive(true);
            if (auto* tap = deleteButton->GetComponent<engine::Button>())
                tap->AddListener(
                    [this, chapter] { EpisodePrompts::OnDeleteTapped(*this, chapter); });
        }
    }
    if (toggle != nullptr) {
        toggle->OnValueChanged().AddListener([this, live = row](bool on) {
            if (live)
                OnRowValueChanged(*live, on);
        });
    }

    if (EntriesOfChapter(chapter, false) > 0) {
        engine::GameObject* gridTemplate = funMode                 ? funmodeTemplate.Get()
                                           : IsOpenLevelsVariant() ? levelTemplate_1.Get()
                                                                   : levelTemplate.Get();
        const engine::Ref<engine::GameObject> grid(
            gridTemplate != nullptr ? CloneInto(*gridTemplate, *list, GridName(chapter)) : nullptr);
        if (grid) {
            if (chapter == lastChapter) {
                co_await engine::WaitForSeconds(kNewestChapterWait);
                if (grid && grid->ChildCount() == 1)
                    LevelObjGenerate(chapter);
                co_await engine::WaitForEndOfFrame();
            }
            const auto& index = LevelIndex();
            const int newest = NewestLevelForScroll();
            const bool holdsNewest =
                newest >= 1 && static_cast<int>(index.size()) >= newest &&
                index[static_cast<std::size_t>(newest - 1)] &&
                index[static_cast<std::size_t>(newest - 1)]->chapterNo == chapter;
            if (row && grid && ShowsArrowOrDelete(*row)) {
                if (holdsNewest) {
                    if (grid->ChildCount() == 1) {
                        LevelObjGenerate(chapter);
                        co_await engine::WaitForEndOfFrame();
                    }
                    if (row && grid) {
                        row->SetActive(true);
                        grid->SetActive(true);
                        if (engine::Toggle* rowToggle = row->GetComponent<engine::Toggle>())
                            rowToggle->SetIsOn(true);
                    }
                } else {
                    grid->SetActive(false);
                    TurnArrow(*row, 90.0f);
                }
            }
        }
    }
    if (row)
        row->SetActive(true);
}

bool Episodes::ShowsArrowOrDelete(const engine::GameObject& row) {
    return IsShown(row, "imgArrow_sliced") || IsShown(row, "btn_delete");
}

void Episodes::OnRowValueChanged(engine::GameObject& row, bool on) {
    PlayTap();
    const std::string& name = row.Name();
    const std::string head = name.substr(0, name.find('_'));
    const int chapter = ExtentionMenthods::TryParseInt(
        std::string_view(head).substr(std::min<std::size_t>(head.size(), 7)), -1);
    engine::GameObject* list = ChapterList();
    engine::GameObject* grid = list != nullptr ? list->FindChild(GridName(chapter)) : nullptr;
    if (ShowsArrowOrDelete(row)) {
        if (on) {
            if (grid != nullptr && grid->ChildCount() == 1)
                LevelObjGenerate(chapter);
            if (grid != nullptr)
                grid->SetActive(true);
            TurnArrow(row, 0.0f);
        } else {
            if (grid != nullptr)
                grid->SetActive(false);
            TurnArrow(row, 90.0f);
        }
        return;
    }
    if (!on || CurrentGameType() == GameType::MultiplayerMode)
        return;
    DataBaseManager& downloads = *DataBaseManager::Instance();
    if (!IsOnline()) {
        downloads.isDownloadInProgress = false;
        OpenIfOnTop(kNoConnectionPopup);
        return;
    }
    if (!downloads.isDownloadInProgress && buildDownloadFlag_ && !*buildDownloadFlag_) {
        Show(row, "imgDownload_sliced", false);
        if (chapter > 2) {
            *buildDownloadFlag_ = true;
            ChapterFetch::StartChapter(chapter);
            Show(row, "imgDownloadProgress_sliced", true);
        }
    }
    OpenIfOnTop(kDownloadPopup);
}

void Episodes::LevelObjGenerate(int chapter) {
    std::vector<std::shared_ptr<LevelImageData>> entries;
    for (const auto& entry : LevelIndex()) {
        if (entry && entry->chapterNo == chapter)
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->levelNo < b->levelNo; });
    engine::GameObject* list = ChapterList();
    engine::GameObject* grid = list != nullptr ? list->FindChild(GridName(chapter)) : nullptr;
    if (grid == nullptr || grid->ChildCount() == 0)
        return;
    const engine::GameObject& buttonTemplate = *grid->GetChild(0);
    const bool funMode = IsFunMode();
    const bool openLevels = IsOpenLevelsVariant();
    const int newestClassic = LastUnlockClassicLevel();
    for (const auto& entry : entries) {
        engine::GameObject* button =
            CloneInto(buttonTemplate, *grid, std::to_string(entry->levelNo));
        if (button == nullptr)
            continue;
        if (funMode) {
            LevelDataDisplayForFunmodesLevel(*button);
        } else {
            if (openLevels)
                LevelDataDisplayForAllOpenLevel(*button);
            else
                LevelDataDisplay(*button);
            BindLevelTap(*button, openLevels || entry->levelNo <= newestClassic,
                         &Episodes::OnLevelButtonPressed);
        }
        button->SetActive(true);
    }
}

engine::Routine Episodes::SetEpisodeOnLastUnlockLevel() {
    co_await engine::WaitForSeconds(kScrollWait);
    const auto& index = LevelIndex();
    const int newest = NewestLevelForScroll();
    if (newest < 1 || static_cast<int>(index.size()) < newest ||
        !index[static_cast<std::size_t>(newest - 1)]) {
        engine::LogInfo("Episodes")
            << "chapters: the level index holds " << index.size()
            << " levels, not the newest level " << newest << "; the list is not scrolled";
        co_return;
    }
    const int chapter = index[static_cast<std::size_t>(newest - 1)]->chapterNo;
    engine::GameObject* list = ChapterList();
    engine::ScrollRect* scroll = scrollRect.Get();
    if (list == nullptr || scroll == nullptr || scroll->Viewport() == nullptr)
        co_return;
    engine::GameObject* target = nullptr;
    if (chapter > LastUnlockChapter()) {
        target = list->FindChild(RowName(chapter));
    } else {
        engine::GameObject* grid = list->FindChild(GridName(chapter));
        if (!IsCompleteOnDevice(chapter) && chapter >= 3)
            co_return;
        if (grid == nullptr)
            co_return;
        target = grid->FindChild(std::to_string(newest));
    }
    if (target == nullptr || !target->ActiveInHierarchy())
        co_return;
    // World space is the screen in pixels, Y up. The target's top edge goes a row's height
    // below the view's top edge, so the chapter row above a first line of levels stays in
    // sight; the list never moves past its own end.
    constexpr float kTopMargin = 140.0f;
    const auto view = scroll->Viewport()->rect().WorldCorners();
    const auto box = target->rect().WorldCorners();
    const auto whole = list->rect().WorldCorners();
    const float worldPerUnit = list->rect().Rect().height > 0.0f
                                   ? (whole[1].y - whole[0].y) / list->rect().Rect().height
                                   : 1.0f;
    const float lift = (view[1].y - box[1].y) / worldPerUnit - kTopMargin;
    if (lift <= 0.0f)
        co_return;
    const float viewHeight = (view[1].y - view[0].y) / worldPerUnit;
    const float startY = list->rect().AnchoredPosition().y;
    const float furthest = std::max(0.0f, list->rect().Rect().height - viewHeight);
    const float endY = std::min(startY + lift, furthest);
    if (endY <= startY)
        co_return;
    MoveListTo(endY, kScrollSeconds).SetEase(engine::Ease::OutQuad);
    co_await engine::WaitForSeconds(kScrollHold);
}

void Episodes::OnCompleteChapterDownload(int chapter) {
    engine::GameObject* list = ChapterList();
    engine::GameObject* row = list != nullptr ? list->FindChild(RowName(chapter)) : nullptr;
    if (row == nullptr)
        return;
    if (chapter > LastUnlockChapter()) {
        Show(*row, IsFunMode() ? kFunModeRow.lock : kClassicRow.lock, true);
    } else {
        Show(*row, "imgArrow_sliced", true);
        TurnArrow(*row, 90.0f);
    }
    for (const char* icon :
         {"imgDownload_sliced", "imgDownloadProgress_sliced", "imgDownloadProgressDisable_sliced"})
        Show(*row, icon, false);
}

void Episodes::LevelDataDisplay(engine::GameObject& button) {
    if (LevelButtonLook::DrawClassic(button, LevelIndex(), LastUnlockClassicLevel(),
                                     CompleteChapters::LevelsPerChapter()))
        SkipButtonManage(button);
}

void Episodes::LevelDataDisplayForAllOpenLevel(engine::GameObject& button) {
    LevelButtonLook::DrawOpenLevels(button, LevelIndex());
}

void Episodes::LevelDataDisplayForFunmodesLevel(engine::GameObject& button) {
    const LevelButtonLook::FunModeState state =
        LevelButtonLook::DrawFunMode(button, LevelIndex(), LastUnlockClassicLevel(),
                                     LastUnlockFunLevel(), IsOpenLevelsVariant());
    if (state != LevelButtonLook::FunModeState::Open)
        return;
    const engine::Ref<engine::GameObject> live(&button);
    const std::pair<const LevelButtonLook::FunModeElements*, GameModes> modes[] = {
        {&LevelButtonLook::kNight, GameModes::NightMode},
        {&LevelButtonLook::kSpeed, GameModes::SpeedMode},
        {&LevelButtonLook::kRobot, GameModes::RobotMode},
    };
    for (const auto& [elements, mode] : modes) {
        for (const char* path : {elements->playable, elements->played}) {
            engine::GameObject* element = button.FindChild(path);
            auto* tap = element != nullptr ? element->GetComponent<engine::Button>() : nullptr;
            if (tap != nullptr)
                tap->AddListener(
                    [this, live, mode = mode] { OnFunModeTap(live, static_cast<int>(mode)); });
        }
    }
}

engine::Routine Episodes::FillEventLevelData() {
    co_await engine::WaitForEndOfFrame();
    engine::GameObject* list = ChapterList();
    if (list == nullptr)
        co_return;
    engine::Object::DestroyChildren(list);
    co_await engine::WaitForEndOfFrame();
    list = ChapterList();
    engine::GameObject* rowTemplate = eventTitleTemplate.Get();
    engine::GameObject* gridTemplate = eventLevelTemplate.Get();
    if (list == nullptr || rowTemplate == nullptr || gridTemplate == nullptr) {
        engine::LogWarning("Episodes") << "event: the layout has no event templates";
        co_return;
    }
    engine::GameObject* row = CloneInto(*rowTemplate, *list, kEventRowName);
    engine::GameObject* grid = CloneInto(*gridTemplate, *list, kEventGridName);
    EventLevelObjGenerate();
    if (row != nullptr)
        row->SetActive(true);
    if (grid != nullptr)
        grid->SetActive(true);
    if (engine::ScrollRect* scroll = scrollRect.Get())
        scroll->SetVertical(false);
    if (engine::GameObject* content = scrollContent.Get())
        content->SetActive(true);
}

void Episodes::EventLevelObjGenerate() {
    engine::GameObject* list = ChapterList();
    engine::GameObject* grid = list != nullptr ? list->FindChild(kEventGridName) : nullptr;
    const UserProfile* profile = UserProfile::Instance();
    if (grid == nullptr || grid->ChildCount() == 0 || profile == nullptr)
        return;
    const engine::GameObject& buttonTemplate = *grid->GetChild(0);
    const int newest = profile->LastUnlockEventLevel;
    for (const auto& entry : profile->eventLevelDataList) {
        if (!entry)
            continue;
        engine::GameObject* button =
            CloneInto(buttonTemplate, *grid, std::to_string(entry->levelNo));
        if (button == nullptr)
            continue;
        if (entry->levelNo == 25)
            Show(*button, "imgGiftBg", true);
        EventLevelDataDisplay(*button);
        BindLevelTap(*button, entry->levelNo <= newest, &Episodes::OnEventLevelButtonPressed);
        button->SetActive(true);
    }
}

void Episodes::BindLevelTap(engine::GameObject& button, bool enabled,
                            void (Episodes::*press)(engine::Ref<engine::GameObject>)) {
    if (auto* tap = button.GetComponent<engine::Button>()) {
        tap->AddListener([this, press, live = engine::Ref<engine::GameObject>(&button)] {
            (this->*press)(live);
        });
        tap->SetEnabled(enabled);
    }
    if (auto* image = button.GetComponent<engine::Image>())
        image->SetEnabled(enabled);
}

void Episodes::EventLevelDataDisplay(engine::GameObject& button) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    if (LevelButtonLook::DrawClassic(
            button, profile->eventLevelDataList, profile->LastUnlockEventLevel,
            CompleteChapters::LevelsPerChapter(), LevelButtonLook::NameRule::Event))
        SkipButtonManage(button);
}

void Episodes::OnEventLevelButtonPressed(engine::Ref<engine::GameObject> button) {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    PlayTap();
    StartCoroutine("buttonTapForEvent", buttonTapForEvent(std::move(button)));
}

engine::Routine Episodes::buttonTapForEvent(engine::Ref<engine::GameObject> button) {
    co_await engine::WaitForSeconds(Constants::MethodInvokeDelay());
    UserProfile* profile = UserProfile::Instance();
    if (!button || profile == nullptr)
        co_return;
    const int number = ExtentionMenthods::TryParseInt(button->Name(), 0);
    std::shared_ptr<LevelImageData> level;
    for (const auto& entry : profile->eventLevelDataList) {
        if (entry && entry->levelNo == number) {
            level = entry;
            break;
        }
    }
    if (!level) {
        engine::LogWarning("Episodes") << "event: no event level " << number << " to play";
        co_return;
    }
    Gameplay::SelectLevel(level);
    profile->isLevelReplay = level->levelNo < profile->LastUnlockEventLevel;
    // Event levels play the mode their name gives, whatever the robot-only switch says.
    LevelSelection::ApplyMode(
        LevelSelection::ModeOfLevelName(level->levelName, LevelSelection::kEventModeRule));
    co_await episodeRemoveAnimation();
}

void Episodes::SkipButtonManage(engine::GameObject& button) {
    const int levelNo = ExtentionMenthods::TryParseInt(button.Name(), 0);
    engine::GameObject* skip = button.FindChild("skip_Video_Coin");
    if (skip == nullptr || levelNo % 25 == 0)
        return;
    skip->SetActive(true);
    auto* tap = skip->GetComponent<engine::Button>();
    if (tap == nullptr)
        return;
    // A restyled button is drawn again: one listener at a time.
    tap->RemoveAllListeners();
    tap->AddListener([levelNo] {
        if (!InputController::canInput())
            return;
        InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
        PlayTap();
        // The skip offer is a result window; without one the skip button does nothing.
        Port<ResultWindowsPort>().OpenSkipOffer(levelNo);
    });
}

void Episodes::OnVideoAdCompletedEpisodeSkipLevel(int skippedLevel, bool event) {
    engine::GameObject* container = nullptr;
    if (event) {
        container = gameObject()->FindChild("SummerEventLevel");
    } else {
        const auto& index = LevelIndex();
        const auto position = static_cast<std::size_t>(skippedLevel - 1);
        if (skippedLevel < 1 || position >= index.size() || !index[position])
            return;
        engine::GameObject* list = ChapterList();
        container =
            list != nullptr ? list->FindChild(GridName(index[position]->chapterNo)) : nullptr;
    }
    if (container == nullptr)
        return;
    for (const int levelNo : {skippedLevel, skippedLevel + 1}) {
        engine::GameObject* button = container->FindChild(std::to_string(levelNo));
        if (button == nullptr)
            continue;
        if (!event)
            LevelDataDisplay(*button);
        if (auto* tap = button->GetComponent<engine::Button>())
            tap->SetEnabled(true);
        if (auto* image = button->GetComponent<engine::Image>())
            image->SetEnabled(true);
    }
}

void Episodes::OnLevelButtonPressed(engine::Ref<engine::GameObject> button) {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    PlayTap();
    StartCoroutine("buttonTap", buttonTap(std::move(button)));
}

engine::Routine Episodes::buttonTap(engine::Ref<engine::GameObject> button) {
    co_await engine::WaitForSeconds(Constants::MethodInvokeDelay());
    if (!button)
        co_return;
    const int number = ExtentionMenthods::TryParseInt(button->Name(), 0);
    std::shared_ptr<LevelImageData> level;
    for (const auto& entry : LevelIndex()) {
        if (entry && entry->levelNo == number) {
            level = entry;
            break;
        }
    }
    if (!level)
        co_return;
    const engine::GameObject* mark = button->FindChild("imgCheckMark");
    LevelSelection::ChooseTappedLevel(std::move(level), mark != nullptr && mark->ActiveSelf());
    co_await episodeRemoveAnimation();
}

void Episodes::OnFunModeTap(engine::Ref<engine::GameObject> button, int mode) {
    if (!InputController::canInput() || !button)
        return;
    InputController::DisableInputForDelay(1.0f);
    PlayTap();
    LevelSelection::ApplyMode(static_cast<GameModes>(mode));
    const int number = ExtentionMenthods::TryParseInt(button->Name(), -1);
    const auto& index = LevelIndex();
    // A number past the index has no entry to play; the look never binds such a button, and
    // the check keeps a renamed one from reading past the index.
    if (number < 1 || number > static_cast<int>(index.size()))
        return;
    Gameplay::SelectLevel(index[static_cast<std::size_t>(number - 1)]);
    StartCoroutine("episodeRemoveAnimation", episodeRemoveAnimation());
}

engine::Routine Episodes::episodeRemoveAnimation() {
    co_await engine::WaitForSeconds(Constants::MethodInvokeDelay());
    InputController::DisableInputForDelay(kLeaveBlock);
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        const engine::Ref<engine::CanvasGroup> live(group);
        engine::Engine::Current()
            ->Tweens()
            .To([live] { return live ? live->Alpha() : 0.0f; },
                [live](const float& alpha) {
                    if (live)
                        live->SetAlpha(alpha);
                },
                0.0f, kFadeSeconds)
            .SetTarget(gameObject()->Life());
    }
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        co_return;
    // Off the stack, the faded screen is not hidden by the opening; it goes a moment later.
    const engine::Ref<engine::GameObject> left(stack->PopScreeen());
    stack->SpawnUIScreen("Gameplay", false, 0.0f, true);
    co_await engine::WaitForSeconds(kHideAfterLeave);
    if (left)
        left->SetActive(false);
}

void Episodes::OnLockedChapterTap() {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    PlayTap();
    const int lastChapter = LastUnlockChapter();
    if (lastChapter >= ChapterCount())
        return;
    const int perChapter = CompleteChapters::LevelsPerChapter();
    const int newest = IsFunMode() ? LastUnlockFunLevel() : LastUnlockClassicLevel();
    bool finished = newest == lastChapter * perChapter + 1;
    if (!finished && IsOpenLevelsVariant()) {
        finished = true;
        for (const auto& entry : LevelIndex()) {
            if (entry && entry->chapterNo == lastChapter && !entry->isLevelCompleted)
                finished = false;
        }
    }
    if (!finished) {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen(kLockedPopup, false, 0.0f, true);
        return;
    }
    if (CurrentGameType() == GameType::MultiplayerMode)
        return;
    DataBaseManager& downloads = *DataBaseManager::Instance();
    if (!IsOnline()) {
        downloads.isDownloadInProgress = false;
        OpenIfOnTop(kNoConnectionPopup);
        return;
    }
    if (!downloads.isDownloadInProgress) {
        const UserProfile* profile = UserProfile::Instance();
        if (profile != nullptr && profile->_UserProfileData)
            ChapterFetch::StartNextChapter(profile->_UserProfileData->_LastUnlockChapter);
    }
    OpenIfOnTop(kDownloadPopup);
}

engine::Tween Episodes::MoveListTo(float y, double seconds) {
    engine::GameObject* list = ChapterList();
    if (list == nullptr)
        return {};
    const engine::Ref<engine::GameObject> moved(list);
    return engine::Engine::Current()
        ->Tweens()
        .To([moved] { return moved ? moved->rect().AnchoredPosition().y : 0.0f; },
            [moved](const float& at) {
                if (moved)
                    moved->rect().SetAnchoredPosition({moved->rect().AnchoredPosition().x, at});
            },
            y, seconds)
        .SetTarget(list->Life());
}

engine::Routine Episodes::ChapterUnlockAnimation(int chapter) {
    InputController::DisableInputForDelay(kUnlockBlock);
    // The built list takes its layout at the end of the frame.
    co_await engine::WaitForEndOfFrame();
    engine::GameObject* list = ChapterList();
    engine::Ref<engine::GameObject> row(list != nullptr ? list->FindChild(RowName(chapter))
                                                        : nullptr);
    if (row && row->rect().AnchoredPosition().y < kUnlockScrollBelow) {
        // The row's centre comes to rest this far below the view's top edge, which leaves the
        // two rows above it (114 units a row with its spacing) in sight; never past the list's
        // end.
        constexpr float kRowCentreBelowTop = 186.0f;
        float target = -row->rect().AnchoredPosition().y - kRowCentreBelowTop;
        if (engine::ScrollRect* scroll = scrollRect.Get();
            scroll != nullptr && scroll->Viewport() != nullptr) {
            const float view = scroll->Viewport()->rect().Rect().height;
            target = std::min(target, std::max(0.0f, list->rect().Rect().height - view));
        }
        MoveListTo(std::max(0.0f, target), kUnlockScrollSeconds);
        co_await engine::WaitForSeconds(kUnlockScrollHold);
    }
    if (RemoteConfig* config = RemoteConfig::Existing())
        config->abtest_episode = config->abtest_episodemanage;
    if (UIAudioController* audio = UIAudioController::Instance();
        audio != nullptr && episodeUnlockSound)
        audio->OnPlayAudioOneShot(episodeUnlockSound);
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || ChapterUnlock::Commit(*profile) == 0)
        co_return;
    co_await engine::WaitForSeconds(kUnlockEffectWait);
    const engine::Ref<engine::GameObject> effect(row ? row->FindChild("episode_unlock") : nullptr);
    if (effect)
        effect->SetActive(true);
    co_await engine::WaitForSeconds(kUnlockEffectSeconds);
    MoveListTo(0.0f, kUnlockReturnSeconds);
    co_await engine::WaitForSeconds(kUnlockReturnSeconds);
    if (effect)
        effect->SetActive(false);
    if (engine::GameObject* loading = loadingTextObj.Get())
        loading->SetActive(true);
    co_await FillLevelData();
    if (engine::GameObject* loading = loadingTextObj.Get())
        loading->SetActive(false);
    if (FirebaseController* hub = FirebaseController::Existing(); hub != nullptr && hub->analytics)
        hub->analytics->LogChapterUnlockEvent(chapter);
}

}  // namespace spotdiff
