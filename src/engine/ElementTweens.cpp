/*
 * Builds the animations of element properties: a helper wraps one property in a getter and a
 * setter and passes them to Make, which finds the manager, checks the duration and end value, and
 * schedules the animation bound to the element's lives. The rotation and path helpers do extra
 * work in the getter, at the moment the animation starts, while DoValue makes its own checks
 * because its start is given. DoKill, DoPause and DoPlay find the manager through the same Bind
 * for an element, and through the current engine for an id. A refused call returns an empty handle
 * or 0.
 */
#include "engine/ElementTweens.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "engine/AudioSource.h"
#include "engine/CanvasGroup.h"
#include "engine/CatmullRomPath.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "engine/Owner.h"
#include "engine/RectTransform.h"
#include "engine/TweenManager.h"

namespace engine::Tweens {

namespace {

// Only logs; the caller must still return an empty Tween itself, as the fixed ending of the
// message promises.
void Report(std::string_view where, std::string_view problem) {
    LogWarning("Tweens") << "Tweens::" << where << ": " << problem << "; no animation created";
}

// What an animation of an owner belongs to: the manager of the owner's engine, the life it is
// keyed by (a component's object), and the life that also guards the writes (the component
// itself).
struct Binding {
    // Null means there is no binding, and callers test this field alone.
    TweenManager* tweens = nullptr;
    std::shared_ptr<OwnerLife> target;
    // Stays null unless the owner is a component.
    std::shared_ptr<OwnerLife> link;
};

// Components and objects lead to the engine of their own world, whichever engine is current on the
// thread. Only another kind of owner depends on Engine::Current(), so only that branch can leave
// the manager null.
Binding Bind(const Owner& owner) {
    Binding b;
    if (const auto* component = dynamic_cast<const Component*>(&owner)) {
        // gameObject() stays set until the memory is released, even after destruction.
        b.tweens = &component->World().GetEngine().Tweens();
        b.target = component->gameObject()->Life();
        b.link = component->Life();
    } else if (const auto* object = dynamic_cast<const GameObject*>(&owner)) {
        b.tweens = &object->World().GetEngine().Tweens();
        b.target = object->Life();
    } else if (Engine* engine = Engine::Current()) {
        b.tweens = &engine->Tweens();
        b.target = owner.Life();
    }
    return b;
}

// The binding, or an empty one after reporting why there is none.
Binding BindOrReport(std::string_view where, const Owner* owner) {
    // Must come before Bind, which takes a reference and would otherwise be handed a dereferenced
    // null pointer.
    if (owner == nullptr) {
        Report(where, "the element is null");
        return {};
    }
    Binding b = Bind(*owner);
    if (b.tweens == nullptr)
        Report(where, "no engine is current on this thread");
    return b;
}

// The Finite and Write overloads must stay above CheckEnd. The template finds them by ordinary
// lookup where it is defined, and argument-dependent lookup does not search this unnamed namespace
// for a float.
bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vector2 v) {
    return Finite(v.x) && Finite(v.y);
}
bool Finite(Vector3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Color v) {
    return Finite(v.r) && Finite(v.g) && Finite(v.b) && Finite(v.a);
}

void Write(std::ostream& out, float v) {
    out << v;
}
void Write(std::ostream& out, Vector2 v) {
    out << "(" << v.x << ", " << v.y << ")";
}
void Write(std::ostream& out, Vector3 v) {
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
void Write(std::ostream& out, Color v) {
    out << "(" << v.r << ", " << v.g << ", " << v.b << ", " << v.a << ")";
}

bool CheckDuration(std::string_view where, double duration) {
    // The isfinite test rejects not-a-number and infinity, which passes the >= 0 test on its own.
    // Zero is accepted.
    if (std::isfinite(duration) && duration >= 0.0)
        return true;
    std::ostringstream problem;
    problem << "the duration must be a finite number of seconds >= 0, got " << duration;
    Report(where, problem.str());
    return false;
}

// Looks at the end value only; the start is not known until the getter runs.
template <typename T>
bool CheckEnd(std::string_view where, const T& to) {
    if (Finite(to))
        return true;
    std::ostringstream problem;
    problem << "the end value must be finite, got ";
    Write(problem, to);
    Report(where, problem.str());
    return false;
}

// The checks every helper makes, then the animation on the element's manager, bound to it.
template <typename T, typename Get, typename Set>
Tween Make(std::string_view where, const Owner* element, const T& to, double duration, Get get,
           Set set) {
    // The checks run in a fixed order and stop at the first failure, so a call with several bad
    // arguments logs one warning. The getter and setter hold a raw element pointer, so the target
    // and link set below are what ties their use to the element's lifetime.
    const Binding b = BindOrReport(where, element);
    if (b.tweens == nullptr || !CheckDuration(where, duration) || !CheckEnd(where, to))
        return {};
    return b.tweens->To(std::move(get), std::move(set), to, duration)
        .SetTarget(b.target)
        .SetLink(b.link);
}

// `delta` folded into (-180, 180].
float ShortestTurn(float delta) {
    // fmod keeps the sign of delta and leaves it within (-360, 360), so a single turn added or
    // taken away is enough. For example -340 becomes 20, 270 becomes -90, and -180 becomes 180,
    // while 180 stays as it is.
    delta = std::fmod(delta, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta <= -180.0f)
        delta += 360.0f;
    return delta;
}

}  // namespace

Tween DoScale(GameObject* element, float to, double duration) {
    // Checked before the value is spread over three axes, so the warning shows the one number the
    // caller passed. The vector overload then makes the remaining checks and repeats this one
    // harmlessly.
    if (!CheckEnd("DoScale", to))
        return {};
    return DoScale(element, Vector3{to, to, to}, duration);
}

Tween DoScale(GameObject* element, Vector3 to, double duration) {
    return Make(
        "DoScale", element, to, duration, [element] { return element->rect().LocalScale(); },
        [element](Vector3 v) { element->rect().SetLocalScale(v); });
}

Tween DoScaleX(GameObject* element, float to, double duration) {
    return Make(
        "DoScaleX", element, to, duration, [element] { return element->rect().LocalScale().x; },
        [element](float v) {
            // The whole vector is read again at each write. If another animation has meanwhile
            // brought the scale to (1, 2, 1), writing 1.5 here gives (1.5, 2, 1); a copy kept from
            // the start would undo the change in y.
            Vector3 s = element->rect().LocalScale();
            s.x = v;
            element->rect().SetLocalScale(s);
        });
}

Tween DoScaleY(GameObject* element, float to, double duration) {
    return Make(
        "DoScaleY", element, to, duration, [element] { return element->rect().LocalScale().y; },
        [element](float v) {
            Vector3 s = element->rect().LocalScale();
            s.y = v;
            element->rect().SetLocalScale(s);
        });
}

Tween DoAnchorPos(GameObject* element, Vector2 to, double duration) {
    return Make(
        "DoAnchorPos", element, to, duration,
        [element] { return element->rect().AnchoredPosition(); },
        [element](Vector2 v) { element->rect().SetAnchoredPosition(v); });
}

Tween DoAnchorPosX(GameObject* element, float to, double duration) {
    return Make(
        "DoAnchorPosX", element, to, duration,
        [element] { return element->rect().AnchoredPosition().x; },
        [element](float v) {
            // Fetched at write time, not captured, so a y set by other code between two steps
            // survives.
            Vector2 p = element->rect().AnchoredPosition();
            p.x = v;
            element->rect().SetAnchoredPosition(p);
        });
}

Tween DoAnchorPosY(GameObject* element, float to, double duration) {
    return Make(
        "DoAnchorPosY", element, to, duration,
        [element] { return element->rect().AnchoredPosition().y; },
        [element](float v) {
            Vector2 p = element->rect().AnchoredPosition();
            p.y = v;
            element->rect().SetAnchoredPosition(p);
        });
}

Tween DoAnchorPos3DZ(GameObject* element, float to, double duration) {
    return Make(
        "DoAnchorPos3DZ", element, to, duration,
        [element] { return element->rect().AnchoredPosition3D().z; },
        [element](float v) {
            // Goes through the 3D form of the property because the 2D one has no z; x and y are
            // written back as just read.
            Vector3 p = element->rect().AnchoredPosition3D();
            p.z = v;
            element->rect().SetAnchoredPosition3D(p);
        });
}

Tween DoLocalMove(GameObject* element, Vector3 to, double duration) {
    return Make(
        "DoLocalMove", element, to, duration, [element] { return element->rect().LocalPosition(); },
        [element](Vector3 v) { element->rect().SetLocalPosition(v); });
}

Tween DoLocalMoveX(GameObject* element, float to, double duration) {
    return Make(
        "DoLocalMoveX", element, to, duration,
        [element] { return element->rect().LocalPosition().x; },
        [element](float v) {
            Vector3 p = element->rect().LocalPosition();
            p.x = v;
            element->rect().SetLocalPosition(p);
        });
}

// Reads and writes the world position, so the getter and setter must stay a matching pair: mixing
// in LocalPosition would start the animation from a value in another space.
Tween DoMove(GameObject* element, Vector3 to, double duration) {
    return Make(
        "DoMove", element, to, duration, [element] { return element->rect().Position(); },
        [element](Vector3 v) { element->rect().SetPosition(v); });
}

Tween DoSizeDelta(GameObject* element, Vector2 to, double duration) {
    return Make(
        "DoSizeDelta", element, to, duration, [element] { return element->rect().SizeDelta(); },
        [element](Vector2 v) { element->rect().SetSizeDelta(v); });
}

Tween DoOffsetMin(GameObject* element, Vector2 to, double duration) {
    return Make(
        "DoOffsetMin", element, to, duration, [element] { return element->rect().OffsetMin(); },
        [element](Vector2 v) { element->rect().SetOffsetMin(v); });
}

Tween DoOffsetMax(GameObject* element, Vector2 to, double duration) {
    return Make(
        "DoOffsetMax", element, to, duration, [element] { return element->rect().OffsetMax(); },
        [element](Vector2 v) { element->rect().SetOffsetMax(v); });
}

Tween DoLocalRotate(GameObject* element, Vector3 to, double duration, RotateMode mode) {
    // An enum can hold a value outside its enumerators after a cast. Without this test such a
    // value would fall through to the shortest-way branch below.
    if (mode != RotateMode::Fast && mode != RotateMode::FastBeyond360) {
        Report("DoLocalRotate", "unknown rotate mode " + std::to_string(static_cast<int>(mode)));
        return {};
    }
    // Shared by both modes, which differ only in the start angle that the getter returns.
    const auto set = [element](Vector3 v) { element->rect().SetLocalEulerAngles(v); };
    if (mode == RotateMode::FastBeyond360) {
        return Make(
            "DoLocalRotate", element, to, duration,
            [element] { return element->rect().LocalEulerAngles(); }, set);
    }
    // The start is read once, when the animation starts; handing back the equal angle that
    // lies within half a turn of the end makes the plain interpolation take the short way.
    return Make(
        "DoLocalRotate", element, to, duration,
        [element, to] {
            // From 350 to 10 the difference -340 folds to 20, so the start becomes 10 - 20 = -10
            // and the angle climbs to 10. From 270 to 90 the difference -180 folds to 180, so the
            // start is -90 and the half turn goes the positive way.
            const Vector3 from = element->rect().LocalEulerAngles();
            return Vector3{to.x - ShortestTurn(to.x - from.x), to.y - ShortestTurn(to.y - from.y),
                           to.z - ShortestTurn(to.z - from.z)};
        },
        set);
}

Tween DoLocalPath(GameObject* element, std::vector<Vector3> points, double duration) {
    if (points.empty()) {
        Report("DoLocalPath", "the path has no points");
        return {};
    }
    // Make sees only the fraction's end value 1, so the points have to be checked here. The first
    // bad one is reported by its index and ends the call.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Finite(points[i])) {
            std::ostringstream problem;
            problem << "point " << i << " is not finite: ";
            Write(problem, points[i]);
            Report("DoLocalPath", problem.str());
            return {};
        }
    }
    // Built by the getter, which runs once when the animation starts: the path begins where
    // the element is then. Shared by the getter and the setter (and their copies).
    auto path = std::make_shared<std::optional<CatmullRomPath>>();
    // Holding the points behind a shared pointer to const means that copying the getter copies a
    // pointer, not the whole list.
    auto waypoints = std::make_shared<const std::vector<Vector3>>(std::move(points));
    return Make(
        "DoLocalPath", element, 1.0f, duration,
        [element, path, waypoints] {
            // The current position goes in front, so n waypoints give n + 1 points and even a
            // single waypoint leaves a path with two. If the getter runs again, emplace replaces
            // the earlier path.
            std::vector<Vector3> all;
            all.reserve(waypoints->size() + 1);
            all.push_back(element->rect().LocalPosition());
            all.insert(all.end(), waypoints->begin(), waypoints->end());
            path->emplace(std::move(all), CatmullRomPath::kDefaultResolution);
            return 0.0f;
        },
        [element, path](float fraction) {
            // The optional is empty until the getter has run, and reading an empty one is
            // undefined behaviour, so an earlier write is ignored.
            if (path->has_value())
                element->rect().SetLocalPosition((*path)->Evaluate(fraction));
        });
}

Tween DoFade(Graphic* element, float to, double duration) {
    return Make(
        "DoFade", element, to, duration, [element] { return element->GetColor().a; },
        [element](float v) {
            // Takes the current red, green and blue along, so a colour change made during the fade
            // is kept.
            Color c = element->GetColor();
            c.a = v;
            element->SetColor(c);
        });
}

// Writes all four channels. Run beside DoFade on the same graphic, the two overwrite each other's
// alpha and the later write of a step wins.
Tween DoColor(Graphic* element, Color to, double duration) {
    return Make(
        "DoColor", element, to, duration, [element] { return element->GetColor(); },
        [element](Color v) { element->SetColor(v); });
}

Tween DoFillAmount(Image* element, float to, double duration) {
    return Make(
        "DoFillAmount", element, to, duration, [element] { return element->FillAmount(); },
        [element](float v) { element->SetFillAmount(v); });
}

// Logs under the same name as the other DoFade overloads, so a warning does not tell which kind of
// element was passed.
Tween DoFade(CanvasGroup* element, float to, double duration) {
    return Make(
        "DoFade", element, to, duration, [element] { return element->Alpha(); },
        [element](float v) { element->SetAlpha(v); });
}

Tween DoFade(AudioSource* element, float to, double duration) {
    return Make(
        "DoFade", element, to, duration, [element] { return element->Volume(); },
        [element](float v) { element->SetVolume(v); });
}

Tween DoValue(const Owner* owner, float from, float to, double duration,
              std::function<void(float)> onValue) {
    // Tested before the callback is handed over, since calling an empty std::function throws
    // std::bad_function_call.
    if (!onValue) {
        Report("DoValue", "the value callback is empty");
        return {};
    }
    // Repeats the steps of Make instead of calling it, because the manager's Float takes an
    // explicit start and one callback in place of a getter and setter.
    const Binding b = BindOrReport("DoValue", owner);
    if (b.tweens == nullptr || !CheckDuration("DoValue", duration))
        return {};
    // Both ends come from the caller, so both are checked, and one message shows the pair.
    if (!Finite(from) || !Finite(to)) {
        std::ostringstream problem;
        problem << "the values must be finite, got " << from << " to " << to;
        Report("DoValue", problem.str());
        return {};
    }
    return b.tweens->Float(from, to, duration, std::move(onValue))
        .SetTarget(b.target)
        .SetLink(b.link);
}

namespace {

// The manager of the current engine, or null after reporting.
TweenManager* Current(std::string_view where) {
    if (Engine* engine = Engine::Current())
        return &engine->Tweens();
    LogWarning("Tweens") << "Tweens::" << where << ": no engine is current on this thread; "
                         << "nothing done";
    return nullptr;
}

// Uses Bind rather than BindOrReport, whose message speaks of creating an animation. A null
// element is logged, but an owner that finds no engine gives 0 silently. The action receives the
// target life and not the link, so a component reaches everything keyed by its object.
template <typename Action>
int ForTarget(std::string_view where, const Owner* element, Action action) {
    if (element == nullptr) {
        LogWarning("Tweens") << "Tweens::" << where << ": the element is null; nothing done";
        return 0;
    }
    const Binding b = Bind(*element);
    return b.tweens ? action(*b.tweens, b.target) : 0;
}

}  // namespace

// The count returned by the manager is passed on unchanged, as in the other calls here.
int DoKill(const Owner* element, bool complete) {
    return ForTarget("DoKill", element,
                     [complete](TweenManager& m, const std::shared_ptr<OwnerLife>& target) {
                         return m.KillAll(target, complete);
                     });
}

int DoPause(const Owner* element) {
    return ForTarget("DoPause", element,
                     [](TweenManager& m, const std::shared_ptr<OwnerLife>& target) {
                         return m.PauseAll(target);
                     });
}

int DoPlay(const Owner* element) {
    return ForTarget("DoPlay", element,
                     [](TweenManager& m, const std::shared_ptr<OwnerLife>& target) {
                         return m.PlayAll(target);
                     });
}

// Ids are looked up in the manager of the current engine only, whereas the element overload
// follows the element to its own engine.
int DoKill(int id, bool complete) {
    TweenManager* m = Current("DoKill");
    return m ? m->Kill(id, complete) : 0;
}

int DoKill(std::string_view id, bool complete) {
    TweenManager* m = Current("DoKill");
    return m ? m->Kill(id, complete) : 0;
}

int DoPause(int id) {
    TweenManager* m = Current("DoPause");
    return m ? m->Pause(id) : 0;
}

int DoPause(std::string_view id) {
    TweenManager* m = Current("DoPause");
    return m ? m->Pause(id) : 0;
}

int DoPlay(int id) {
    TweenManager* m = Current("DoPlay");
    return m ? m->Play(id) : 0;
}

int DoPlay(std::string_view id) {
    TweenManager* m = Current("DoPlay");
    return m ? m->Play(id) : 0;
}

}  // namespace engine::Tweens
