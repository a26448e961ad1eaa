#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "frame/DateTime.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class RectTransform;
}  // namespace engine

namespace spotdiff {

// Stateless helpers shared across the game: window open/close effects, placement resets,
// tolerant readers of numbers and dates, sound playback, a property-table upsert, recursion
// over an object's subtree, two geometry helpers and a time text. Main loop only.
//
// Helpers that act on an object do nothing for a null or destroyed one (and say so in
// the log), so a caller holding a reference that has gone stale does not crash.
class ExtentionMenthods {
  public:
    ExtentionMenthods() = delete;

    // Opening effect: the backdrop effect on the child "BlackBg" plays at once, the content
    // effects on "MainContent" and "SafeArea/MainContent" after 0.1 s. Missing children or
    // effects are skipped. Always false: the caller never waits for the effect.
    static bool OnWindowSpawned(engine::GameObject* window);
    // Closing effect on the same children; each content effect destroys the window when it
    // completes. Always false, so the caller hides or destroys the window in the same call.
    static bool OnWindowDespawned(engine::GameObject* window);

    // Local position (0, 0, 0), scale (1, 1, 1), size delta (0, 0).
    static void ResetRectTransform(engine::GameObject* obj);
    // The same with local position (0, 0, -700).
    static void ResetRectTransformFB(engine::GameObject* obj);

    // A clone of `tmpl` (named "<name>(Clone)") under `parent` (null: a root of the active
    // scene) with local scale 1, position 0 and rotation 0, then shown or hidden as
    // `active` says. Null when the template is missing or cannot be cloned.
    static engine::GameObject* CreateFromTemplate(const engine::GameObject* tmpl,
                                                  engine::GameObject* parent, bool active);
    // The same, always shown; the clone becomes a root when no parent is given.
    static engine::GameObject* CreateFromTemplate(const engine::GameObject* tmpl,
                                                  engine::GameObject* parent = nullptr);

    // Tolerant readers, en-US rules whatever the process locale: the value of the text, or
    // `defaultValue` when it does not parse. An absent text is an empty view.
    //
    // Blanks around, optional sign, decimal digits, within the 32-bit range.
    static int TryParseInt(std::string_view text, int defaultValue);
    // Decimal number with "." as the decimal point, "," thousands groups and an exponent;
    // non-finite and out-of-range values give the default.
    static float TryParseFloat(std::string_view text, float defaultValue);
    static double TryParseDouble(std::string_view text, double defaultValue);
    // One of the forms DateTime::ParseEnUs lists.
    static DateTime TryParseDateTime(std::string_view text, DateTime defaultValue);

    // Sound playback that honours the sound switches and the sound designers' replacements.
    //
    // Each helper plays the replacement (AudioReplaceManager) held under the clip's name in
    // place of the clip. The helpers that set the source's clip and play it take the source's
    // current clip when none is given, and that clip is looked up for a replacement too. With
    // no clip at all nothing is played. A null or destroyed object, or an object without an
    // audio source, plays nothing (said in the log).
    //
    // Two kinds of target besides a source: a placed object, given by its placement (its
    // rect transform), and a plain object, given as the object; either way the source is the
    // object's first audio source. The forms differ in their gates, as noted at each.
    //
    // One-shots leave the source's clip alone and sound over whatever it plays.
    //
    // Plays `clip` once when sound effects are on, or whatever the switch says when `force`.
    static void audio_playOneShot(engine::AudioSource* source,
                                  const std::shared_ptr<engine::AudioClip>& clip,
                                  bool force = false);
    // Plays `clip` once on the placed object's source when sound effects are on. `flag` is
    // accepted and has no effect.
    static void audio_playOneShot(engine::RectTransform* placed,
                                  const std::shared_ptr<engine::AudioClip>& clip, bool flag);
    // Plays `clip` once on the object's source when sound effects are on.
    static void audio_playOneShot(engine::GameObject* obj,
                                  const std::shared_ptr<engine::AudioClip>& clip);
    // Sets the clip on the source and plays it, whatever the switches say. The caller gates
    // music on its switch itself.
    static void audio_play(engine::AudioSource* source,
                           const std::shared_ptr<engine::AudioClip>& clip = nullptr);
    // The same on the placed object's source, whatever the switches say.
    static void audio_play(engine::RectTransform* placed,
                           const std::shared_ptr<engine::AudioClip>& clip = nullptr);
    // The same on the object's source, only while music is on.
    static void audio_play(engine::GameObject* obj,
                           const std::shared_ptr<engine::AudioClip>& clip = nullptr);
    // Sets the clip on the source and plays it after `delay` seconds (unscaled; none for a
    // delay that is not positive), whatever the switches say.
    static void audio_playDelayed(engine::AudioSource* source,
                                  const std::shared_ptr<engine::AudioClip>& clip, double delay);
    // The placed object's first audio source; null for none, or for a null or destroyed
    // object.
    static engine::AudioSource* audioSource(engine::RectTransform* placed);

    // Sets `key` in a property table (a JSON object), replacing an existing value. A null
    // table becomes an empty object first; any other non-object is left untouched and the
    // answer is false.
    static bool AddOrUpdate(nlohmann::json& table, const std::string& key,
                            const nlohmann::json& value);

    // The object first, then every descendant depth first, inactive ones included.
    static void SetLayerRecursively(engine::GameObject* obj, int layer);
    // Every particle system on the object and its descendants (inactive ones included):
    // emission rate 0 and start colour transparent white.
    static void SetEmissionZeroRecursively(engine::GameObject* obj);

    // Maps `from`'s local space into `to`'s: to's world-to-local times from's local-to-world.
    static engine::Matrix4x4 TransformTo(const engine::GameObject& from,
                                         const engine::GameObject& to);
    // `rectObj`'s own rect expressed in `to`'s local space: its minimum and maximum corners
    // (z = 0) mapped with a projective point transform. The result is normalised (positive
    // size) when the mapping mirrors or turns the rect.
    static engine::Rect RectRelativeTo(const engine::GameObject& rectObj,
                                       const engine::GameObject& to);

    // "HH : MM : SS", each part at least two digits: hours are the whole seconds divided by
    // 3600 and not wrapped at 24 ("25 : 00 : 00"). Negative or not-a-number seconds read as
    // 0; whole seconds beyond the 32-bit range saturate there.
    static std::string convertTimeString(float seconds);
};

}  // namespace spotdiff
