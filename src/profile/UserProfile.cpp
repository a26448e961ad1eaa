#include "profile/UserProfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/PropertyReader.h"
#include "engine/SettingsStore.h"
#include "frame/HomeScreenPort.h"
#include "frame/ProductType.h"
#include "frame/windows/StackManager.h"
#include "platform/DevicePlugin.h"
#include "platform/Reachability.h"
#include "platform/UrlOpener.h"
#include "profile/ComputerOpponentNames.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/RewardsPort.h"
#include "profile/SessionManager.h"
#include "profile/XMLParser.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void UserProfile::WriteProperties(nlohmann::json& out) const {
    out["defaultOpponentOuterSpotColor"] =
        engine::PropertyReader::ColorToJson(defaultOpponentOuterSpotColor);
    out["defaultOpponentInnerSpotColor"] =
        engine::PropertyReader::ColorToJson(defaultOpponentInnerSpotColor);
}

void UserProfile::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "UserProfile");
    reader.ColorValue("defaultOpponentOuterSpotColor", defaultOpponentOuterSpotColor);
    reader.ColorValue("defaultOpponentInnerSpotColor", defaultOpponentInnerSpotColor);
    reader.ReportUnknownKeys();
}

namespace {

// A run that keeps the player's data in memory has said so once; its skipped reads and writes
// are not reported one by one.
void Log(const std::string& message) {
    engine::Log::Write(
        XMLParser::KeepsDataInMemory() ? engine::LogLevel::Debug : engine::LogLevel::Warning,
        "UserProfile", message);
}

// The rate-us flow when no remote settings are up: the built-in value of `abtest_rateus_flow`.
constexpr int kBuiltInRateUsFlow = 1;

}  // namespace

const ActivityCounters::PropertySink UserProfile::kPropertySink = [](UserProperty property,
                                                                     const std::string& value) {
    Port<AnalyticsPort>().SetUserProperty(property, value);
};

UserProfile* UserProfile::Instance() {
    return FindInScenes();
}

// ---------------------------------------------------------------------------------------------
// Start-up and activation.
// ---------------------------------------------------------------------------------------------

engine::SettingsStore* UserProfile::Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

void UserProfile::Start() {
    PlatForm = "Google";
    RateUsURL = "market://details?id=" + std::string(kPackageId);

    engine::SettingsStore* settings = Settings();
    if (settings == nullptr) {
        Log("no settings store: the player record is not loaded");
        return;
    }
    if (customiseData.ShapeDataList.empty() && customiseData.ColorDataList.empty() &&
        customiseData.AvatarDataList.empty()) {
        // The scene gave no catalogue: the packaged one stands in. Without either, new profiles
        // own no items and the launch defaults wait for a later launch.
        CustomiseDataLoad packaged = CustomiseData_Scriptable::Load(
            XMLParser::ResourceFolder() / std::string(CustomiseData_Scriptable::kPackagedFile));
        if (packaged)
            customiseData = std::move(*packaged.data);
        else
            Log(packaged.error);
    }

    if (XMLParser::DataFolder().empty()) {
        // A run that keeps nothing of the player's (the desktop's script runs) plays on a
        // fresh record held in memory: coins, unlocks and progress count within the run and
        // are never written.
        _UserProfileData =
            std::make_unique<UserProfileData>(0, std::filesystem::path{}, customiseData);
    } else {
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(XMLParser::DataFolder(), *settings, customiseData);
        if (!load.problem.empty())
            Log(load.problem);
        _UserProfileData = std::move(load.record);
    }
    SetCustomiseDefaultDataOnLaunch();
    Port<RewardsPort>().RecordLoaded(*this);

    // Balance labels that became active before the record existed show it now.
    Balances().AnnounceCoins();
    Balances().AnnounceHints();
}

void UserProfile::OnEnable() {
    isChapterUnlockInGameplay = false;
    // The platform's built-in usage and device statistics: this platform collects none, so
    // there is nothing to switch off or flush.
    // Each activation starts in the classic game type.
    LevelSelection::SetGameType(GameType::NormalMode);
    ComputerOpponentNames::Fill(AIPlayerNameList_M, AIPlayerNameList_F);
    TotalModeTime = 90.0f;

    if (engine::SettingsStore* settings = Settings()) {
        const std::string version = UserProfileData::ApplicationVersion();
        if (settings->GetString(kCurrentVersionKey, "") != version) {
            // A new version asks for a rating again.
            settings->SetString(kCurrentVersionKey, version);
            settings->SetInt(kRateUsDoneKey, 0);
            settings->SetInt(kDoShowRateUsKey, 0);
            settings->SetInt(kFeedBackGivenKey, 0);
        }
    }
}

int UserProfile::CurrentSessionCount() {
    // Without a session controller (or before its first session) no count is known, and the
    // average-videos property is not set.
    const SessionManager* sessions = SessionManager::Existing();
    return sessions != nullptr && sessions->currentSessionInfo
               ? sessions->currentSessionInfo->currentSessionCount
               : 0;
}

// ---------------------------------------------------------------------------------------------
// Device and pictures.
// ---------------------------------------------------------------------------------------------

bool UserProfile::isInternetAvailable() const {
    const platform::Reachability* reachability = platform::Reachability::Current();
    return reachability != nullptr && reachability->IsReachable();
}

std::string UserProfile::GetProfilePicture() const {
    // An unset picture counts as the default one.
    auto isOwnPicture = [this](const std::string& picture) {
        return !picture.empty() && picture != defaultPhoto;
    };
    if (isOwnPicture(playerAvatarImage))
        return playerAvatarImage;
    if (isOwnPicture(playerDisplayImage))
        return playerDisplayImage;
    return defaultPhoto;
}

std::string UserProfile::getPlayerProfileForRed() const {
    const std::string picture = GetProfilePicture();
    return picture == defaultPhoto ? OtherPlayerDefaultImage : picture;
}

// ---------------------------------------------------------------------------------------------
// Customise selection.
// ---------------------------------------------------------------------------------------------

namespace {

std::string StatusKey(std::string_view prefix, int id) {
    return std::string(prefix) + std::to_string(id);
}

bool IsSelected(const engine::SettingsStore& settings, std::string_view prefix, int id) {
    return settings.GetString(StatusKey(prefix, id), "0") == "1";
}

}  // namespace

bool UserProfile::Owns(const std::vector<std::string>& owned, int id) const {
    const std::string text = std::to_string(id);
    return std::find(owned.begin(), owned.end(), text) != owned.end();
}

std::string UserProfile::GetSelectedShapeAndColor(bool isOtherplayer) const {
    const engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !_UserProfileData)
        return "";
    std::string shape;
    for (const ShapeDetails& item : customiseData.ShapeDataList) {
        if (Owns(_UserProfileData->_EnablePattern, item.Id) &&
            IsSelected(*settings, kStatusShapePrefix, item.Id)) {
            shape = std::to_string(item.Id);
            break;
        }
    }
    for (const ColorDetails& item : customiseData.ColorDataList) {
        if (Owns(_UserProfileData->_EnableColor, item.Id) &&
            IsSelected(*settings, kStatusColorPrefix, item.Id)) {
            // The opponent's view draws colour 0 as the opponent colour 9.
            if (item.Id == 0 && isOtherplayer)
                return shape + "_9";
            return shape + "_" + std::to_string(item.Id);
        }
    }
    return shape;
}

void UserProfile::SetCustomiseDefaultDataOnLaunch() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !_UserProfileData)
        return;
    const bool hasCatalogue = !customiseData.ShapeDataList.empty() ||
                              !customiseData.ColorDataList.empty() ||
                              !customiseData.AvatarDataList.empty();
    // Without a catalogue there is nothing to select; the first-launch defaults wait for a
    // launch that has one rather than being marked done.
    if (hasCatalogue && settings->GetInt(kCustomiseSetupKey, 0) == 0) {
        settings->SetInt(kCustomiseSetupKey, 1);
        for (const ShapeDetails& item : customiseData.ShapeDataList)
            setShapeData(item);
        for (const ColorDetails& item : customiseData.ColorDataList)
            setColorData(item);
        for (const AvatarDetails& item : customiseData.AvatarDataList)
            setAvatarData(item);
    }
    for (const AvatarDetails& item : customiseData.AvatarDataList) {
        if (IsSelected(*settings, kStatusAvatarPrefix, item.Id) &&
            Owns(_UserProfileData->_EnableAvatar, item.Id)) {
            playerAvatarImage = item.AvatarImage;
            break;
        }
    }
}

namespace {

// The selection setting of one owned free item: on-by-default items are selected (and made
// sure to be owned), off-by-default ones owned but not selected.
template <class Item, class AddOwned>
void SetDefaultSelection(engine::SettingsStore& settings, std::string_view prefix, const Item& item,
                         bool owned, AddOwned addOwned) {
    if (!owned)
        return;
    if (item.productType == ProductType::DefaultOff) {
        settings.SetString(StatusKey(prefix, item.Id), "0");
    } else if (item.productType == ProductType::DefaultOn) {
        addOwned(item.Id);
        settings.SetString(StatusKey(prefix, item.Id), "1");
    }
}

}  // namespace

void UserProfile::setShapeData(const ShapeDetails& shape) {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !_UserProfileData)
        return;
    SetDefaultSelection(*settings, kStatusShapePrefix, shape,
                        Owns(_UserProfileData->_EnablePattern, shape.Id),
                        [this](int id) { _UserProfileData->AddToEnabledPatterns(id); });
}

void UserProfile::setColorData(const ColorDetails& color) {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !_UserProfileData)
        return;
    SetDefaultSelection(*settings, kStatusColorPrefix, color,
                        Owns(_UserProfileData->_EnableColor, color.Id),
                        [this](int id) { _UserProfileData->AddToEnabledColors(id); });
}

void UserProfile::setAvatarData(const AvatarDetails& avatar) {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || !_UserProfileData)
        return;
    SetDefaultSelection(*settings, kStatusAvatarPrefix, avatar,
                        Owns(_UserProfileData->_EnableAvatar, avatar.Id),
                        [this](int id) { _UserProfileData->AddToEnabledAvatars(id); });
}

// ---------------------------------------------------------------------------------------------
// Windows.
// ---------------------------------------------------------------------------------------------

engine::GameObject* UserProfile::SupportNotificationShow() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return nullptr;
    engine::GameObject* toast =
        stack->SpawnPrefabFromResources("GamePlay/SupportNotification", true);
    if (toast == nullptr)
        return nullptr;
    if (engine::GameObject* root = stack->UICanvas.Get())
        toast->SetParent(root);
    toast->SetName("Support_Notification");
    return toast;
}

void UserProfile::RedirectToClassicEpisode() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    const std::string top = stack->PeekScreenName();
    if (top != "MainMenu" && top != "Episodes" && top != "WinnerScreen")
        return;
    LevelSelection::SetGameType(GameType::NormalMode);

    // Each step closes whatever is on top. A window may refuse (its back method answers false
    // and it stays) or open another in its place, so the walk is bounded: it ends on an empty
    // stack or a destroyed top, when a step leaves the same window on top at the same depth,
    // and after as many steps as the stack was deep when it began.
    const std::size_t steps = stack->GameWindowStack.size();
    for (std::size_t step = 0; step < steps; ++step) {
        const std::string name = stack->PeekScreenName();
        if (name == "MainMenu" || name.empty())
            break;
        const engine::GameObject* before = stack->PeekScreen();
        const std::size_t depth = stack->GameWindowStack.size();
        stack->OnBackButtonPressed(true);
        if (stack->PeekScreen() == before && stack->GameWindowStack.size() == depth) {
            Log("the return to the chapter screen stopped at '" + name +
                "', which refuses to close");
            break;
        }
    }
    // The chapter screen opens over the home screen only; a window left on top stays in front.
    if (stack->PeekScreenName() != "MainMenu")
        return;
    Port<HomeScreenPort>().EnterMode(GameType::NormalMode);
}

// ---------------------------------------------------------------------------------------------
// Device plug-in and store page.
// ---------------------------------------------------------------------------------------------

int UserProfile::GetDeviceBrightness() const {
    constexpr int kUnreachable = 100;
    const platform::DevicePlugin* plugin = platform::DevicePlugin::Current();
    if (plugin == nullptr)
        return kUnreachable;
    const auto brightness = plugin->DeviceBrightness();
    if (!brightness) {
        engine::LogWarning("UserProfile")
            << "the device brightness cannot be read: " << brightness.message;
        return kUnreachable;
    }
    return brightness.value;
}

int UserProfile::GetDeviceMemory() const {
    constexpr int kUnreachable = -1;
    const platform::DevicePlugin* plugin = platform::DevicePlugin::Current();
    if (plugin == nullptr)
        return kUnreachable;
    auto storage = plugin->GetInternalStorageSizeinMB();
    if (!storage) {
        engine::LogWarning("UserProfile") << "the free storage cannot be read: " << storage.message;
        return kUnreachable;
    }
    std::string answer = std::move(storage.value);
    if (answer.empty())
        return kUnreachable;
    for (std::size_t at = answer.find("MB"); at != std::string::npos; at = answer.find("MB"))
        answer.erase(at, 2);
    const std::string first = answer.substr(0, answer.find('|'));
    return engine::ParseInt(first).value_or(0);
}

void UserProfile::OnRateus() {
    OpenApplicationReviewPage();
}

bool UserProfile::OpenApplicationReviewPage() {
    platform::UrlOpener* opener = platform::UrlOpener::Current();
    if (opener == nullptr || !opener->Open(RateUsURL)) {
        // Not marked as rated: the player never saw the page, so the prompts may ask again.
        engine::LogWarning("UserProfile")
            << "the store page '" << RateUsURL << "' cannot be opened";
        return false;
    }
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt(kRateUsDoneKey, 1);
    return true;
}

void UserProfile::ShowRateUSManag() {
    engine::SettingsStore* settings = Settings();
    StackManager* stack = StackManager::Instance();
    if (settings == nullptr || stack == nullptr)
        return;
    if (settings->GetInt(kFeedBackGivenKey, 0) != 0 || settings->GetInt(kRateUsDoneKey, 0) != 0)
        return;
    const RemoteConfig* config = RemoteConfig::Existing();
    const int flow = config != nullptr ? config->abtest_rateus_flow : kBuiltInRateUsFlow;
    const bool starFlow = flow == 1;
    const char* window = nullptr;
    if (settings->GetInt(kDoShowRateUsKey, 0) == 1)
        window = starFlow ? "RateUsStarPopup" : "RateUsPopup";
    else
        window = starFlow ? "LikeTheGame" : "LoveOurGame";
    stack->SpawnUIScreen(window, false, true);
}

}  // namespace spotdiff
