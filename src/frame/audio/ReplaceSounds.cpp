/*
 * Connects a layout's label and button to the sound replacer. ReadProperties resolves the two
 * paths, OnEnable lends the results to the replacer, and StartReplace passes a tap on to it; the
 * run itself and its status lines belong to the replacer. The paths must therefore be read before
 * the panel is enabled, or the replacer is handed empty references.
 */
#include "frame/audio/ReplaceSounds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/audio/AudioReplaceManager.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

void ReplaceSounds::Bind(engine::Binder& binder) {
    binder.Handler("StartReplace", [this] { StartReplace(); });
    binder.Handler("OnClose", [this] { OnClose(); });
}

void ReplaceSounds::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ReplaceSounds");
    std::string path;
    if (reader.String("replaceText", path)) {
        engine::GameObject* holder = engine::FindRelative(*gameObject(), path);
        auto* label = holder != nullptr ? holder->GetComponent<engine::Text>() : nullptr;
        // A path that leads to no label is reported and leaves the reference as it was, so one bad
        // key does not stop the button below from being read.
        if (label != nullptr)
            replaceText = label;
        else
            reader.Error("replaceText", "no label at \"" + path + "\"");
    }
    if (reader.String("replaceButton", path)) {
        engine::GameObject* holder = engine::FindRelative(*gameObject(), path);
        auto* button = holder != nullptr ? holder->GetComponent<engine::Button>() : nullptr;
        if (button != nullptr)
            replaceButton = button;
        else
            reader.Error("replaceButton", "no button at \"" + path + "\"");
    }
    reader.ReportUnknownKeys();
}

void ReplaceSounds::OnEnable() {
    // The release path returns before Instance() is asked, so the replacer never receives this
    // panel's label and button. Either reference may be empty here.
    if (!Constants::isDevelopmentBuild()) {
        if (engine::Button* button = replaceButton.Get())
            button->SetInteractable(false);
        if (engine::Text* label = replaceText.Get())
            label->SetText("Sound replacement is available in development builds only");
        return;
    }
    if (AudioReplaceManager* replacer = AudioReplaceManager::Instance()) {
        // Both are assigned on every showing, even when empty, so references from a panel shown
        // earlier are replaced.
        replacer->replaced_Text = replaceText.Get();
        replacer->replaceAudioButton = replaceButton.Get();
    }
}

void ReplaceSounds::StartReplace() {
    if (!InputController::canInput())
        return;
    // Input is closed before the run starts, so a second tap within the half second ends at the
    // test above.
    InputController::DisableInputForDelay(kStartBlockSeconds);
    if (AudioReplaceManager* replacer = AudioReplaceManager::Instance())
        replacer->StartReplacingAudio();
}

void ReplaceSounds::OnClose() {
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
