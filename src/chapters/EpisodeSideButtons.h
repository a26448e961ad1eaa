#pragma once

namespace engine {
class Binder;
}

namespace spotdiff {

class Episodes;

// The chapter screen's fixed buttons and the layout it takes around the bottom banner.
//
// Every pressed handler follows the button pattern (nothing while the input gate is closed,
// else a 0.5 s block, the tap sound and the action 0.2 s later):
//   back         "OnBackButtonPressed"       the back rule: the screen closes, "MainMenu" opens
//   coin         "OnAddCoinButtonPressed"    opens "CoinShopPopup"
//   shop         "OnSpotShopButtonPressed"   opens "CustomizeShopPopup"; a customise pointer on
//                                            show is closed first
//   coming soon  "OnComingsoonButtonPressed" opens "MoreGamesMainMenu" when a house advert is
//                                            there to show; this build has none, so nothing
//   classic      "OnClassicButtonPressed"    the classic game type, and the list rebuilt
// A window that this build does not package is not opened, and the log says so.
//
// Banner layout (canvas units): with the banner about to show, the middle container's bottom
// offset is 197 with the fun-mode bars (their bottom bar at (0, 96)) and 107 without; with the
// banner hidden, 140 (bar at (0, -4)) and 0.
class EpisodeSideButtons {
  public:
    // Offers the pressed handlers above to the screen's buttons.
    static void Bind(Episodes& screen, engine::Binder& binder);

    static void OnBackButton();
    static void OnAddCoinButton();
    static void OnSpotShopButton();
    static void OnComingsoonButton();
    static void OnClassicButton(Episodes& screen);
    // The customise pointer's release, run before the shop's press goes through the pattern.
    static void OnSpotShopButtonPressed(Episodes& screen);

    static void SetBannerLayoutForEpisode(Episodes& screen);
    static void SetBannerHideLayoutForEpisode(Episodes& screen);
};

}  // namespace spotdiff
