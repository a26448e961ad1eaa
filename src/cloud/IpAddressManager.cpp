/*
 * Settles the user type in one routine and keeps a clock that starts from device time and is then
 * only added to, unless it is set outright. Enabling resets the clock, reloads the in-house list,
 * then starts the routine and the one-second tick. The routine lets the address check write the
 * type before it raises the notice, so listeners read a decided value. Resuming the app adds the
 * time that the tick missed.
 */
#include "cloud/IpAddressManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "cloud/CloudSettings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"
#include "frame/orientation/OrientationDetector.h"
#include "platform/Reachability.h"
#include "platform/WebRequest.h"

namespace spotdiff {

namespace {

constexpr double kFirstStepDelay = 0.1;
constexpr std::string_view kTag = "IpAddressManager";

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    // Blank text has nothing to cut, and substr would throw on npos. Otherwise both ends are kept:
    // for " ab\n" first is 1 and last is 2, which leaves the two characters "ab".
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

IpAddressManager::IpAddressManager() {
    ListenWhileEnabled(OrientationDetector::OnAppPauseResumeHandle,
                       [this](bool paused) { OnAppPauseResumeHandle(paused); });
}

void IpAddressManager::OnEnable() {
    newServerTime = DeviceUtc();
    LoadInHouseAddresses();
    if (engine::Engine* running = engine::Engine::Current())
        running->Settings().DeleteKey(kStoredAddressKey);
    StartCoroutine("CheckForLocalUser", CheckForLocalUser());
    newServerTime = DeviceUtc();
    // Without this, enabling again could leave two ticks running, and the clock would gain two
    // seconds each second.
    CancelInvoke("UpdateSeconds");
    InvokeRepeating("UpdateSeconds", 1.0, 1.0, [this] { UpdateSeconds(); });
}

void IpAddressManager::OnDisable() {
    CancelInvoke("UpdateSeconds");
}

void IpAddressManager::LoadInHouseAddresses() {
    localIpAddress = CloudSettings::Current().inHouseAddresses;
}

engine::Routine IpAddressManager::CheckForLocalUser(std::function<void(GameUser)> done) {
    engine::Ref<IpAddressManager> self(this);
    if (localIpAddress.empty())
        LoadInHouseAddresses();
    co_await engine::WaitForSeconds(kFirstStepDelay);
    if (!self)
        co_return;
    {
        engine::Routine step = GetIpAddress();
        co_await std::move(step);
    }
    if (!self)
        co_return;
    // GetIpAddress writes a type before its first wait, so this only catches a NotDefined set from
    // elsewhere meanwhile.
    if (gameUserType == GameUser::NotDefined)
        gameUserType = GameUser::Live;
    OnIpAddressFetched.Raise();
    // A listener of the notice may have destroyed the manager, hence another look at self.
    if (done && self)
        done(gameUserType);
}

engine::Routine IpAddressManager::GetIpAddress() {
    engine::Ref<IpAddressManager> self(this);
    const bool development = Constants::isDevelopmentBuild();
    // Written before anything can fail, so each early return below leaves a development build
    // Local.
    gameUserType = development ? GameUser::Local : GameUser::Live;
    // A store build is live whatever the address is, so it never asks for one.
    if (!development)
        co_return;
    const std::string host = CloudSettings::Current().webApiHost;
    platform::WebRequest* web = platform::WebRequest::Current();
    if (host.empty() || web == nullptr || !isInternetAvailable())
        co_return;
    std::string url = host;
    // The path brings its own leading slash, so a host ending in "//" still gets a single one
    // before it.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += kAddressPath;
    const std::shared_ptr<platform::WebRequestOperation> request = web->Get(url);
    co_await request;
    if (!self)
        co_return;
    const platform::WebResponse& answer = request->Response();
    if (!answer.Ok()) {
        // A failed check also puts the clock back to device time, replacing whatever SetServerTime
        // had set before.
        newServerTime = DeviceUtc();
        engine::LogWarning(kTag) << "the address check failed ("
                                 << platform::WebErrorName(answer.error)
                                 << "): this development build stays an in-house user";
        co_return;
    }
    IpAddress = Trimmed(answer.Text());
    // The match is on exact text, which is why the answer is trimmed first. With an empty list, a
    // successful check gives Live.
    const bool inHouse =
        std::find(localIpAddress.begin(), localIpAddress.end(), IpAddress) != localIpAddress.end();
    gameUserType = inHouse ? GameUser::Local : GameUser::Live;
    engine::LogInfo(kTag) << (inHouse ? "an in-house address: a local user"
                                      : "not an in-house address: a live user");
    // The decision is made; the address is personal data nothing else needs.
    IpAddress.clear();
}

bool IpAddressManager::isInternetAvailable() {
    const platform::Reachability* reachability = platform::Reachability::Current();
    return reachability != nullptr && reachability->IsReachable();
}

void IpAddressManager::SetServerTime(engine::WallTime awsTime) {
    newServerTime = awsTime - std::chrono::hours(1);
}

void IpAddressManager::UpdateSeconds() {
    newServerTime += std::chrono::seconds(1);
}

void IpAddressManager::OnAppPauseResumeHandle(bool IsPaused) {
    if (IsPaused) {
        pauseStartTime = WholeRealSeconds();
        Port<ServicesPort>().CrashLine("game_background");
        return;
    }
    pauseEndTime = WholeRealSeconds();
    // Pausing at 100.9 s and resuming at 105.2 s adds 105 - 100 = 5 s. The pause time is not
    // cleared after use, so each resume must follow its own pause.
    newServerTime += std::chrono::seconds(static_cast<long long>(pauseEndTime - pauseStartTime));
    Port<ServicesPort>().CrashLine("game_foreground");
}

engine::WallTime IpAddressManager::DeviceUtc() {
    engine::Engine* running = engine::Engine::Current();
    return running != nullptr ? running->GetClock().UtcNow() : std::chrono::system_clock::now();
}

float IpAddressManager::WholeRealSeconds() {
    engine::Engine* running = engine::Engine::Current();
    return running != nullptr
               ? static_cast<float>(std::floor(running->GetClock().RealtimeSinceStartup()))
               : 0.0f;
}

}  // namespace spotdiff
