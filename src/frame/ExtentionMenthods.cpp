/*
 * Engine-side helpers that start window effects, reset placements, clone templates, read text with
 * a fallback, store properties, walk object trees, map rects and format times. They keep no state
 * between calls; what they change lives in the objects or the table passed in. Helpers that take
 * an object by pointer first go through one shared check that logs and refuses null or dying
 * objects. The window helpers then look up effects by child path, while the layer and emission
 * helpers hand a small action to a common tree walk.
 */
#include "frame/ExtentionMenthods.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "frame/windows/WindowEffect.h"

namespace spotdiff {

namespace {

constexpr std::string_view kBackdropPath = "BlackBg";
// Both paths are tried, not just the first that exists, so a window with content at each gets two
// effects started.
constexpr std::array<std::string_view, 2> kContentPaths = {"MainContent", "SafeArea/MainContent"};
// The content grows once the backdrop has started to fade in.
constexpr float kContentOpenDelay = 0.1f;

// Null or already destroyed objects are reported, never dereferenced.
bool Usable(const engine::GameObject* obj, const char* helper) {
    // The null test must come first, since the second half calls through the pointer.
    if (obj != nullptr && !obj->IsDestroying())
        return true;
    engine::LogWarning("ExtentionMenthods") << "ExtentionMenthods::" << helper << " ignored a "
                                            << (obj == nullptr ? "null" : "destroyed") << " object";
    return false;
}

// The effect for `part` on the child at `path` of a live window, or null.
WindowEffect* EffectAt(const engine::Ref<engine::GameObject>& window, std::string_view path,
                       WindowEffect::Part part) {
    // Tested on each call because the callers reuse one handle for several effects, and the window
    // may have gone between two of them.
    if (!window)
        return nullptr;
    engine::GameObject* child = window->FindChild(path);
    if (child == nullptr || child->IsDestroying())
        return nullptr;
    // A child may carry several effects; the first one whose part matches wins.
    for (WindowEffect* effect : child->GetComponents<WindowEffect>()) {
        if (effect->EffectPart() == part)
            return effect;
    }
    return nullptr;
}

// Rotation is left as it is, unlike in CreateFromTemplate, which clears rotation but keeps the
// size delta.
void ResetPlacement(engine::GameObject& obj, engine::Vector3 localPosition) {
    engine::RectTransform& rect = obj.rect();
    rect.SetLocalPosition(localPosition);
    rect.SetLocalScale({1.0f, 1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
}

// Pre-order walk of the subtree, inactive objects included. The child lists are copied
// before visiting, so `visit` may change them.
template <typename Visit>
void VisitSubtree(engine::GameObject& root, Visit visit) {
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
    std::vector<engine::GameObject*> pending{&root};
    while (!pending.empty()) {
        engine::GameObject* obj = pending.back();
        pending.pop_back();
        visit(*obj);
        // Read after the visit, so children that the visit adds to this object are walked too.
        const std::vector<engine::GameObject*> children = obj->Children();
        // Pushed in reverse so that the first child is popped first. For a root with children A
        // and B, where A holds A1, the order is root, A, A1, B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// Pads but never cuts: 5 gives "05" and 123 stays "123". The caller passes non-negative values.
std::string TwoDigits(std::int64_t value) {
    std::string text = engine::FormatInt(value);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

}  // namespace

bool ExtentionMenthods::OnWindowSpawned(engine::GameObject* window) {
    if (!Usable(window, "OnWindowSpawned"))
        return false;
    const engine::Ref<engine::GameObject> live(window);
    if (WindowEffect* backdrop = EffectAt(live, kBackdropPath, WindowEffect::Part::Backdrop))
        backdrop->PlayOpen(0.0f);
    for (std::string_view path : kContentPaths) {
        if (WindowEffect* content = EffectAt(live, path, WindowEffect::Part::Content))
            content->PlayOpen(kContentOpenDelay);
    }
    return false;
}

bool ExtentionMenthods::OnWindowDespawned(engine::GameObject* window) {
    if (!Usable(window, "OnWindowDespawned"))
        return false;
    const engine::Ref<engine::GameObject> live(window);
    // The backdrop is handed no window, whereas the content effects below receive it, so closing
    // the window is tied to the content.
    if (WindowEffect* backdrop = EffectAt(live, kBackdropPath, WindowEffect::Part::Backdrop))
        backdrop->PlayClose(nullptr);
    for (std::string_view path : kContentPaths) {
        if (WindowEffect* content = EffectAt(live, path, WindowEffect::Part::Content))
            content->PlayClose(live.Get());
    }
    return false;
}

void ExtentionMenthods::ResetRectTransform(engine::GameObject* obj) {
    if (Usable(obj, "ResetRectTransform"))
        ResetPlacement(*obj, {0.0f, 0.0f, 0.0f});
}

void ExtentionMenthods::ResetRectTransformFB(engine::GameObject* obj) {
    if (Usable(obj, "ResetRectTransformFB"))
        ResetPlacement(*obj, {0.0f, 0.0f, -700.0f});
}

engine::GameObject* ExtentionMenthods::CreateFromTemplate(const engine::GameObject* tmpl,
                                                          engine::GameObject* parent, bool active) {
    if (!Usable(tmpl, "CreateFromTemplate"))
        return nullptr;
    // A null parent is valid here, so it must not reach the check, which would log and refuse it.
    if (parent != nullptr && !Usable(parent, "CreateFromTemplate"))
        return nullptr;
    engine::GameObject* copy = engine::Object::Instantiate(*tmpl, parent);
    if (copy == nullptr)
        return nullptr;
    engine::RectTransform& rect = copy->rect();
    rect.SetLocalScale({1.0f, 1.0f, 1.0f});
    rect.SetLocalPosition({0.0f, 0.0f, 0.0f});
    rect.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Done last, so a clone switched on here already has its final placement.
    copy->SetActive(active);
    return copy;
}

engine::GameObject* ExtentionMenthods::CreateFromTemplate(const engine::GameObject* tmpl,
                                                          engine::GameObject* parent) {
    return CreateFromTemplate(tmpl, parent, true);
}

int ExtentionMenthods::TryParseInt(std::string_view text, int defaultValue) {
    // The parser's result is ignored. It writes into the by-value parameter, so the fallback
    // relies on that parameter staying unchanged when parsing fails; the float and double readers
    // work the same way.
    engine::ParseInt(text, defaultValue);
    return defaultValue;
}

float ExtentionMenthods::TryParseFloat(std::string_view text, float defaultValue) {
    engine::ParseFloat(text, defaultValue);
    return defaultValue;
}

double ExtentionMenthods::TryParseDouble(std::string_view text, double defaultValue) {
    engine::ParseDouble(text, defaultValue);
    return defaultValue;
}

DateTime ExtentionMenthods::TryParseDateTime(std::string_view text, DateTime defaultValue) {
    // On failure the default comes back whole, with its own kind as well as its ticks.
    return DateTime::ParseEnUs(text).value_or(defaultValue);
}

bool ExtentionMenthods::AddOrUpdate(nlohmann::json& table, const std::string& key,
                                    const nlohmann::json& value) {
    if (table.is_null())
        table = nlohmann::json::object();
    // Indexing an array, string or number by key would make the JSON library throw, so other types
    // are turned away first.
    if (!table.is_object()) {
        engine::LogWarning("ExtentionMenthods") << "the property table is a " << table.type_name()
                                                << ", not an object; \"" << key << "\" not stored";
        return false;
    }
    table[key] = value;
    return true;
}

void ExtentionMenthods::SetLayerRecursively(engine::GameObject* obj, int layer) {
    if (!Usable(obj, "SetLayerRecursively"))
        return;
    VisitSubtree(*obj, [layer](engine::GameObject& o) { o.SetLayer(layer); });
}

void ExtentionMenthods::SetEmissionZeroRecursively(engine::GameObject* obj) {
    if (!Usable(obj, "SetEmissionZeroRecursively"))
        return;
    VisitSubtree(*obj, [](engine::GameObject& o) {
        for (engine::ParticleSystem* particles : o.GetComponents<engine::ParticleSystem>()) {
            particles->SetEmissionRate(0.0f);
            particles->SetStartColor({1.0f, 1.0f, 1.0f, 0.0f});
        }
    });
}

engine::Matrix4x4 ExtentionMenthods::TransformTo(const engine::GameObject& from,
                                                 const engine::GameObject& to) {
    // The right-hand matrix applies first, so a point goes through world space. Without rotation
    // or scale, from's origin at world x 100 lands at 70 in a target placed at x 30.
    return to.rect().WorldToLocalMatrix() * from.rect().LocalToWorldMatrix();
}

engine::Rect ExtentionMenthods::RectRelativeTo(const engine::GameObject& rectObj,
                                               const engine::GameObject& to) {
    const engine::Rect own = rectObj.rect().Rect();
    const engine::Matrix4x4 map = TransformTo(rectObj, to);
    const engine::Vector3 a = map.MultiplyPoint(engine::Vector3::From(own.Min()));
    const engine::Vector3 b = map.MultiplyPoint(engine::Vector3::From(own.Max()));
    // A mapping can swap the corners. If x is mirrored, -50 and 20 become 50 and -20, and the min
    // and max restore the range -20 to 50.
    return engine::Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                {std::max(a.x, b.x), std::max(a.y, b.y)});
}

std::string ExtentionMenthods::convertTimeString(float seconds) {
    // Held as a double because a float cannot represent 2147483647 and would round it up past the
    // limit.
    constexpr double kMaxWhole = std::numeric_limits<std::int32_t>::max();
    double clamped = seconds;
    // Written as a negated test because every comparison with not-a-number is false. It has to
    // precede the cast, which is undefined for such a value.
    if (!(clamped >= 0.0))  // negative or not-a-number
        clamped = 0.0;
    clamped = std::min(clamped, kMaxWhole);
    const auto whole = static_cast<std::int64_t>(clamped);
    const std::int64_t rest = whole % 3600;
    // For 3725.9 seconds the fraction is dropped, whole is 3725 and rest is 125, giving "01 : 02 :
    // 05". The largest result is "596523 : 14 : 07".
    return TwoDigits(whole / 3600) + " : " + TwoDigits(rest / 60) + " : " + TwoDigits(rest % 60);
}

}  // namespace spotdiff
