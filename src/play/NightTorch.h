#pragma once

#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Material;
}

namespace spotdiff {

struct LevelParts;

// The night mode's torch.
struct NightModeState {
    // The torch path (its first point is the start) and the running round, if any.
    std::vector<engine::Vector3> pathPointList;
    engine::Tween tween;

    // Night torch round time in seconds.
    float timeForPathComplete = 0.0f;

    // The night torch's path was paused by a countdown pause.
    bool isTogglePauseCalled = false;

    // The night-mode video help was shown in this level (a loss then owes its retry note).
    bool isNightVideoHelpDone = false;
};

// The night mode's torch: the overlays over both pictures, drawn with one shared material
// whose parameters place the circle of light, and the torch's endless round along the
// screen's path.
//
// Parameters of the material (set on the image of `nightModeObj_1`; the other three overlays
// are given that same material, so one setting serves all four and a turn of the screen keeps
// the torch in place): "_Radius" 0 until the opening lights the torch (kLitRadius), "_MainTex"
// and "_SquareTex" the first and second picture, "_Position" the torch (PositionParameter).
//
// The round: the local position of `touchableTransform_1` along `pathPointList` (a
// Catmull-Rom curve, resolution 10, linear, `timeForPathComplete` seconds a round, endless,
// every round from the first point again); each step copies it to the other three anchors
// and "_Position". Pausing the countdown pauses the round once (`isTogglePauseCalled`),
// resuming it plays it again. Main loop only.
class NightTorch {
  public:
    // The torch's radius once lit, in the material's units (a share of the picture height).
    static constexpr float kLitRadius = 0.35f;

    // (u, v, 0, 0) of a torch at (x, y) in holder coordinates (picture centre at 0, 0):
    // u = (x + 320) / 640 × 1.33, v = (y + 240) / 480.
    static engine::Material::Vector4 PositionParameter(engine::Vector3 position);

    // The overlays' shared material; null (with a warning) when the first overlay has no
    // image or its image no material.
    static engine::Material* OverlayMaterial(const LevelParts& screen);

    // The mode's set-up: the four overlays shown, scrolling and pinch zoom off on the four
    // scroll views, the material shared and set (radius 0, the two pictures) and the torch
    // on the path's first point.
    static void SetNightMode(const LevelParts& screen);

    // (Re)starts the round from the first point: kills the running round (clearing
    // `isTogglePauseCalled`), starts a new one and, when the hint shop is the top window,
    // pauses it at once (setting `isTogglePauseCalled`). A path of no points starts nothing.
    static void TorchMoveOnPath(const LevelParts& screen);

    // Puts the torch at `position` (holder coordinates) on all four anchors and the material;
    // a running round takes it back at its next step.
    static void PlaceTorch(const LevelParts& screen, engine::Vector3 position);

    // The round paused by the countdown once, and played again by its resume.
    static void PauseRound(const LevelParts& screen);
    static void ResumeRound(const LevelParts& screen);
};

}  // namespace spotdiff
