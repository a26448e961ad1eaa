#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace spotdiff {

// The chapter deletion popup (window "EpisodeDeletePopup"): frees storage by removing the
// content folders of played chapters, then tells the player how much was freed. Progress rows,
// completion marks, the newest unlocked chapter and the level names in the index stay; the
// levels only lose their content (isDataAvailable) and are fetched again when needed.
//
// Its opener calls SetUI right after opening the window, with one of four kinds:
//   0  low storage (the chapter screen's prompt, with the chapter of the delete hint): deletes
//      every played chapter from 3 to the one before the newest unlocked chapter;
//   1  the result, showing the freed figure (KB, the bytes of every removed file / 1024);
//   2  one chapter (a chapter row's delete button): deletes that chapter;
//   3  from the settings window: as kind 0.
// A deletion that removed something turns the popup into kind 1; one that removed nothing
// leaves it as it was. The content of a chapter being fetched (or unpacked) is never removed,
// as its fetch would be left writing into a folder taken away under it.
//
// Closing: a kind-0 popup closed without deleting shows the delete hint on the chapter
// screen's row of its chapter (until the hint was once done); closing the result rebuilds the
// chapter screen's list with the new availability.
//
// Every pressed handler follows the button pattern with a 1 s input block and the tap sound.
// Layout handlers: "OnDeleteNowButtonPressed", "OnDeleteButtonPressed",
// "OnCancelButtonPressed", "OnOkButtonPressed" (the Later button uses Cancel's).
class EpisodeDeletePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr const char* kWindowName = "EpisodeDeletePopup";
    static constexpr float kPressBlock = 1.0f;

    // --- Elements of the layout. ---
    std::shared_ptr<engine::Sprite> lowSpacePhoneSprite;
    std::shared_ptr<engine::Sprite> deleteImagesSprite;
    engine::Ref<engine::GameObject> okButtonObj;
    engine::Ref<engine::GameObject> cancelButtonObj;
    engine::Ref<engine::GameObject> deleteButtonObj;
    engine::Ref<engine::GameObject> laterButtonObj;
    engine::Ref<engine::GameObject> deleteNowButtonObj;
    engine::Ref<engine::Image> iconSetImage;
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> contentText;

    // The kind shown; -1 before SetUI.
    int currentPopupNo = -1;
    // The chapter of the kind: the one to delete (kind 2), the one of the delete hint (kind 0),
    // the one deleted or -1 for all played ones (kind 1).
    int ChapterDeleteNo = 3;
    // Bytes removed by the last deletion.
    std::int64_t totalSize = 0;

    // The data folder holding "LevelData"; empty means the one the file layer was given.
    std::filesystem::path dataFolder;

    void Bind(engine::Binder& binder) override;

    // Sets the popup up as kind `popupNo` for chapter `chapterNo`; `size` is the freed figure
    // the result kind shows.
    void SetUI(int popupNo, int chapterNo, std::int64_t size);

    // Pressed handlers and their actions.
    void OnDeleteNowButtonPressed();
    void OnDeleteButtonPressed();
    void OnCancelButtonPressed();
    void OnOkButtonPressed();
    // Deletes every played chapter from 3 below the newest unlocked one.
    void OnDeleteNowButton();
    // Deletes chapter ChapterDeleteNo.
    void OnDeleteButton();
    // Close the popup through the back rule.
    void OnCancelButton();
    void OnOkButton();

  protected:
    void OnDisable() override;

  private:
    // Removes levels first..last (except those of a chapter being fetched), clears their
    // availability and turns the popup into the result for `resultChapter`. False when
    // nothing was removed.
    bool DeleteLevels(int first, int last, int resultChapter);
    void ShowButtons(bool ok, bool cancel, bool del, bool later, bool deleteNow);
    void ShowIcon(const std::shared_ptr<engine::Sprite>& sprite);
};

}  // namespace spotdiff
