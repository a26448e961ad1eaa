/*
 * Finds the chapter screen's rows and grids by building their names and looking them up under the
 * list object, and holds small helpers for showing, cloning and opening. It keeps no state, so
 * every lookup searches anew and sees the objects as they are now. A missing list, row or child
 * comes back as null or false, or makes the helper do nothing.
 */
#include "chapters/EpisodeObjects.h"

#include <algorithm>

#include "chapters/Episodes.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Log.h"
#include "frame/ExtentionMenthods.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

std::string EpisodeObjects::RowName(int chapter) {
    return "chapter" + std::to_string(chapter) + "_title";
}

std::string EpisodeObjects::GridName(int chapter) {
    return "chapter" + std::to_string(chapter) + "_level";
}

// "chapter12_title" is cut at the first "_" to "chapter12", loses its first seven characters and
// gives 12. Those characters are counted, not compared with "chapter". For a shorter name the
// minimum keeps substr within range, and the empty rest gives -1.
int EpisodeObjects::ChapterOfRowName(std::string_view name) {
    constexpr std::size_t kPrefix = std::string_view("chapter").size();
    const std::string_view head = name.substr(0, name.find('_'));
    return ExtentionMenthods::TryParseInt(head.substr(std::min(head.size(), kPrefix)), -1);
}

engine::GameObject* EpisodeObjects::List(const Episodes& screen) {
    engine::LayoutGroup* list = screen.chapterParentTemplate.Get();
    return list != nullptr ? list->gameObject() : nullptr;
}

engine::GameObject* EpisodeObjects::Row(const Episodes& screen, int chapter) {
    engine::GameObject* list = List(screen);
    return list != nullptr ? list->FindChild(RowName(chapter)) : nullptr;
}

engine::GameObject* EpisodeObjects::Grid(const Episodes& screen, int chapter) {
    engine::GameObject* list = List(screen);
    return list != nullptr ? list->FindChild(GridName(chapter)) : nullptr;
}

void EpisodeObjects::Show(engine::GameObject& parent, std::string_view path, bool shown) {
    if (engine::GameObject* child = parent.FindChild(path))
        child->SetActive(shown);
}

// Looks at the child's own flag only, so a child can count as shown while its parent is hidden.
bool EpisodeObjects::IsShown(const engine::GameObject& parent, std::string_view path) {
    const engine::GameObject* child = parent.FindChild(path);
    return child != nullptr && child->ActiveSelf();
}

void EpisodeObjects::TurnArrow(engine::GameObject& row, float degrees) {
    if (engine::GameObject* arrow = row.FindChild("imgArrow_sliced"))
        arrow->rect().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

bool EpisodeObjects::ShowsArrowOrDelete(const engine::GameObject& row) {
    return IsShown(row, "imgArrow_sliced") || IsShown(row, "btn_delete");
}

engine::GameObject* EpisodeObjects::CloneInto(const engine::GameObject& original,
                                              engine::GameObject& parent, const std::string& name) {
    engine::GameObject* clone = engine::Object::Instantiate(original, &parent);
    if (clone == nullptr)
        return nullptr;
    // Rows, grids and level buttons are found by name, so the clone needs its own name before
    // anyone looks it up.
    clone->SetName(name);
    clone->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    clone->rect().SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
    return clone;
}

void EpisodeObjects::OpenIfOnTop(const char* window) {
    StackManager* stack = StackManager::Instance();
    // Keeps the window from opening over another one that has come up above the chapter screen in
    // the meantime.
    if (stack == nullptr || stack->PeekScreenName() != Episodes::kWindowName)
        return;
    if (!stack->CanSpawnUIScreen(window)) {
        engine::LogWarning("Episodes") << "no window \"" << window << "\" to open";
        return;
    }
    stack->SpawnUIScreen(window, false, 0.0f, true);
}

void EpisodeObjects::PlayTap() {
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
}

}  // namespace spotdiff
