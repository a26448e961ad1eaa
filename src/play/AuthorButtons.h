#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelParts;
struct LevelScreenObjects;

// The level screen's Select and Next buttons of a level-author build (see TestScript and
// TestLevelLoader).
//
// Main loop only; the parts must outlive the buttons' listeners (the screen owns both).
class AuthorButtons {
  public:
    // Select: the find count back to 0, the check mark switched over, and every found-mark
    // shown or hidden with the check mark's new state. Without a check mark only the count
    // is reset.
    static void OnSelecetButtonPressed(const LevelParts& s, engine::GameObject* imgCheckmark);
    // Shows or hides every child named with "Correct" of the four holders' containers, in the
    // order parent_1, parent_1L, parent_2, parent_2L.
    static void DisableEnableAllDifference(const LevelScreenObjects& objects, bool isActive);
    // Next: selects the test level after the selected one in the loader's list (the same one
    // at the end of the list or when it is not listed) and opens the level screen anew; the
    // back rule closes this one without opening the chapter screen.
    static void OnNextButtonPressed(const LevelParts& s);
    // Wires the author buttons to Select and Next; the check mark is selectButton's child
    // "imgCheckmark", made (hidden) when the layout has none.
    static void Connect(const LevelParts& s);
};

}  // namespace spotdiff
