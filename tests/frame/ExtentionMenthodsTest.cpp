/*
 * Checks the helpers for parsing, time text, property tables and game objects against tables of
 * inputs and small object trees. The number readers are run both in the default locale and under a
 * guard that makes the process write decimal commas, because their results must not depend on it.
 * The window tests attach effects that write to a log owned by the fixture, so which effects were
 * started, in what order and with which arguments can be compared as plain text. The remaining
 * object tests build a tree, call one helper and read the properties back, often with an object
 * outside the tree that must stay unchanged.
 */
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/ParticleSystem.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/windows/WindowEffect.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

// Writes one and a half with a comma and groups thousands with a point.
class CommaDecimalPoint : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the number 3 as a character code, not the digit '3'. The last group size
    // repeats, so 1234567 is written 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Puts the process in a comma-decimal locale for the lifetime of the guard: the C++ global
// locale always, the C locale when a German or French one is installed.
class CommaLocaleGuard {
  public:
    // The name is copied into a string because the buffer returned by setlocale may be overwritten
    // by the next call to it.
    CommaLocaleGuard() : savedC_(std::setlocale(LC_ALL, nullptr)) {
        // Stops at the first name that is installed. If none is, setlocale changes nothing and
        // only the C++ locale below differs.
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr)
                break;
        }
        // Builds on the current global locale and replaces just its number punctuation. The new
        // locale owns the facet and frees it, so there is no delete. The call returns the previous
        // global locale, which is kept for the destructor.
        savedGlobal_ = std::locale::global(std::locale(std::locale(), new CommaDecimalPoint));
    }
    // The order matters: making a named C++ locale global also sets the C locale, so the saved C
    // locale has to be put back last.
    ~CommaLocaleGuard() {
        std::locale::global(savedGlobal_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    // A copy would restore the saved locales a second time, possibly in the middle of another
    // guard's life.
    CommaLocaleGuard(const CommaLocaleGuard&) = delete;
    CommaLocaleGuard& operator=(const CommaLocaleGuard&) = delete;

  private:
    std::string savedC_;
    std::locale savedGlobal_;
};

// ---- Tolerant number readers ---------------------------------------------------------------

struct ReaderCase {
    // One text goes through all three readers, and -1 in a column means that this reader refused
    // it.
    const char* text;
    int asInt;        // default -1
    float asFloat;    // default -1
    double asDouble;  // default -1
};

// The int reader takes surrounding blanks and a sign but no point, comma or exponent. The float
// and double readers take commas only before the point, so "1,234.5" is 1234.5 and "1.2,3" is
// refused. Values one beyond either end of int give the default. "-0" compares equal to 0, so its
// sign is not checked. The lowest int is written as -2147483647 - 1 because 2147483648 does not
// fit an int literal.
const std::vector<ReaderCase> kReaderCases = {
    {"abc", -1, -1.0f, -1.0},
    {"", -1, -1.0f, -1.0},
    {" 42 ", 42, 42.0f, 42.0},
    {"\t42\n", 42, 42.0f, 42.0},
    {"4.2", -1, 4.2f, 4.2},
    {"+7", 7, 7.0f, 7.0},
    {"-0", 0, -0.0f, -0.0},
    {"12a", -1, -1.0f, -1.0},
    {"4 2", -1, -1.0f, -1.0},
    {"2147483647", 2147483647, 2147483647.0f, 2147483647.0},
    {"2147483648", -1, 2147483648.0f, 2147483648.0},
    {"-2147483648", -2147483647 - 1, -2147483648.0f, -2147483648.0},
    {"-2147483649", -1, -2147483649.0f, -2147483649.0},
    {"1,234.5", -1, 1234.5f, 1234.5},
    {"1,5", -1, 15.0f, 15.0},  // en-US: the comma groups, it is not a decimal point
    {"1.5e3", -1, 1500.0f, 1500.0},
    {"2.5E-2", -1, 0.025f, 0.025},
    {".5", -1, 0.5f, 0.5},
    {"1.2,3", -1, -1.0f, -1.0},
    {"1e39", -1, -1.0f, 1e39},  // beyond float
    {"NaN", -1, -1.0f, -1.0},
    {"Infinity", -1, -1.0f, -1.0},
};

// The parameter says whether the test runs under the comma locale.
class NumberReaders : public ::testing::TestWithParam<bool> {};

TEST_P(NumberReaders, ReadEnUsTextsAndFallBackToTheDefault) {
    // A pointer makes the guard optional and still keeps it alive to the end of the test. A guard
    // declared inside the if would restore the locale before the readers are called.
    std::unique_ptr<CommaLocaleGuard> guard;
    if (GetParam()) {
        guard = std::make_unique<CommaLocaleGuard>();
        // A stream takes the global locale when it is constructed, so the probe has to come after
        // the guard. If it wrote a point, the second run would test nothing new.
        std::ostringstream probe;
        probe << 1.5;
        ASSERT_EQ(probe.str(), "1,5") << "the process locale really writes a comma";
    }
    for (const ReaderCase& c : kReaderCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // Compared exactly, without a tolerance: the float and double readers must give the same
        // value as the compiler does for the literal in the table.
        EXPECT_EQ(ExtentionMenthods::TryParseInt(c.text, -1), c.asInt);
        EXPECT_EQ(ExtentionMenthods::TryParseFloat(c.text, -1.0f), c.asFloat);
        EXPECT_EQ(ExtentionMenthods::TryParseDouble(c.text, -1.0), c.asDouble);
    }
    // The caller's default comes back unchanged, whatever it is.
    EXPECT_EQ(ExtentionMenthods::TryParseInt("x", 150), 150);
    // An empty argument made from {} is treated like the empty text and gives the default.
    EXPECT_EQ(ExtentionMenthods::TryParseInt({}, 3), 3);
    EXPECT_EQ(ExtentionMenthods::TryParseFloat({}, 0.75f), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberReaders, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // GoogleTest adds this text to the test name, where only letters,
                             // digits and underscores are suitable.
                             return param.param ? std::string("CommaDecimalLocale")
                                                : std::string("DefaultLocale");
                         });

// There is no default here: a text that cannot be read gives an empty optional, so a failure
// cannot be mistaken for a number. The comma groups digits as it does for the other readers, so
// "1,5" is 15.
TEST(FloatParseHandle, ReadsPointDecimalsUnderACommaLocaleAndReportsFailure) {
    CommaLocaleGuard guard;
    EXPECT_EQ(Constants::FloatParseHandle("1.5"), 1.5f);
    EXPECT_EQ(Constants::FloatParseHandle("-0.25"), -0.25f);
    EXPECT_EQ(Constants::FloatParseHandle("1,5"), 15.0f);
    EXPECT_EQ(Constants::FloatParseHandle("abc"), std::nullopt);
    EXPECT_EQ(Constants::FloatParseHandle(""), std::nullopt);
}

TEST(ExtentionMenthodsDates, TryParseDateTimeGivesTheDefaultForTextsOutsideTheForms) {
    const DateTime fallback = *DateTime::FromParts(1999, 9, 9);
    // The month comes first: 3/7 is 7 March, and 5 PM becomes hour 17. The fallback is a date that
    // none of the texts mention, so getting it back shows that the text was refused.
    const DateTime parsed = ExtentionMenthods::TryParseDateTime("3/7/2021 5:04:09 PM", fallback);
    EXPECT_EQ(parsed, *DateTime::FromParts(2021, 3, 7, 17, 4, 9));
    // Covers an empty text, day-first with points, a date that is not in the calendar and a plain
    // word.
    for (const char* bad : {"", "07.03.2021", "2/30/2021", "soon"})
        EXPECT_EQ(ExtentionMenthods::TryParseDateTime(bad, fallback), fallback) << bad;
}

// ---- Time text -----------------------------------------------------------------------------

TEST(ConvertTimeString, PrintsHoursMinutesSecondsWithoutWrappingTheDay) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 125 s is 2 minutes and 5 seconds. Hours are padded to two digits but grow beyond that, and
    // fractions are cut off, not rounded. Negative and NaN input print as zero. The largest int
    // splits as 596523 * 3600 + 14 * 60 + 7, which gives the last row.
    const std::vector<Case> cases = {
        {125.0f, "00 : 02 : 05"},
        {25.0f * 3600.0f, "25 : 00 : 00"},
        {0.0f, "00 : 00 : 00"},
        {59.99f, "00 : 00 : 59"},  // whole seconds only
        {3599.0f, "00 : 59 : 59"},
        {3600.0f, "01 : 00 : 00"},
        {100.0f * 3600.0f + 61.0f, "100 : 01 : 01"},
        {-5.0f, "00 : 00 : 00"},
        {std::numeric_limits<float>::quiet_NaN(), "00 : 00 : 00"},
        {1e30f, "596523 : 14 : 07"},  // saturates at 2147483647 s
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtentionMenthods::convertTimeString(c.seconds), c.text) << c.seconds;
}

// ---- Property table ------------------------------------------------------------------------

TEST(AddOrUpdate, AddsNewKeysReplacesExistingOnesAndRefusesNonTables) {
    nlohmann::json table;  // null: becomes a table
    EXPECT_TRUE(ExtentionMenthods::AddOrUpdate(table, "score", 3));
    EXPECT_TRUE(ExtentionMenthods::AddOrUpdate(table, "name", "Ann"));
    // The result is true for a replaced key as well as a new one, so it says only that the table
    // accepted the value.
    EXPECT_TRUE(ExtentionMenthods::AddOrUpdate(table, "score", 4));
    // A list made up of pairs that each start with a string is read by the library as an object,
    // and key order plays no part in the comparison.
    EXPECT_EQ(table, nlohmann::json({{"score", 4}, {"name", "Ann"}}));

    nlohmann::json list = nlohmann::json::array({1, 2});
    EXPECT_FALSE(ExtentionMenthods::AddOrUpdate(list, "score", 5));
    // A refused call must leave the value as it was, not turn the array into a table.
    EXPECT_EQ(list, nlohmann::json::array({1, 2}));
}

// ---- Object helpers ------------------------------------------------------------------------

// Records what the window helpers start; optionally destroys the window when closing, as
// an effect that finishes at once would.
class RecordingEffect : public engine::Behaviour, public WindowEffect {
  public:
    // The effect does not own the log. The caller keeps it alive for as long as the effect may be
    // called.
    RecordingEffect(std::vector<std::string>* log, Part part) : log_(log), part_(part) {}

    bool destroyOnClose = false;

    Part EffectPart() const override { return part_; }
    void PlayOpen(float delay) override {
        // std::to_string gives six decimals, so 0.1 becomes "0.100000" and its first three
        // characters "0.1".
        log_->push_back(gameObject()->Name() + ".open(" + std::to_string(delay).substr(0, 3) + ")");
    }
    void PlayClose(GameObject* objToDestroy) override {
        // The entry is written before the window may be destroyed, because the effect sits below
        // that window and its own object goes with it.
        log_->push_back(gameObject()->Name() + ".close(" +
                        (objToDestroy ? objToDestroy->Name() : std::string("null")) + ")");
        if (destroyOnClose && objToDestroy)
            engine::Object::Destroy(objToDestroy);
    }

  private:
    std::vector<std::string>* log_;
    Part part_;
};

class ObjectHelpers : public ::testing::Test {
  protected:
    using Part = WindowEffect::Part;

    RecordingEffect* AddEffect(GameObject* obj, Part part) {
        return obj->AddComponent<RecordingEffect>(&log, part);
    }

    // The world is built on the engine, and members are constructed in order of declaration and
    // destroyed in reverse. The engine therefore has to come first.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    std::vector<std::string> log;
};

TEST_F(ObjectHelpers, WindowWithoutEffectChildrenIsLeftAlone) {
    GameObject* window = GameObject::Create("Plain");
    GameObject* body = GameObject::Create("Body", window);
    // The effect has a usable part, but its object has none of the names the helpers look for, so
    // it must not be started.
    AddEffect(body, Part::Content);  // not one of the effect children
    const Ref<GameObject> live(window);

    // False is also what these calls return in the tests where effects do start, so the result
    // does not tell whether one was found.
    EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(window));
    EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(window));
    // Gives a delayed destruction time to happen before the window is checked.
    engine.Step(1.0);
    EXPECT_TRUE(live);
    EXPECT_TRUE(window->ActiveInHierarchy());
    EXPECT_EQ(window->ChildCount(), 1u);
    EXPECT_TRUE(log.empty());

    EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(nullptr));
}

TEST_F(ObjectHelpers, WindowEffectsStartOnTheirOwnChildrenOnly) {
    GameObject* window = GameObject::Create("Popup");
    GameObject* backdrop = GameObject::Create("BlackBg", window);
    AddEffect(backdrop, Part::Content);  // wrong part for the backdrop: ignored
    AddEffect(backdrop, Part::Backdrop);
    AddEffect(GameObject::Create("MainContent", window), Part::Content);
    GameObject* safeArea = GameObject::Create("SafeArea", window);
    GameObject* inner = GameObject::Create("MainContent", safeArea);
    inner->SetActive(false);  // found even while hidden
    AddEffect(inner, Part::Content);

    EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(window));
    // The order is fixed: the backdrop at once, then the direct content, then the content inside
    // the safe area, both with a delay of 0.1. The backdrop appears once although it carries two
    // effects.
    EXPECT_EQ(log, (std::vector<std::string>{"BlackBg.open(0.0)", "MainContent.open(0.1)",
                                             "MainContent.open(0.1)"}));
    log.clear();
    EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(window));
    // Only content effects are handed the window to destroy. The backdrop gets null, so it fades
    // without ending the window.
    EXPECT_EQ(log, (std::vector<std::string>{"BlackBg.close(null)", "MainContent.close(Popup)",
                                             "MainContent.close(Popup)"}));
}

TEST_F(ObjectHelpers, ClosingStopsOnceAnEffectHasDestroyedTheWindow) {
    GameObject* window = GameObject::Create("Popup");
    // This content is reached before the one in the safe area, so it destroys the window while a
    // further effect is still waiting its turn.
    AddEffect(GameObject::Create("MainContent", window), Part::Content)->destroyOnClose = true;
    AddEffect(GameObject::Create("MainContent", GameObject::Create("SafeArea", window)),
              Part::Content);
    const Ref<GameObject> live(window);

    EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(window));
    // The window is gone at once, without a step of the engine, and its children with it. The
    // helper has to notice this before going on to the safe area, hence the single log entry.
    EXPECT_FALSE(live);
    EXPECT_EQ(log, (std::vector<std::string>{"MainContent.close(Popup)"}));
}

TEST_F(ObjectHelpers, ResetRectTransformPutsPlacementBack) {
    GameObject* parent = GameObject::Create("Parent");
    parent->rect().SetSizeDelta({400.0f, 300.0f});
    GameObject* obj = GameObject::Create("Obj", parent);
    // With both anchors at the parent's lower left corner, an anchored position of zero would mean
    // a local position of (-200, -150) in this 400 by 300 parent. A zero local position therefore
    // shows that the local one is reset, not the anchored one.
    obj->rect().SetAnchorMin({0.0f, 0.0f});  // reference point away from the parent's pivot
    obj->rect().SetAnchorMax({0.0f, 0.0f});
    obj->rect().SetAnchoredPosition3D({5.0f, 6.0f, 7.0f});
    obj->rect().SetLocalScale({2.0f, 3.0f, 4.0f});
    obj->rect().SetSizeDelta({50.0f, 60.0f});

    ExtentionMenthods::ResetRectTransform(obj);
    EXPECT_EQ(obj->rect().LocalPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(obj->rect().LocalScale(), (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(obj->rect().SizeDelta(), (Vector2{0.0f, 0.0f}));

    // This variant places the object at z = -700 and not at 0.
    ExtentionMenthods::ResetRectTransformFB(obj);
    EXPECT_EQ(obj->rect().LocalPosition(), (Vector3{0.0f, 0.0f, -700.0f}));

    ExtentionMenthods::ResetRectTransform(nullptr);  // reported, no crash
}

TEST_F(ObjectHelpers, CreateFromTemplateCopiesUnderTheParentWithPlacementReset) {
    GameObject* tmpl = GameObject::Create("Row");
    GameObject::Create("Label", tmpl);
    tmpl->rect().SetLocalScale({3.0f, 3.0f, 3.0f});
    tmpl->rect().SetAnchoredPosition3D({10.0f, 20.0f, 30.0f});
    tmpl->rect().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // The template is hidden, so a shown copy proves that the active argument decides and not the
    // template's own state.
    tmpl->SetActive(false);
    GameObject* list = GameObject::Create("List");

    GameObject* hidden = ExtentionMenthods::CreateFromTemplate(tmpl, list, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Parent(), list);
    EXPECT_FALSE(hidden->ActiveSelf());
    // The children are copied along with the template, not just the top object.
    EXPECT_NE(hidden->FindChild("Label"), nullptr);
    EXPECT_EQ(hidden->rect().LocalScale(), (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(hidden->rect().LocalPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(hidden->rect().LocalEulerAngles(), (Vector3{0.0f, 0.0f, 0.0f}));

    // Without the third argument the copy is shown, and without a parent, as further below, it
    // becomes a root object.
    GameObject* shown = ExtentionMenthods::CreateFromTemplate(tmpl, list);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->ActiveInHierarchy());
    EXPECT_EQ(shown->Parent(), list);

    GameObject* root = ExtentionMenthods::CreateFromTemplate(tmpl);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_EQ(tmpl->rect().LocalScale(), (Vector3{3.0f, 3.0f, 3.0f})) << "template untouched";

    EXPECT_EQ(ExtentionMenthods::CreateFromTemplate(nullptr, list), nullptr);
}

TEST_F(ObjectHelpers, SetLayerRecursivelyReachesEveryDescendantIncludingHiddenOnes) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", root);
    // Hiding this object also hides Deep below it, so the walk has to pass through an inactive
    // branch to reach it.
    hidden->SetActive(false);
    GameObject* deep = GameObject::Create("Deep", hidden);
    GameObject* sibling = GameObject::Create("Sibling", root);
    GameObject* outside = GameObject::Create("Outside");

    ExtentionMenthods::SetLayerRecursively(root, 5);
    for (GameObject* o : {root, hidden, deep, sibling})
        EXPECT_EQ(o->Layer(), 5) << o->Name();
    // An object outside the tree keeps the default layer 0.
    EXPECT_EQ(outside->Layer(), 0);
}

TEST_F(ObjectHelpers, SetEmissionZeroRecursivelySilencesEveryEmitterOfTheSubtree) {
    GameObject* root = GameObject::Create("Burst");
    GameObject* hidden = GameObject::Create("Hidden", root);
    hidden->SetActive(false);
    // An object without an emitter lies between Hidden and Deep, and Deep carries two. The walk
    // may neither stop at the gap nor settle for the first emitter it finds on an object.
    GameObject* deep = GameObject::Create("Deep", GameObject::Create("Plain", hidden));
    std::vector<engine::ParticleSystem*> inside = {root->AddComponent<engine::ParticleSystem>(),
                                                   hidden->AddComponent<engine::ParticleSystem>(),
                                                   deep->AddComponent<engine::ParticleSystem>(),
                                                   deep->AddComponent<engine::ParticleSystem>()};
    engine::ParticleSystem* outside =
        GameObject::Create("Elsewhere")->AddComponent<engine::ParticleSystem>();
    // A rate other than zero, so that an unwanted change to this emitter would be noticed.
    outside->SetEmissionRate(7.0f);

    ExtentionMenthods::SetEmissionZeroRecursively(root);
    for (engine::ParticleSystem* p : inside) {
        EXPECT_EQ(p->EmissionRate(), 0.0f) << p->gameObject()->Name();
        // Only the alpha goes to zero. The colour itself stays white.
        EXPECT_EQ(p->StartColor(), (engine::Color{1.0f, 1.0f, 1.0f, 0.0f}));
    }
    EXPECT_EQ(outside->EmissionRate(), 7.0f);
    EXPECT_EQ(outside->StartColor(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(ObjectHelpers, TransformToAndRectRelativeToMapBetweenSiblingSpaces) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a = GameObject::Create("A", parent);
    a->rect().SetAnchoredPosition({10.0f, 20.0f});
    a->rect().SetLocalScale({2.0f, 2.0f, 1.0f});
    a->rect().SetSizeDelta({100.0f, 50.0f});
    GameObject* b = GameObject::Create("B", parent);
    b->rect().SetAnchoredPosition({-30.0f, 0.0f});
    b->rect().SetLocalEulerAngles({0.0f, 0.0f, 180.0f});

    // A point p of A is at (10, 20) + 2p beside B's pivot at (-30, 0), and B is turned
    // half-way round: in B it reads -(40 + 2p.x, 20 + 2p.y).
    const Vector3 mapped = ExtentionMenthods::TransformTo(*a, *b).MultiplyPoint({1.0f, 1.0f, 0.0f});
    EXPECT_NEAR(mapped.x, -42.0f, 1e-3f);
    EXPECT_NEAR(mapped.y, -22.0f, 1e-3f);

    // A's rect (-50..50, -25..25) maps to corners (60, 30) and (-140, -70): normalised.
    const engine::Rect r = ExtentionMenthods::RectRelativeTo(*a, *b);
    // The half turn swaps the corners, so the lower left one comes from A's upper right. Width and
    // height must still be positive: 60 + 140 = 200 and 30 + 70 = 100. A tolerance is used because
    // the turn is not exact in float.
    EXPECT_NEAR(r.x, -140.0f, 1e-3f);
    EXPECT_NEAR(r.y, -70.0f, 1e-3f);
    EXPECT_NEAR(r.width, 200.0f, 1e-3f);
    EXPECT_NEAR(r.height, 100.0f, 1e-3f);
}

}  // namespace
