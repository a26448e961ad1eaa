#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// The chapter screen's objects by name: the chapter list, its rows ("chapter" + N + "_title")
// and grids ("chapter" + N + "_level"), and the small moves every part of the screen makes on
// them. A missing object is skipped, never an error.
//
// Main loop only.
class EpisodeObjects {
  public:
    static std::string RowName(int chapter);
    static std::string GridName(int chapter);
    // The chapter a row's name stands for: the number after "chapter" up to the first "_";
    // -1 when that is no number.
    static int ChapterOfRowName(std::string_view name);

    // The chapter list (the layout group's object), its row and grid of `chapter`; null when
    // missing.
    static engine::GameObject* List(const Episodes& screen);
    static engine::GameObject* Row(const Episodes& screen, int chapter);
    static engine::GameObject* Grid(const Episodes& screen, int chapter);

    // Shows or hides the child at `path`.
    static void Show(engine::GameObject& parent, std::string_view path, bool shown);
    // The child at `path` exists and is active itself.
    static bool IsShown(const engine::GameObject& parent, std::string_view path);
    // Turns the row's arrow: 0 degrees open, 90 closed.
    static void TurnArrow(engine::GameObject& row, float degrees);
    // The row shows its arrow or its delete button: its content is complete on the device.
    static bool ShowsArrowOrDelete(const engine::GameObject& row);
    // A clone of `original` in `parent`, named `name`, at scale 1 and the layout's origin.
    static engine::GameObject* CloneInto(const engine::GameObject& original,
                                         engine::GameObject& parent, const std::string& name);

    // Opens `window` over the chapter screen, only while the chapter screen is on top; a
    // window this build does not package is not opened, and the log says so.
    static void OpenIfOnTop(const char* window);
    // The interface's tap sound.
    static void PlayTap();
};

}  // namespace spotdiff
