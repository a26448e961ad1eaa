#include "game/GameComponents.h"

#include "ads/AdMobController_Banner.h"
#include "duel/WinnerScreen.h"
#include "duel/opponentFindScreen.h"
#include "engine/ComponentRegistry.h"
#include "frame/FadeGameObjectAnim.h"
#include "frame/PopUpTrasitionAnim.h"
#include "frame/ScaleGameObjectAnim.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/HelpTapToSelect.h"
#include "play/Hint_Help.h"
#include "profile/UserProfile.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/SuccessFullySkipLevelPopup.h"
#include "results/VideoClosePopup.h"
#include "services/FirebaseController.h"
#include "services/PersonalizeDataDeleteInfo.h"
#include "services/PersonalizeDeleteNotice.h"
#include "services/PersonalizeOfferAccept.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<FadeGameObjectAnim>("FadeGameObjectAnim");
    registry.Register<ScaleGameObjectAnim>("ScaleGameObjectAnim");
    registry.Register<PopUpTrasitionAnim>("PopUpTrasitionAnim");
    // Profile.
    registry.Register<UserProfile>("UserProfile");
    // Level play.
    registry.Register<Gameplay>("Gameplay");
    registry.Register<HelpTapToSelect>("HelpTapToSelect");
    registry.Register<Hint_Help>("Hint_Help");
    // Level results and rescues.
    registry.Register<RescueTimePopup>("RescueTimePopup");
    registry.Register<RescueAttemptPopup>("RescueAttemptPopup");
    registry.Register<RescueRemainingPopup>("RescueRemainingPopup");
    registry.Register<SuccessFullySkipLevelPopup>("SuccessFullySkipLevelPopup");
    registry.Register<VideoClosePopup>("VideoClosePopup");
    // Home screen.
    registry.Register<MainMenu>("MainMenu");
    // Duels.
    registry.Register<WinnerScreen>("WinnerScreen");
    registry.Register<opponentFindScreen>("opponentFindScreen");
    // Adverts.
    registry.Register<AdMobController_Banner>("AdMobController_Banner");
    // Analytics, consent and social.
    registry.Register<FirebaseController>("FirebaseController");
    registry.Register<PersonalizeOfferAccept>("PersonalizeOfferAccept");
    registry.Register<PersonalizeDataDeleteInfo>("PersonalizeDataDeleteInfo");
    registry.Register<PersonalizeDeleteNotice>("PersonalizeDeleteNotice");
}
