#include "game/WiringParts.h"

#include <optional>
#include <string>
#include <utility>
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"

namespace spotdiff {

void WireCloud() {
    // The content fetchers reach the chapter screen: whether it exists, the end of a chapter's
    // fetch on its row, and a refresh (hidden and shown again, which rebuilds its list) while
    // it is shown.
    DataBaseManager::links.chapterScreenExists = [] { return Episodes::Instance() != nullptr; };
    DataBaseManager::links.chapterDownloadEnded = [](int chapterNo) {
        if (Episodes* screen = Episodes::Instance())
            screen->OnCompleteChapterDownload(chapterNo);
    };
    DataBaseManager::links.refreshChapterScreen = [] {
        Episodes* screen = Episodes::Instance();
        engine::GameObject* object = screen != nullptr ? screen->gameObject() : nullptr;
        if (object == nullptr || !object->ActiveSelf())
            return;
        object->SetActive(false);
        object->SetActive(true);
    };
}

}  // namespace spotdiff
