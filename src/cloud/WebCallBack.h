#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The receiver of a host web page's calls when the game runs in a browser: the page calls
// these members by name, so the names are the page's interface and never change. The acting
// members prepare the stored settings on a first browser run, signal the game's start once,
// and show or hide a cover while the page lacks focus; the others accept their argument and
// do nothing. Nothing in the game calls it. Main loop only.
class WebCallBack : public Singleton<WebCallBack> {
  public:
    // Set by the scene; either may be absent.
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::GameObject> LoadingPause;

    // True once the game's start has been signalled; never cleared.
    bool isLevelStartCalled = false;

    // With the loading screen set and the start not yet signalled: on a device whose
    // "isFBGameStart" is 0 or absent, writes the first-run settings (lives full, no refill
    // time, the old social and bonus flags), then signals the start.
    void localStorageAllStore(const std::string& browserdetails);
    // Signals the start 3 s (real time) later, unless it was signalled meanwhile.
    engine::Routine CalledLoadingScreen();
    // Hides or shows the cover, when it is set.
    void Get_FocusBack();
    void Lost_Focus();

    void CheckBrowserVersionValue() {}
    void printValueText(const std::string&) {}
    void BrowserVersionVerification(const std::string&) {}
    void Set_StoreData(const std::string&, const std::string&) {}
    void Delete_StoreData() {}
    void Delete_StoreKey(const std::string&) {}
    void localStorageStore(const std::string&) {}
    void Get_StoreData(const std::string&) {}
    void localStorageValue(const std::string&) {}
    void SetUserUniqueId(const std::string&) {}
    void Create_CognitoIdentity() {}
    void GetCognitoIdentityId(const std::string&) {}
    void EnableTouch(const std::string&) {}
    void DisableTouch(const std::string&) {}
    void MakeListofPlyerPlayerPrefs() {}
};

}  // namespace spotdiff
