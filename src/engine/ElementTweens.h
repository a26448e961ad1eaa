#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {

class AudioSource;
class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class Owner;

// How a rotation animation reaches its end angles.
enum class RotateMode : std::uint8_t {
    // Each angle takes the shortest way round (at most 180°; exactly 180° turns the positive
    // way) and lands on the angle as given: from 350 to 10 turns +20 and ends at 10. The
    // stored start is first rewritten to the equal angle next to the end (350 becomes -10),
    // which is the same orientation. Each axis is shortened on its own, which is exact for
    // turns about z alone, the only kind flat UI makes.
    Fast,
    // The angles as given, however far apart: from 90 to -270 is one full clockwise turn.
    FastBeyond360,
};

// Value animations of the properties of UI elements, run by the animation manager of the
// element's engine (see TweenManager for timing, the default OutQuad curve and duration 0).
//
// Every helper:
// - animates from the property's value when the animation starts (after its delay, so a
//   property moved meanwhile is picked up) to `to`; with Tween::SetRelative, `to` is an
//   amount added to that start ("move y by -270 - y");
// - belongs to the element's GameObject (Tween::SetTarget with the object's life): when the
//   object is destroyed the animation is dropped and its completion never runs, while a
//   hidden object's animations keep running and complete. A component's property also
//   links the component's own life (Tween::SetLink), so destroying that component alone
//   stops the writes as well;
// - returns the handle, for options: SetEase, SetDelay, SetLoops, SetId, OnComplete, ...
//
// Helpers for one axis or one channel write only that one, reading the others back at every
// step, so animations of different axes of one property run side by side.
//
// Bad input (a null element, a negative or non-finite duration, a non-finite end value, an
// empty callback, an empty path) is reported once in the log naming the helper, and the
// helper returns an inert handle without scheduling anything. An element already destroyed
// gives an inert handle without a message: the animation would be dropped at once anyway.
//
// Main loop only, like the manager.
namespace Tweens {

// Local scale: all three axes to `to`, the whole vector, or one axis.
Tween DoScale(GameObject* element, float to, double duration);
Tween DoScale(GameObject* element, Vector3 to, double duration);
Tween DoScaleX(GameObject* element, float to, double duration);
Tween DoScaleY(GameObject* element, float to, double duration);

// Anchored position, both axes or one.
Tween DoAnchorPos(GameObject* element, Vector2 to, double duration);
Tween DoAnchorPosX(GameObject* element, float to, double duration);
Tween DoAnchorPosY(GameObject* element, float to, double duration);
// The anchored depth alone. Nothing is drawn from it, which makes it a free property for
// timing a sequence of steps by an animation's callbacks.
Tween DoAnchorPos3DZ(GameObject* element, float to, double duration);

// Position of the pivot in the parent's space (RectTransform::LocalPosition), all of it or x.
Tween DoLocalMove(GameObject* element, Vector3 to, double duration);
Tween DoLocalMoveX(GameObject* element, float to, double duration);
// World (screen pixel) position of the pivot. The parent's layout is read at every step, so
// the element follows a parent that moves meanwhile.
Tween DoMove(GameObject* element, Vector3 to, double duration);

// Size delta, and the offsets of the lower-left and upper-right corners from their anchors
// (setting one offset moves only that corner).
Tween DoSizeDelta(GameObject* element, Vector2 to, double duration);
Tween DoOffsetMin(GameObject* element, Vector2 to, double duration);
Tween DoOffsetMax(GameObject* element, Vector2 to, double duration);

// Local euler angles in degrees (see RotateMode). With SetRelative, `to` is an amount turned
// as given in either mode.
Tween DoLocalRotate(GameObject* element, Vector3 to, double duration,
                    RotateMode mode = RotateMode::Fast);

// Local position along a Catmull-Rom curve (CatmullRomPath, resolution 10) from the
// element's local position when the animation starts through `points` in order, at an even
// speed; the element's rotation is left alone. The animated value is the fraction of the
// path travelled, 0 to 1: curves that overshoot (back, elastic) and incremental loops stop at
// the ends, a restarting loop begins again at the start position, a yoyo comes back along the
// path, and SetRelative and SetSpeedBased act on that fraction, not on distances.
Tween DoLocalPath(GameObject* element, std::vector<Vector3> points, double duration);

// A graphic's (image's, text's) colour alpha alone, or its whole colour, alpha included.
// Not clamped: the colour is kept as written.
Tween DoFade(Graphic* element, float to, double duration);
Tween DoColor(Graphic* element, Color to, double duration);
// An image's fill amount. The image clamps each written value to [0, 1]; an end outside it
// is not adjusted, so the fill saturates early.
Tween DoFillAmount(Image* element, float to, double duration);
// A canvas group's alpha, clamped by the group the same way.
Tween DoFade(CanvasGroup* element, float to, double duration);
// An audio source's volume (kept unclamped by the source).
Tween DoFade(AudioSource* element, float to, double duration);

// A plain float from `from` to `to`, handed to `onValue` at each step, bound to `owner` like
// the element helpers (a component stands for its object, with its own life linked).
Tween DoValue(const Owner* owner, float from, float to, double duration,
              std::function<void(float)> onValue);

// Every animation of an element, keyed by its GameObject; a component stands for its object,
// so DoKill(image) also stops the moves of the image's object. Each returns how many it
// reached. Kill never runs the completions unless `complete` is set (then as
// Tween::Complete does).
int DoKill(const Owner* element, bool complete = false);
int DoPause(const Owner* element);
int DoPlay(const Owner* element);

// By id, on the engine current on this thread (TweenManager::Kill/Pause/Play).
int DoKill(int id, bool complete = false);
int DoKill(std::string_view id, bool complete = false);
int DoPause(int id);
int DoPause(std::string_view id);
int DoPlay(int id);
int DoPlay(std::string_view id);

}  // namespace Tweens

}  // namespace engine
