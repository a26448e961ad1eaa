#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "frame/CurrentInstance.h"
#include "play/JsonData.h"
#include "play/QJVImagesTake.h"

namespace platform {
class WebRequest;
}  // namespace platform

namespace spotdiff {

// The level authors' test-level loader: lists the test levels of a creator build, either from
// the authors' web server on the local network or from the copies in the data folder's
// "Images" folder, into `listOfImageData`; the level screen plays the selected one
// (MainMenu::SelectImageData) and its Next button walks the list.
//
// A store build (Constants::isResourcesEnable() on) leaves everything here inert: no listing,
// no request, no client of its own. A creator build (that switch off; the SPOT_CREATOR_BUILD
// build option) lists designer folder 0 whenever the loader becomes active.
//
// Server layout: designer folder n (0 to 4) is the base address, "Test-Levels/", the product
// segment, "/", the folder's name and "/"; folders 0 to 3 are named by stored settings and 4
// is "QA". A designer folder's index page links one folder per level, a level folder's page
// its layer document and its picture folders, a picture folder's page its pictures (see
// TestLevelIndex for how pages are read and which links are refused). The server's order is
// kept.
//
// Every listing request is asynchronous and bounded by `listingTimeoutSeconds`: the main loop
// runs on while a page is awaited, and a server that does not answer, an error answer or an
// unreadable page is logged ("TestScript") with its address and reason. A designer folder
// that fails leaves the list empty; a level folder that fails is left out of the list. A new
// listing stops the one under way.
//
// The author's first test level: when a listing (server or local) ends and the selected test
// level (MainMenu::SelectImageData) is not one of the list, the first listed level is selected.
//
// One object in the scene, found through Existing(): the first to become active holds the
// slot. Main loop only.
class TestScript : public engine::Behaviour, public CurrentInstance<TestScript> {
  public:
    // The server's base address: the environment variable first, else the stored text, else
    // the built-in local address.
    static constexpr const char* kServerVariable = "SPOTDIFF_TEST_LEVEL_SERVER";
    static constexpr const char* kServerKey = "TestLevelServer";
    static constexpr const char* kDefaultServer = "http://127.0.0.1:8000/";
    static constexpr const char* kProductSegment = "Karrowind";
    // Stored names of designer folders 0 to 3 ("TestLevelDesigner0" ...), each a plain folder
    // name; folder 4 is always "QA".
    static constexpr const char* kDesignerKeyPrefix = "TestLevelDesigner";
    static constexpr int kDesignerFolderCount = 5;
    // The data folder's sub-folder of local copies.
    static constexpr const char* kImagesFolderName = "Images";
    static constexpr std::size_t kPageMaxBytes = 4u << 20;

    // The test levels in listing order.
    std::vector<QJVImagesTake> listOfImageData;
    // The designer folder being listed; by default that of folder 0 (empty when the server
    // address or the folder name is unusable).
    std::string url;
    // Filled by the listing: level folder addresses, and the picture folder addresses, picture
    // addresses and layer document address of the level being listed.
    std::vector<std::string> folderNameList;
    std::vector<std::string> subFolderNameList;
    std::vector<std::string> imagesPath;
    std::string jsonPath;
    // Local copies instead of the server; cleared when the loader becomes active in a creator
    // build. The home screen and the level screen read it.
    bool isSpecialCopy = false;
    // The designer folder listed last.
    int currentSelected = 0;
    // The named-point text and what DataParseFromJson read from it.
    std::string textAsset;
    std::vector<std::string> nameOfDiffrence;
    std::vector<float> posXList;
    std::vector<float> posYList;
    std::vector<JsonData> finalDataList;
    // Bound of each listing request, connection included.
    double listingTimeoutSeconds = 10.0;

    TestScript();
    ~TestScript() override;

    // The address of designer folder `val` (0 to 4); empty, with the reason logged, for any
    // other value, a base address that is not http or https, or a stored folder name that is
    // not a plain name.
    static std::string DesignerFolderUrl(int val);
    // The configured base address, before any check.
    static std::string ConfiguredServer();

    // A designer button (0 to 4): lists that folder unless it was the one listed last.
    void OnDownloadButtonPressed(int val);
    // The server listing of designer folder `val` (any value outside 0 to 4 keeps `url`).
    engine::Routine DownloadingFromServer(int val);
    // One listing fetch of `url`: `structure` 0 lists level folders into folderNameList, 1 a
    // level folder into subFolderNameList and jsonPath, 2 a picture folder into imagesPath.
    engine::Routine StartDownload(std::string url, int structure);
    // Appends the local copies (data folder "Images": one folder per level named by its
    // number; the last file by name in it is the layer document, the files of its
    // sub-folders the pictures) and sorts the whole list by level number, names that are not
    // numbers last in their order. Creates the folder when it is missing. The caller empties
    // the list first.
    void DownloadFromPersistancePath();
    // The level time of the author's copy: 120 s (special) or 150 s (normal).
    void OnSpecialCopyButtonPressed();
    void OnNormalCopyButtonPressed();
    // Fetches `path` followed by `imgName` (a plain relative name) and keeps nothing of it.
    engine::Routine DownloadOriginalImage(std::string imgName, std::string path);
    // Reads the named points of `textAsset` (NamedPoints) into nameOfDiffrence, posXList,
    // posYList and finalDataList.
    void DataParseFromJson();

    // The web client for test levels: the current one, else (creator builds) one of its own;
    // null in a store build without a current client.
    platform::WebRequest* Client();
    // Whether the last StartDownload had its page.
    bool LastFetchSucceeded() const { return lastFetchOk_; }

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void StartListing(int val);
    void SelectFirstUnlessListed();

    bool lastFetchOk_ = false;
    std::unique_ptr<platform::WebRequest> ownClient_;
};

}  // namespace spotdiff
