/*
 * Fills a component registry with the engine's component classes, each tied to the string name it
 * is registered under. Besides interface elements the list covers the camera, animator, particle
 * system and audio source. Nearly all entries need just a class and a name; the two directional
 * layout names instead pass a factory built by LayoutGroupPreset, which sets up the object before
 * handing it over.
 */
#include "engine/UiComponents.h"

#include <memory>
#include <typeindex>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/ComponentRegistry.h"
#include "engine/ContentSizeFitter.h"
#include "engine/Dropdown.h"
#include "engine/Graphic.h"
#include "engine/GraphicRaycaster.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/ParticleSystem.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Toggle.h"
#include "engine/ToggleGroup.h"

namespace engine {

namespace {

// Builds a factory whose groups already have their direction set. The direction is captured by
// value because the factory runs after this function has returned.
ComponentRegistry::Factory LayoutGroupPreset(LayoutGroup::Direction direction) {
    return [direction] {
        auto group = std::make_unique<LayoutGroup>();
        group->SetDirection(direction);
        // The explicit conversion makes the lambda return the base class pointer, and ownership
        // passes to whoever called the factory.
        return std::unique_ptr<Component>(std::move(group));
    };
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Graphic>("Graphic");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<TextMesh>("TextMesh");
    registry.Register<Camera>("Camera");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<InputField>("InputField");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    // The first name is the one clones and saved trees use.
    registry.Register<LayoutGroup>("LayoutGroup");
    // Both directional names share LayoutGroup's type index, so they are aliases of one class and
    // not types of their own: "VerticalLayoutGroup" yields a LayoutGroup on which
    // SetDirection(Vertical) has already run. They must stay below the plain registration, which
    // has to come first.
    registry.Register("VerticalLayoutGroup", std::type_index(typeid(LayoutGroup)),
                      LayoutGroupPreset(LayoutGroup::Direction::Vertical));
    registry.Register("HorizontalLayoutGroup", std::type_index(typeid(LayoutGroup)),
                      LayoutGroupPreset(LayoutGroup::Direction::Horizontal));
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<Animator>("Animator");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace engine
