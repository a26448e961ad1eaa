/*
 * Exercises the UI components both as built from JSON layout text and as driven directly from
 * code. Layout tests go through the fixture's Load, which hands TreeSerializer a world, a picture
 * store and a context that gathers errors. The other tests create objects by hand, call setters or
 * feed pointer and key input, then compare recorded callbacks with the expected order. Queued
 * input, deferred destruction and clip time advance when the engine steps, so those tests run a
 * frame before they check. Expected positions follow from the 640 by 1136 screen that the fixture
 * sets.
 */
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/AudioSink.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Dropdown.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/ParticleSystem.h"
#include "engine/PictureStore.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/ToggleGroup.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace engine {
namespace {

// Gives each test a fresh engine, world and picture store, so no objects or registered pictures
// carry over between tests.
class UiComponentsTest : public ::testing::Test {
  protected:
    // Component types are registered before any Load, because the layout text refers to them by
    // type name. The screen size puts the centre at (320, 568), the point that the pointer tests
    // aim around.
    UiComponentsTest() {
        RegisterUiComponents(world.Components());
        world.SetScreenSize(640, 1136);
    }

    // Builds a tree from layout text with the picture store as a service; null on errors,
    // which `errors` then describes.
    GameObject* Load(const std::string& text, std::string* errors = nullptr) {
        // The context's name becomes the prefix of the error text, which is why the error test
        // looks for messages starting with "test.json: ".
        LoadContext ctx("test.json");
        ctx.SetService<PictureStore>(&pictures);
        GameObject* root = TreeSerializer::Build(world, nlohmann::json::parse(text), nullptr, ctx);
        // The context is local to this call, so its errors are copied out before it goes. On
        // success the copied text is empty.
        if (errors != nullptr)
            *errors = ctx.Describe();
        return root;
    }

    // One frame at 60 steps per second. It handles the input queued so far and carries out pending
    // destruction.
    void Frame() { engine.Step(1.0 / 60.0); }

    // The world is constructed from the engine, so the engine has to be declared first; members
    // are also destroyed in reverse, which takes the world down before the engine it refers to.
    Engine engine;
    ObjectWorld world{engine};
    // Pictures come from Register calls in the tests. A name that was not registered, such as
    // "ui/missing", is expected to fail to load.
    PictureStore pictures{std::filesystem::temp_directory_path() / "ui-components-test-none"};
};

// Every registered component, with values off their defaults, survives a clone unchanged:
// what WriteProperties writes, ReadProperties reads back.
TEST_F(UiComponentsTest, EveryComponentRoundTripsThroughAClone) {
    // The picture has to be in the store before Load, since the Image's sprite is resolved while
    // the tree is built.
    pictures.Register("ui/dot", Picture(4, 3));
    std::string errors;
    // The references run in several directions: "../Icon" to a sibling, ".." to the parent, "Fill"
    // to a child. Some of them point at objects that come later in the text or below the
    // component's own object, so they cannot depend on declaration order alone.
    GameObject* root = Load(R"({"name": "Window", "components": [
        {"type": "Canvas", "overrideSorting": true, "sortingOrder": 4, "sortingLayerName": "UI layer"},
        {"type": "CanvasScaler", "referenceResolution": [1136, 640], "matchWidthOrHeight": 0.7},
        {"type": "GraphicRaycaster", "enabled": false},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false,
         "ignoreParentGroups": true},
        {"type": "ToggleGroup", "allowSwitchOff": true},
        {"type": "AudioSource", "clip": "click", "volume": 1.5, "loop": true, "playOnAwake": false,
         "mute": true},
        {"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 2,
         "maxParticles": 7, "emissionRate": 3, "startLifetime": 0.5, "startColor": "#FF000080"}],
      "children": [
        {"name": "Icon", "components": [{"type": "Image", "sprite": "ui/dot", "color": [1, 0, 0, 0.5],
          "raycastTarget": false, "imageType": "filled", "fillMethod": "horizontal", "fillOrigin": 1,
          "fillAmount": 0.25, "fillClockwise": false, "preserveAspect": true, "border": [1, 2, 3, 4]}]},
        {"name": "Label", "components": [{"type": "Text", "text": "1,200", "textId": "score",
          "font": "Title", "fontSize": 30, "fontStyle": "bold", "alignment": "middleCenter",
          "wrap": false, "bestFit": true, "minSize": 12, "maxSize": 36, "lineSpacing": 1.2,
          "outline": {"color": "#000000FF", "distance": [2, -2]}, "shadow": false}]},
        {"name": "Ok", "components": [{"type": "Image"}, {"type": "Button", "onClick": ["OnOk", "OnClose"],
          "interactable": false, "transition": "colorTint", "targetGraphic": "../Icon",
          "colors": {"normal": [1, 1, 1, 1], "pressed": [0.5, 0.5, 0.5, 1], "disabled": "#80808080",
                     "colorMultiplier": 2}}]},
        {"name": "Sound", "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false,
          "group": "..", "graphic": "../Icon"}]},
        {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 5,
          "wholeNumbers": true, "value": 3, "direction": "bottomToTop", "fillRect": "Fill"}],
         "children": [{"name": "Fill"}]},
        {"name": "List", "components": [{"type": "ScrollRect", "content": "Content", "horizontal": false}],
         "children": [{"name": "Content"}]},
        {"name": "Name", "components": [{"type": "InputField", "text": "ann", "characterLimit": 8,
          "contentType": "name", "textComponent": "../Label"}]},
        {"name": "Choice", "components": [{"type": "Dropdown", "options": ["A", "B", "C"],
          "value": 2, "captionText": "../Label"}]},
        {"name": "Anim", "components": [{"type": "Animator", "controller": "c",
          "states": {"S": {"length": 2}}}]},
        {"name": "Rows", "components": [{"type": "VerticalLayoutGroup", "spacing": 4},
          {"type": "ContentSizeFitter", "verticalFit": "preferredSize"}]},
        {"name": "Cells", "components": [{"type": "GridLayoutGroup", "cellSize": [10, 10]}]},
        {"name": "Blocker", "components": [{"type": "Graphic", "color": [0, 0, 0, 0]}]}]})",
                            &errors);
    ASSERT_NE(root, nullptr) << errors;
    EXPECT_TRUE(errors.empty()) << errors;
    // The "name" content type applies to text from the layout too: "ann" gets its capital while
    // loading.
    EXPECT_EQ(root->FindChild("Name")->GetComponent<InputField>()->GetText(), "Ann");
    // Two components write to this one label: the InputField puts "Ann" there and the Dropdown
    // puts the caption of option 2, "C". The Dropdown's object comes later in the tree, so its
    // text is what remains.
    EXPECT_EQ(root->FindChild("Label")->GetComponent<Text>()->GetText(), "C");  // caption last

    GameObject* clone = Object::Instantiate(*root);
    ASSERT_NE(clone, nullptr);
    // Objects are matched by child index, which relies on a clone keeping the order of children.
    // One level is enough here: the two grandchildren, "Fill" and "Content", have no components
    // listed in the layout.
    std::vector<std::pair<const GameObject*, const GameObject*>> pairs = {{root, clone}};
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        pairs.emplace_back(root->GetChild(i), clone->GetChild(i));
    std::size_t compared = 0;
    for (const auto& [a, b] : pairs) {
        // Stops the test on a mismatch, because the loop below indexes both objects with the first
        // one's count.
        ASSERT_EQ(a->ComponentCount(), b->ComponentCount()) << a->Name();
        for (std::size_t i = 0; i < a->ComponentCount(); ++i) {
            nlohmann::json wa;
            nlohmann::json wb;
            a->GetComponentAt(i)->WriteProperties(wa);
            b->GetComponentAt(i)->WriteProperties(wb);
            // Comparing JSON values ignores key order, and the message names the object and
            // component type that differ.
            EXPECT_EQ(wa, wb) << a->Name() << " " << a->GetComponentAt(i)->TypeName();
            EXPECT_FALSE(a->GetComponentAt(i)->TypeName().empty());
            ++compared;
        }
    }
    // Guards against a loop that compares too little: 7 components on the root plus 15 on its
    // children (Ok, Sound and Rows have two or, for the others, one apiece) make 22.
    EXPECT_EQ(compared, 22u);
    // Shared state that the JSON does not carry: the picture itself.
    EXPECT_EQ(clone->FindChild("Icon")->GetComponent<Image>()->GetSprite(),
              root->FindChild("Icon")->GetComponent<Image>()->GetSprite());
    // References inside the clone point into the clone.
    EXPECT_EQ(clone->FindChild("List")->GetComponent<ScrollRect>()->Content(),
              clone->FindChild("List/Content"));
}

// A tree with a bad property must fail as a whole: Load returns null, and the message gives the
// object's path, then the component type and the key where one applies.
TEST_F(UiComponentsTest, BadPropertiesAreErrorsNamingTypeKeyAndPath) {
    // One faulty component and the text that its error must contain. Several entries are just the
    // start of the message, so the rest of the wording may change freely.
    struct Case {
        const char* component;
        const char* error;
    };
    // The cases cover values out of range, misspelt keys, wrong JSON types, references to nothing
    // and properties that contradict each other. The Slider case is of the last kind: 3 and 1 are
    // both fine alone, but the minimum exceeds the maximum.
    const std::vector<Case> cases = {
        {R"({"type": "Image", "fillAmount": 2})",
         "Image.fillAmount: expected a number from 0 to 1"},
        {R"({"type": "Image", "colour": [1, 1, 1]})", "Image: unknown property \"colour\""},
        {R"({"type": "Image", "color": "#GG0000"})", "Image.color: expected a colour"},
        {R"({"type": "Image", "color": [1, 2, 0]})", "Image.color"},
        {R"({"type": "Image", "sprite": "ui/missing"})",
         "Image.sprite: cannot load picture \"ui/missing\""},
        {R"({"type": "Text", "alignment": "centre"})", "Text.alignment: expected one of"},
        {R"({"type": "Text", "outline": {"colour": "#000000FF"}})", "Text.outline: unknown"},
        {R"({"type": "Button", "onClick": 5})", "Button.onClick: expected a string or an array"},
        {R"({"type": "Button", "onClick": ["A", ""]})", "Button.onClick: handler names"},
        {R"({"type": "Button", "targetGraphic": "Nowhere"})", "Button.targetGraphic: no object"},
        {R"({"type": "Toggle", "group": ".."})", "Toggle.group: no toggle group"},
        {R"({"type": "Slider", "minValue": 3, "maxValue": 1})", "Slider.minValue: is larger"},
        {R"({"type": "ScrollRect", "content": "Inner"})", "ScrollRect.content: no object"},
        {R"({"type": "InputField", "contentType": "phone"})", "InputField.contentType"},
        {R"({"type": "Dropdown", "options": ["A"], "value": 3})",
         "Dropdown.value: index 3 is outside"},
        {R"({"type": "Canvas", "sortingLayerName": "Top"})",
         "Canvas.sortingLayerName: unknown layer \"Top\""},
        {R"({"type": "CanvasGroup", "alpha": "half"})", "CanvasGroup.alpha"},
        {R"({"type": "AudioSource", "volume": -1})", "AudioSource.volume"},
        {R"({"type": "ParticleSystem", "maxParticles": 1.5})",
         "ParticleSystem.maxParticles: expected a whole number"},
        {R"({"type": "GraphicRaycaster", "blocking": true})",
         "GraphicRaycaster: unknown property \"blocking\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::string errors;
        // Nests the component two levels deep, so the expected path "Root/Item" shows that the
        // message carries the whole path and not merely the object's own name.
        const std::string tree = std::string(R"({"name": "Root", "children": [{"name": "Item",
            "components": [)") + c.component +
                                 "]}]}";
        EXPECT_EQ(Load(tree, &errors), nullptr);
        EXPECT_NE(errors.find(std::string("test.json: Root/Item: ") + c.error), std::string::npos)
            << errors;
    }
    // Failed builds must leave nothing behind, even though Root and Item precede the faulty
    // component in the text. This has to be checked before the last build below, which succeeds
    // and leaves an object alive.
    EXPECT_EQ(world.LiveObjectCount(), 0u);

    // Without a picture store a named sprite cannot load; an empty one needs none.
    LoadContext bare;
    // The context is used directly instead of through Load, because Load would add the picture
    // store as a service.
    EXPECT_EQ(TreeSerializer::Build(world, nlohmann::json::parse(R"({"name": "R", "components":
                                        [{"type": "Image", "sprite": "ui/dot"}]})"),
                                    nullptr, bare),
              nullptr);
    EXPECT_NE(bare.Describe().find("no picture store"), std::string::npos) << bare.Describe();
    // A separate context keeps the error gathered by the previous build out of this one.
    LoadContext empty;
    EXPECT_NE(TreeSerializer::Build(world, nlohmann::json::parse(R"({"name": "R", "components":
                                        [{"type": "Image", "sprite": ""}]})"),
                                    nullptr, empty),
              nullptr);
}

TEST_F(UiComponentsTest, ImageSpritesAndNativeSize) {
    pictures.Register("ui/panel", Picture(40, 30));
    GameObject* o = GameObject::Create("Panel");
    auto* image = o->AddComponent<Image>();
    // The result converts to a bool and carries a message on failure, so both halves are checked.
    const auto missing = image->LoadSprite(pictures, "ui/none");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.message.empty());
    image->SetNativeSize();  // no sprite: nothing changes
    // 100 is the width that a new object starts with; it must be left as it was when there is no
    // picture to take a size from.
    EXPECT_FLOAT_EQ(o->rect().Width(), 100.0f);
    ASSERT_TRUE(image->LoadSprite(pictures, "ui/panel"));
    EXPECT_EQ(image->SpritePath(), "ui/panel");
    o->rect().SetAnchorMin({0, 0});
    o->rect().SetAnchorMax({0.5f, 1});  // stretched: native size still applies
    // The anchors now lie apart horizontally and vertically. The checks read the resulting width
    // and height, so the size must come out as the picture's 40 by 30 whatever the anchors add.
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(o->rect().Width(), 40.0f);
    EXPECT_FLOAT_EQ(o->rect().Height(), 30.0f);
    // Code may pass any amount and gets it clamped to 1, whereas the same kind of value in layout
    // text is rejected as an error.
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    // A path without a picture is dropped, so SpritePath does not name a sprite that the image
    // lacks.
    image->SetSprite(nullptr, "ignored");
    EXPECT_EQ(image->SpritePath(), "");
}

// Layout text can give a button handler names but no functions. This test follows the names from
// unresolved to bound, then checks calling order, clones and the conditions under which a click is
// refused.
TEST_F(UiComponentsTest, ButtonHandlerNamesBindingOrderAndClones) {
    std::string errors;
    GameObject* root = Load(R"({"name": "Row", "components": [{"type": "Image"},
        {"type": "Button", "onClick": ["OnPick", "OnSound", "OnPick"]}]})",
                            &errors);
    ASSERT_NE(root, nullptr) << errors;
    auto* button = root->GetComponent<Button>();
    EXPECT_EQ(button->HandlerNames(), (std::vector<std::string>{"OnPick", "OnSound", "OnPick"}));
    // A name listed twice is reported once here, while HandlerNames keeps both places.
    EXPECT_EQ(button->UnresolvedHandlerNames(), (std::vector<std::string>{"OnPick", "OnSound"}));
    std::vector<std::string> calls;
    // One binding serves both places where "OnPick" is listed. The result tells whether the name
    // was found and the function usable: an unlisted name and an empty function are both refused,
    // and the latter leaves "OnSound" unresolved.
    EXPECT_TRUE(button->BindHandler("OnPick", [&calls] { calls.push_back("pick"); }));
    EXPECT_FALSE(button->BindHandler("OnNothing", [&calls] { calls.push_back("x"); }));
    EXPECT_FALSE(button->BindHandler("OnSound", {}));
    EXPECT_EQ(button->UnresolvedHandlerNames(), (std::vector<std::string>{"OnSound"}));
    button->BindHandler("OnSound", [&calls] { calls.push_back("sound"); });
    button->AddListener([&calls] { calls.push_back("runtime"); });

    EXPECT_TRUE(button->Click());
    // Named handlers run in the order of the layout's list, not in the order of binding, and
    // run-time listeners follow them.
    EXPECT_EQ(calls, (std::vector<std::string>{"pick", "sound", "pick", "runtime"}));

    // Run-time listeners go; named handlers stay. Clones keep the named bindings only.
    calls.clear();
    button->RemoveAllListeners();
    // Cloning through a component returns the matching component of the copy. The functions bound
    // to the names come along, so the copy needs no binding of its own.
    auto* copy = Object::Instantiate(*button);
    ASSERT_NE(copy, nullptr);
    // Added to the source button after cloning, so it must not show up when the copy is clicked:
    // the two keep separate listeners.
    button->AddListener([&calls] { calls.push_back("runtime"); });
    copy->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"pick", "sound", "pick"}));

    calls.clear();
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    // Bypasses the interactable check that made Click return false. Three named calls and one
    // run-time listener give 4.
    button->InvokeOnClick();  // unconditional
    EXPECT_EQ(calls.size(), 4u);
    // Made interactable again first, so that the inactive object is the one reason left for the
    // refusal below.
    button->SetInteractable(true);
    root->SetActive(false);
    EXPECT_FALSE(button->Click());

    // A handler that destroys its own button mid-click does not break the click.
    copy->BindHandler("OnPick", [copy] { Object::Destroy(copy->gameObject()); });
    // "OnPick" is first and last in the list, so the object is marked for destruction while the
    // click still has handlers to run. The frame that follows lets the destruction finish.
    copy->InvokeOnClick();
    Frame();
}

// Follows one group through its first frame, switching by code, silent switching, leaving the
// group and taps, recording change events as text to check their order.
TEST_F(UiComponentsTest, TogglesInAGroupKeepOneOnAndReportEveryChange) {
    GameObject* panel = GameObject::Create("Panel");
    auto* group = panel->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create("T" + std::to_string(i), panel);
        auto* t = o->AddComponent<Toggle>();
        // Switched off before joining and before the listener is added, so the group begins with
        // none on and the log begins empty.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone by the time the
        // listener runs.
        t->OnValueChanged().AddListener([&changes, i](bool on) {
            changes.push_back("T" + std::to_string(i) + (on ? " on" : " off"));
        });
        toggles.push_back(t);
    }
    Frame();  // the group starts with none on and turns the first on
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"T0 on"}));

    changes.clear();
    toggles[2]->SetIsOn(true);
    // The toggle that loses its place reports first, then the new one. A listener that hears "T2
    // on" can therefore rely on T0 being off already.
    EXPECT_EQ(changes, (std::vector<std::string>{"T0 off", "T2 on"}));
    changes.clear();
    toggles[2]->SetIsOn(false);  // the only one on: refused
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_TRUE(changes.empty());
    // Skipping the notification does not skip the group's rule: T2 is switched off as well, and
    // neither change is reported.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(toggles[2]->IsOn());

    // Removed from the group, a toggle is on its own.
    toggles[1]->SetGroup(nullptr);
    // T0 comes on without touching T1, which has left the group. Both are on now, yet the group
    // lists T0 alone.
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[0]}));
    // Lifts the refusal seen above, so the last toggle that is on may go off and leave the group
    // with none.
    group->SetAllowSwitchOff(true);
    toggles[0]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    // A tap flips a toggle; the checkmark follows.
    GameObject* mark = GameObject::Create("Mark", toggles[2]->gameObject());
    // T2 is off at this point, having given way to T1 earlier. The first tap therefore turns it on
    // with the mark at alpha 1, and the second turns it off with alpha 0, which the group now
    // permits.
    toggles[2]->SetCheckmark(mark->AddComponent<Image>());
    PointerEvent tap;
    toggles[2]->OnPointerClick(tap);
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FLOAT_EQ(mark->GetComponent<Image>()->TintColor().a, 1.0f);
    toggles[2]->OnPointerClick(tap);
    EXPECT_FLOAT_EQ(mark->GetComponent<Image>()->TintColor().a, 0.0f);
}

// Covers the path from a raw number or a pointer position to the stored value: clamp to the range,
// round if whole numbers are asked for, and notify if the result differs from the current value.
TEST_F(UiComponentsTest, SliderValuesAndPointerDrags) {
    GameObject* o = GameObject::Create("Volume");
    // The object is centred on the 640 wide screen, so it spans 320 minus 250 to 320 plus 250.
    o->rect().SetSizeDelta({500, 40});  // x from 70 to 570 on screen
    auto* slider = o->AddComponent<Slider>();
    GameObject* fill = GameObject::Create("Fill", o);
    slider->SetFillRect(fill);
    std::vector<float> values;
    std::vector<float> releases;
    slider->OnValueChanged().AddListener([&values](float v) { values.push_back(v); });
    slider->OnPointerUpEvent().AddListener([&releases](float v) { releases.push_back(v); });

    // Changing the range and the rounding adds nothing to the recorded values, as the current
    // value still fits both.
    slider->SetMaxValue(5.0f);
    slider->SetWholeNumbers(true);
    // 2.4 rounds to 2 and 7 is clamped to 5, which gives the two recorded values. The silent 1 is
    // stored without a record.
    slider->SetValue(2.4f);
    slider->SetValue(7.0f);
    slider->SetValueWithoutNotify(1.0f);
    slider->SetValue(1.2f);  // rounds to the current value: no change
    EXPECT_EQ(values, (std::vector<float>{2.0f, 5.0f}));
    // The value 1 in a range of 0 to 5 is a fifth, so the fill ends at anchor 0.2.
    EXPECT_FLOAT_EQ(fill->rect().AnchorMax().x, 0.2f);

    Input input(engine);
    EventSystem events(world, input);
    // Gives the slider's object a graphic for the pointer to land on.
    o->AddComponent<Image>();
    values.clear();
    // (270 - 70) / 500 is 0.4, and 0.4 of 5 is 2. The move to 420 gives 0.7, or 3.5, which rounds
    // to 4.
    input.PointerDown({270, 568});  // two fifths of the way
    input.PointerMove({420, 568});
    input.PointerMove({900, 568});  // beyond the end: clamped
    input.PointerUp({900, 568});
    // The whole gesture was queued beforehand, and this one frame has to play it back in order
    // without merging the moves.
    Frame();
    EXPECT_EQ(values, (std::vector<float>{2.0f, 4.0f, 5.0f}));
    // The release event comes once per gesture and carries the final, clamped value.
    EXPECT_EQ(releases, (std::vector<float>{5.0f}));

    slider->SetDirection(Slider::Direction::RightToLeft);
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);  // 1.25 rounded
    // With the direction reversed the fill grows from the right edge, so a fifth of the range puts
    // its left anchor at 1 - 0.2.
    EXPECT_FLOAT_EQ(fill->rect().AnchorMin().x, 0.8f);
}

// The normalised position maps 0 to 1 onto the part of the content that does not fit in the view,
// here 600 - 200 = 400 units.
TEST_F(UiComponentsTest, ScrollAreaNormalisedPosition) {
    GameObject* view = GameObject::Create("View");
    view->rect().SetSizeDelta({200, 100});
    GameObject* content = GameObject::Create("Content", view);
    content->rect().SetSizeDelta({600, 100});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    // The content starts centred, with 200 units hidden on either side, which is halfway.
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);  // no larger than the view
    std::vector<Vector2> seen;
    scroll->OnValueChanged().AddListener([&seen](Vector2 p) { seen.push_back(p); });
    scroll->SetHorizontalNormalizedPosition(1.0f);
    // At 1 the right end of the content shows, so the content has moved left by half of the 400
    // units.
    EXPECT_FLOAT_EQ(content->rect().AnchoredPosition().x, -200.0f);
    scroll->SetVerticalNormalizedPosition(1.0f);  // nothing to scroll: no change, no event
    scroll->SetHorizontalNormalizedPosition(1.0f);
    // Of the three calls just one moved the content: the vertical one had no room, and the
    // repeated horizontal one asked for the position already held.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].x, 1.0f);
    scroll->SetNormalizedPosition({-3.0f, 0.0f});  // clamped
    // -3 becomes 0, which is the left end: the content lies 200 to the right of centre.
    EXPECT_FLOAT_EQ(content->rect().AnchoredPosition().x, 200.0f);
    scroll->SetContent(nullptr);
    // Without content there is nothing to measure, and the position falls back to zero on both
    // axes.
    EXPECT_EQ(scroll->NormalizedPosition(), (Vector2{0, 0}));
}

TEST_F(UiComponentsTest, InputFieldFiltersByContentTypeAndLimit) {
    // One run of the filter: the content type, the character limit (0 means no limit), the
    // characters typed and the text that must remain.
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* text;
    };
    using T = InputField::ContentType;
    // Filtering depends on what has been accepted so far. Integer keeps a minus in first place
    // only, so "-12-3.4a" becomes "-1234"; Decimal keeps the first point and drops the second.
    // Name drops a leading space, merges double spaces and apostrophes, and sets capitals at the
    // start of words. The limit counts code points: "hél" is three characters but four bytes.
    const std::vector<Case> cases = {
        {T::Standard, 0, "Hi there\n!", "Hi there!"},
        {T::Integer, 0, "-12-3.4a", "-1234"},
        {T::Decimal, 0, "-1.2.3,4", "-1.234"},
        {T::Alphanumeric, 0, "ab_c 1é2", "abc12"},
        {T::Name, 0, " jOHN  o'neil''x", "John O'neil'x"},
        {T::Email, 0, "a..b@c@d.e", "a.b@cd.e"},
        {T::Standard, 3, "héllo", "hél"},
        {T::Password, 4, "secret", "secr"},
    };
    GameObject* o = GameObject::Create("Field");
    auto* field = o->AddComponent<InputField>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied before the limit and type change, so the text of the previous case cannot affect
        // this one.
        field->SetTextWithoutNotify("");
        field->SetCharacterLimit(c.limit);
        field->SetContentType(c.type);
        // Typing is ignored without focus, so the field is activated before the characters arrive.
        field->ActivateInputField();
        // Two sizes are enough for this table, as "é" is its one character outside ASCII.
        for (std::string_view rest = c.typed; !rest.empty();) {
            // Typed one byte at a time would split "é"; type code points.
            std::size_t len = (static_cast<unsigned char>(rest[0]) >= 0xC0) ? 2 : 1;
            field->TypeText(rest.substr(0, len));
            rest = rest.substr(len);
        }
        EXPECT_EQ(field->GetText(), c.text);
        // Text set in code passes the same filter.
        field->SetText(c.typed);
        EXPECT_EQ(field->GetText(), c.text);
    }
    // The last case left the password "secr" in the field, and the display shows one asterisk for
    // each of its characters.
    EXPECT_EQ(field->DisplayedText(), "****");

    // Focus, editing and the end of an edit.
    field->SetContentType(T::Standard);
    // The limit of 4 would block further typing, because "secr" already fills it.
    field->SetCharacterLimit(0);
    std::vector<std::string> changed;
    std::vector<std::string> ended;
    field->OnValueChanged().AddListener([&changed](const std::string& s) { changed.push_back(s); });
    field->OnEndEdit().AddListener([&ended](const std::string& s) { ended.push_back(s); });
    // Drops the focus left over from the loop. That ends an edit and is reported, so the record is
    // cleared to leave room for the one end that matters below.
    field->DeactivateInputField();
    ended.clear();
    field->TypeText("x");  // not focused: ignored
    EXPECT_TRUE(changed.empty());

    Input input(engine);
    EventSystem events(world, input);
    o->AddComponent<Image>();
    GameObject* label = GameObject::Create("Label", o);
    field->SetTextComponent(label->AddComponent<Text>());
    // A press and release at the centre of the screen, where the field sits, give it focus. The
    // typing that follows in the same frame already reaches it.
    input.PointerDown({320, 568});
    input.PointerUp({320, 568});
    input.TypeText("ab");
    input.PressKey(Key::Backspace);
    input.TypeText("c");
    Frame();
    EXPECT_TRUE(field->IsFocused());
    // Typing goes on at the end of "secr": "ab" is added, the backspace takes the "b" away and "c"
    // follows.
    EXPECT_EQ(field->GetText(), "secrac");
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "secrac");
    input.PressKey(Key::Return);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"secrac"}));
    // Text that arrives in one piece counts as one change, so "ab" gives a single entry and not
    // two.
    EXPECT_EQ(changed, (std::vector<std::string>{"secrab", "secra", "secrac"}));

    field->RemoveAllListeners();
    field->SetText("new");
    // Still the three changes from before: the new text is set, but nobody is left to hear of it.
    EXPECT_EQ(changed.size(), 3u);
}

TEST_F(UiComponentsTest, DropdownValueCaptionAndList) {
    GameObject* o = GameObject::Create("Choice");
    auto* dropdown = o->AddComponent<Dropdown>();
    auto* caption = GameObject::Create("Caption", o)->AddComponent<Text>();
    dropdown->SetCaptionText(caption);
    std::vector<int> changes;
    dropdown->OnValueChanged().AddListener([&changes](int v) { changes.push_back(v); });
    // The value is already 0, so the caption takes the first option's text without a change event.
    dropdown->SetOptions({"Easy", "Hard"});
    EXPECT_EQ(caption->GetText(), "Easy");
    dropdown->SetValue(5);  // clamped to the last option
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(caption->GetText(), "Hard");
    // Appending leaves the selection and the caption alone; index 2 becomes valid for the Select
    // below.
    dropdown->AddOptions({"Expert"});
    PointerEvent tap;
    dropdown->OnPointerClick(tap);
    EXPECT_TRUE(dropdown->IsExpanded());
    // Picking an entry sets the value, reports it and closes the list in one call.
    dropdown->Select(2);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(caption->GetText(), "Expert");
    // Going back to 0 silently and then clearing the options both update the caption but add
    // nothing to the changes, which end as 1 from the clamped 5 and 2 from the selection.
    dropdown->SetValueWithoutNotify(0);
    dropdown->ClearOptions();
    EXPECT_EQ(caption->GetText(), "");
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

// The effective state of an object is worked out by walking from it up through its parents. C has
// no group itself, so what it gets comes from B and A.
TEST_F(UiComponentsTest, CanvasGroupsCombineAlphaAndStopAtIgnoreParentGroups) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    auto* ga = a->AddComponent<CanvasGroup>();
    ga->SetAlpha(0.5f);
    auto* gb = b->AddComponent<CanvasGroup>();
    gb->SetAlpha(0.5f);
    // Alpha multiplies along the way up: 0.5 times 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*c), 0.25f);
    gb->SetIgnoreParentGroups(true);
    // B still counts with its own 0.5, but the walk ends there and A is not consulted. For the
    // same reason A's ban on interaction has no effect on C until B stops ignoring its parents.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*c), 0.5f);
    ga->SetInteractable(false);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(*c));
    gb->SetIgnoreParentGroups(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*c));
    ga->SetEnabled(false);  // a disabled group counts for nothing
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(*c));
    // B's alpha alone, since A is disabled and contributes no factor.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*c), 0.5f);
    ga->SetAlpha(7.0f);
    EXPECT_FLOAT_EQ(ga->Alpha(), 1.0f);
}

// Turns each call of the sink interface into a line of text, so that a test can compare the whole
// sequence at once. The source's id is left out of the lines, as one source is used.
class RecordingSink : public AudioSink {
  public:
    std::vector<std::string> calls;
    void Play(std::uint64_t, const AudioClip& clip, float volume, bool loop,
              double delay) override {
        // std::to_string writes six decimals, hence "1.500000" in the expected lines.
        calls.push_back("play " + clip.Name() + " " + std::to_string(volume) +
                        (loop ? " loop" : "") + " after " + std::to_string(delay));
    }
    void PlayOneShot(std::uint64_t, const AudioClip& clip, float volume) override {
        calls.push_back("shot " + clip.Name() + " " + std::to_string(volume));
    }
    void Stop(std::uint64_t) override { calls.push_back("stop"); }
    void Pause(std::uint64_t) override { calls.push_back("pause"); }
    void UnPause(std::uint64_t) override { calls.push_back("unpause"); }
    void SetVolume(std::uint64_t, float volume) override {
        calls.push_back("volume " + std::to_string(volume));
    }
};

// Checks three views of the same requests side by side: the source's own state, the calls that
// reach the sink, and the source's log.
TEST_F(UiComponentsTest, AudioSourceStateLogAndSink) {
    RecordingSink sink;
    // The sink is shared by the whole class and held as a pointer, so it must stay alive until it
    // is reset at the end.
    AudioSource::SetSink(&sink);
    GameObject* o = GameObject::Create("Speaker");
    // Hidden before the component is added, so that activating it later starts playback with the
    // clip and volume in place.
    o->SetActive(false);
    auto* source = o->AddComponent<AudioSource>();
    // One second of mono samples at 4 Hz.
    source->SetClip(std::make_shared<AudioClip>("jingle", std::vector<float>(4, 0.0f), 1, 4));
    source->SetVolume(1.5f);  // kept: the mixer decides about amplifying
    o->SetActive(true);       // plays on awake
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(true);
    // While muted, the one-shot still reaches the sink and the log, but at volume 0 instead of
    // 0.5.
    source->PlayOneShot(std::make_shared<AudioClip>("click"), 0.5f);
    source->SetMute(false);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();
    // The clip lasts one second. After two steps 0.6 s have passed and it still plays; after four
    // it is 1.2 s and playback is over without a stop being sent to the sink.
    engine.Step(0.3);
    engine.Step(0.3);
    EXPECT_TRUE(source->IsPlaying());
    engine.Step(0.3);
    engine.Step(0.3);  // the clip has ended
    EXPECT_FALSE(source->IsPlaying());
    source->SetLoop(true);
    source->PlayDelayed(2.0);
    // A delayed play counts as playing while it is still waiting.
    EXPECT_TRUE(source->IsPlaying());
    o->SetActive(false);  // hiding stops it
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), 1.5f);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{
                              "play jingle 1.500000 after 0.000000", "volume 0.000000",
                              "shot click 0.000000", "volume 1.500000", "pause", "unpause",
                              "play jingle 1.500000 loop after 2.000000", "stop"}));
    // Six requests against eight sink calls: the two volume changes caused by muting are not
    // requests and stay out of the log. That puts the one-shot at index 1 and the delayed play at
    // index 4.
    ASSERT_EQ(source->Log().size(), 6u);
    EXPECT_EQ(source->Log()[1].kind, AudioSource::Request::Kind::PlayOneShot);
    EXPECT_EQ(source->Log()[4].delay, 2.0);
    // The recording sink is a local, so the shared pointer has to be cleared before it goes out of
    // scope.
    AudioSource::SetSink(nullptr);
}

// Simulate moves particle time forward without drawing, so the counts can be worked out from rate,
// lifetime and limit.
TEST_F(UiComponentsTest, ParticleSystemCountsHeadless) {
    GameObject* o = GameObject::Create("Sparks");
    // Kept inactive while the settings are made, so that emission starts with all of them in
    // force.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->SetEmissionRate(20.0f);
    ps->SetMaxParticles(15);
    ps->SetStartLifetime(1.0f);
    o->SetActive(true);  // plays on awake
    EXPECT_TRUE(ps->IsPlaying());
    // 20 per second for 0.55 s gives 11. After another 0.25 s it would be 16, one more than the
    // limit allows.
    ps->Simulate(0.55f);
    EXPECT_EQ(ps->ParticleCount(), 11);
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 15);  // capped
    ps->SetParticleCount(40);
    EXPECT_EQ(ps->ParticleCount(), 15);
    ps->SetParticleCount(3);  // the newest stay
    ps->Stop();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 3);  // no longer emitting, still alive
    // 1.1 s have now passed since emission stopped, longer than the lifetime of 1 s, so even the
    // newest particle is gone.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);

    ps->SetLoop(false);
    ps->SetDuration(0.3f);
    ps->Play();
    // 0.3 s at 20 per second gives 6 particles, and after 1 s none has outlived its lifetime yet.
    ps->Simulate(1.0f);  // only the first 0.3 s emits
    EXPECT_EQ(ps->ParticleCount(), 6);
    EXPECT_TRUE(ps->IsPlaying());  // until the last particle dies
    ps->Simulate(1.0f);
    EXPECT_FALSE(ps->IsPlaying());
    o->SetActive(false);
    // Play on awake applies again at reactivation, even after the system had run out by itself.
    o->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
}

}  // namespace
}  // namespace engine
