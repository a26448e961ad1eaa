/*
 * Drives small UI behaviours through a headless-style game loop: a test builds objects under the
 * harness canvas, sets component fields, advances game time and then reads back angles,
 * visibility, text or recorded requests. Many components begin their timing when the object is
 * shown or at its first frame, so the order of adding, configuring, hiding, showing and stepping
 * is part of what each test checks. Timed tests probe just before and just after the expected
 * moment. The sound switch and the balance event are static and outlive a test, so the fixture
 * resets the switch and the label tests check that no listener is left behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duel/opponentFindScreen.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Text.h"
#include "frame/NotificationHelper_WSA.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/PlayerStartanimatorSounds.h"
#include "frame/audio/UIAudioController.h"
#include "frame/audio/animatorSounds.h"
#include "frame/effects/AutoDestroy.h"
#include "frame/effects/DeleteObject.h"
#include "frame/effects/DisableObject.h"
#include "frame/effects/HandAnimaRing.h"
#include "frame/effects/TextStatusUpdater.h"
#include "frame/effects/animationTime.h"
#include "frame/effects/particleAttractorLinear_1.h"
#include "frame/effects/rotaion_Z_axis.h"
#include "frame/effects/setCoinAnimTarget.h"
#include "frame/effects/sizeDelta.h"
#include "frame/localisation/EmojiManage.h"
#include "frame/windows/ShowToast.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/RecordingToast.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using Quillmoor::Controllers::AudioManager;

class EffectComponentsTest : public ::testing::Test {
  protected:
    // The switch is static state that one test turns off. It is set before and after each test, so
    // neither an earlier failure nor that test can silence the others.
    void SetUp() override { AudioManager::SoundStatus() = true; }
    void TearDown() override { AudioManager::SoundStatus() = true; }

    // Steps the engine by `seconds`: one frame for spans up to a frame, else frames of 1/60 s
    // (a single frame is capped at a third of a second of game time).
    void Step(double seconds) {
        // Spans of one frame or less go in as a single step of exactly that length, which is what
        // makes the 1 ms and 5 ms checks possible. A longer span is split, so 0.02 s already takes
        // the second branch.
        if (seconds <= engine::GameHarness::kFrame)
            h.GetEngine().Step(seconds);
        else
            h.Advance(seconds);
    }
    // The object is placed under the canvas and is shown from the start. A test that must set
    // fields before the first showing hides it first.
    GameObject* Make(const std::string& name) { return GameObject::Create(name, h.Canvas()); }

    // The interface sound player with its own source, whose log records every one-shot.
    engine::AudioSource* MakeSoundPlayer() {
        // The holder gets no parent, unlike the objects from Make. The source is attached before
        // the controller, so the object already carries it when the controller joins.
        GameObject* holder = GameObject::Create("UIAudioController");
        auto* source = holder->AddComponent<engine::AudioSource>();
        holder->AddComponent<UIAudioController>();
        return source;
    }
    // Keeps the clip names in request order, repeats included, and skips requests of other kinds
    // such as Play and Stop, so a test can compare the whole list.
    static std::vector<std::string> OneShots(const engine::AudioSource& source) {
        std::vector<std::string> clips;
        for (const auto& request : source.Log()) {
            if (request.kind == engine::AudioSource::Request::Kind::PlayOneShot)
                clips.push_back(request.clip);
        }
        return clips;
    }

    // GoogleTest builds a new fixture for each test, so each one gets its own harness and objects
    // do not carry over.
    engine::GameHarness h{engine::GameHarness::Options{false, false}};
};

// --- rotaion_Z_axis ---

TEST_F(EffectComponentsTest, RotationStepsFirstAfterTenMillisecondsThenEveryTwenty) {
    // The expected angles are negative because z is read back as the running sum, not wrapped into
    // 0 to 360.
    GameObject* spinner = Make("Spinner");
    auto* rotation = spinner->AddComponent<rotaion_Z_axis>();
    rotation->inRotate = -3.0f;
    struct Case {
        double step;
        float z;  // accumulated angle after the step
    };
    // Steps of 5 ms: 0.010 first turn, then 0.030, 0.050, ...
    const std::vector<Case> cases{{0.005, 0.0f},  {0.005, -3.0f}, {0.005, -3.0f}, {0.010, -3.0f},
                                  {0.005, -6.0f}, {0.020, -9.0f}, {0.020, -12.0f}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The steps build on one another: the spinner is shared by all rows, so a row cannot be
        // moved or removed without changing the angles after it.
        Step(cases[i].step);
        EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, cases[i].z) << "step " << i;
    }
}

TEST_F(EffectComponentsTest, RotationStopsWhileHiddenAndRestartsItsTimingWhenShown) {
    GameObject* spinner = Make("Spinner");
    spinner->rect().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
    // The turn is added to the angle the object already has: 10 plus one step of 2 gives 12 after
    // the first 10 ms.
    spinner->AddComponent<rotaion_Z_axis>()->inRotate = 2.0f;
    Step(0.01);
    EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, 12.0f);
    spinner->SetActive(false);
    // Half a second would hold about 25 turns at the 20 ms pace. None may happen while hidden, nor
    // be made up for on showing.
    Step(0.5);
    EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, 12.0f);
    spinner->SetActive(true);
    // A new showing begins with the short 10 ms wait again: nothing at 9 ms, 14 at 10 ms, then 16
    // after a further 20 ms.
    Step(0.009);
    EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, 12.0f);
    Step(0.001);
    EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, 14.0f);
    Step(0.02);
    EXPECT_FLOAT_EQ(spinner->rect().LocalEulerAngles().z, 16.0f);
}

TEST_F(EffectComponentsTest, RotationTurnsAboutTheObjectsOwnZAxisAfterItsTilt) {
    GameObject* spinner = Make("Spinner");
    spinner->rect().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    auto* rotation = spinner->AddComponent<rotaion_Z_axis>();
    rotation->inRotate = 90.0f;
    // Called directly, so one turn of 90 degrees is made without involving the timer.
    rotation->RotateFunction();
    // Right multiplication: the tilted object's own z axis is the turn's axis, so the object's
    // x axis (local +x) ends where its local +y was.
    const engine::Vector3 worldX = spinner->rect().Rotation() * engine::Vector3{1, 0, 0};
    // The tilt tells the two multiplication orders apart. Turning about the object's own axis
    // takes x to about (0, 0.866, 0.5), while a turn about the parent's z axis would give (0, 1,
    // 0). Without the tilt both would agree.
    const engine::Vector3 tiltedY =
        engine::Quaternion::Euler({30.0f, 0.0f, 0.0f}) * engine::Vector3{0, 1, 0};
    EXPECT_NEAR(worldX.x, tiltedY.x, 1e-4f);
    EXPECT_NEAR(worldX.y, tiltedY.y, 1e-4f);
    EXPECT_NEAR(worldX.z, tiltedY.z, 1e-4f);
}

// --- AutoDestroy, DeleteObject, DisableObject, animationTime ---

TEST_F(EffectComponentsTest, AutoDestroyEndsItsObjectAfterTheDelayByDestroyOrHide) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy" : "hide");
        GameObject* object = Make("Burst");
        // The raw pointer must not be used once the object is destroyed. The Ref turns false
        // instead, so it is the one to test for survival.
        engine::Ref<GameObject> ref(object);
        auto* autoDestroy = object->AddComponent<AutoDestroy>();
        // The component was added to a shown object, so its fields are set while hidden and the
        // next showing starts a wait that uses them.
        object->SetActive(false);
        autoDestroy->doDestroyObject = destroy;
        autoDestroy->delayToDestory = 0.3f;
        object->SetActive(true);
        // The two checks lie 10 ms on either side of the 0.3 s delay, at 0.29 s and 0.31 s.
        Step(0.29);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(object->ActiveSelf());
        Step(0.02);
        if (destroy) {
            EXPECT_FALSE(ref);
        } else {
            // In hide mode the object must still exist, and this has to be asserted before the
            // pointer is used again.
            ASSERT_TRUE(ref);
            EXPECT_FALSE(object->ActiveSelf());
        }
    }
}

TEST_F(EffectComponentsTest, AutoDestroyHiddenEarlyIsLeftAloneAndShownAgainWaitsAnew) {
    GameObject* object = Make("Burst");
    engine::Ref<GameObject> ref(object);
    object->AddComponent<AutoDestroy>();  // destroy after 0.5 s
    Step(0.4);
    object->SetActive(false);
    // The hidden second is longer than the whole delay, so a wait that kept running while hidden
    // would destroy the object here.
    Step(1.0);
    ASSERT_TRUE(ref);
    object->SetActive(true);
    // Shown time now adds up to 0.8 s, yet the object remains because the first 0.4 s no longer
    // counts. It goes 0.51 s after the second showing.
    Step(0.4);
    EXPECT_TRUE(ref);
    Step(0.11);
    EXPECT_FALSE(ref);
}

TEST_F(EffectComponentsTest, DisableObjectWaitsAnewOnEachShowing) {
    GameObject* object = Make("Flash");
    auto* disable = object->AddComponent<DisableObject>();
    disable->delayForDisable = 0.2f;
    object->SetActive(false);
    object->SetActive(true);
    Step(0.15);
    object->SetActive(false);  // ends the first wait
    object->SetActive(true);
    // Both showings together last 0.30 s, more than the 0.2 s delay, so still being shown proves
    // that the wait began again. At 0.21 s of the second showing it is hidden.
    Step(0.15);
    EXPECT_TRUE(object->ActiveSelf());
    Step(0.06);
    EXPECT_FALSE(object->ActiveSelf());
    // Having fired once does not use the component up: this showing is also ended, between 0.19 s
    // and 0.21 s.
    object->SetActive(true);
    Step(0.19);
    EXPECT_TRUE(object->ActiveSelf());
    Step(0.02);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(EffectComponentsTest, DeleteObjectActsOnceAfterItsFirstFrame) {
    GameObject* object = Make("Temp");
    engine::Ref<GameObject> ref(object);
    // Delay can be set on a shown object without hiding it first, because the wait is started by
    // the first frame and not by adding the component.
    object->AddComponent<DeleteObject>()->Delay = 0.25f;
    h.Frame();  // first frame: the wait starts here
    Step(0.2);
    EXPECT_TRUE(ref);
    Step(0.1);
    EXPECT_FALSE(ref);

    // Hidden before the wait ends: kept for good, later showings start nothing.
    GameObject* kept = Make("Kept");
    engine::Ref<GameObject> keptRef(kept);
    kept->AddComponent<DeleteObject>()->Delay = 0.25f;
    h.Frame();
    // Hiding ends the wait that the frame above began. Because the component starts its wait just
    // once, showing the object again does not bring it back, unlike AutoDestroy.
    kept->SetActive(false);
    kept->SetActive(true);
    Step(1.0);
    EXPECT_TRUE(keptRef);
}

TEST_F(EffectComponentsTest, AnimationTimeSwitchesTheAnimatorOnOnceAfterTheDelay) {
    GameObject* object = Make("Intro");
    auto* animator = object->AddComponent<engine::Animator>();
    // The animator starts switched off, so finding it on later can only come from the delay of 0.4
    // s, checked at 0.35 s and 0.45 s after the first frame.
    animator->SetEnabled(false);
    object->AddComponent<animationTime>()->DelayTime = 0.4f;
    h.Frame();
    Step(0.35);
    EXPECT_FALSE(animator->Enabled());
    Step(0.1);
    EXPECT_TRUE(animator->Enabled());
    // Acts once: switched off again, it stays off across a new showing.
    animator->SetEnabled(false);
    object->SetActive(false);
    object->SetActive(true);
    Step(1.0);
    EXPECT_FALSE(animator->Enabled());
}

// --- setCoinAnimTarget ---

TEST_F(EffectComponentsTest, CoinMovesToItsTargetAndAnimTargetWinsForGood) {
    engine::AudioSource* player = MakeSoundPlayer();
    GameObject* counter = Make("CoinCounter");
    counter->rect().SetAnchoredPosition({120.0f, 300.0f});
    GameObject* other = Make("OtherCounter");
    other->rect().SetAnchoredPosition({-80.0f, -40.0f});
    GameObject* coin = Make("Coin");
    // Hidden while it is set up, so the target and the clip are in place before the first showing,
    // which is when the coin moves.
    coin->SetActive(false);
    auto* fly = coin->AddComponent<setCoinAnimTarget>();
    fly->target = counter;
    fly->coinSound = std::make_shared<engine::AudioClip>("coin");

    // The move happens within the showing itself, before a frame has run. The sound follows half a
    // second later, so it is absent at 0.49 s and present once at 0.51 s.
    coin->SetActive(true);
    EXPECT_EQ(coin->rect().Position(), counter->rect().Position());
    EXPECT_TRUE(OneShots(*player).empty());
    Step(0.49);
    EXPECT_TRUE(OneShots(*player).empty());
    Step(0.02);
    EXPECT_EQ(OneShots(*player), std::vector<std::string>{"coin"});

    coin->SetActive(false);
    // AnimTarget takes precedence over target and is also written into it, which is why the choice
    // lasts after AnimTarget is cleared below.
    fly->AnimTarget = other;
    coin->SetActive(true);
    EXPECT_EQ(coin->rect().Position(), other->rect().Position());
    EXPECT_EQ(fly->target.Get(), other);
    fly->AnimTarget = nullptr;
    coin->SetActive(false);
    // The coin is moved away while hidden. Otherwise it would still be standing on the other
    // counter and the last check would pass without a new move.
    coin->rect().SetAnchoredPosition({0.0f, 0.0f});
    coin->SetActive(true);
    EXPECT_EQ(coin->rect().Position(), other->rect().Position());
}

TEST_F(EffectComponentsTest, CoinWithoutTargetStaysWhereItIs) {
    MakeSoundPlayer();
    GameObject* coin = Make("Coin");
    coin->rect().SetAnchoredPosition({5.0f, 6.0f});
    const engine::Vector3 before = coin->rect().Position();
    coin->AddComponent<setCoinAnimTarget>();
    EXPECT_EQ(coin->rect().Position(), before);
    // Runs past the half-second sound cue with no clip assigned, which must pass without harm.
    Step(1.0);
}

// --- sizeDelta, HandAnimaRing, EmojiManage ---

TEST_F(EffectComponentsTest, GlowFollowsItsOwnersSizeEachFrame) {
    GameObject* owner = Make("Button");
    GameObject* glow = Make("Glow");
    owner->AddComponent<sizeDelta>()->glow = glow;
    owner->rect().SetSizeDelta({240.0f, 90.0f});
    // The first size is given two frames to arrive. A later change must show after a single frame.
    h.Frame();
    h.Frame();
    EXPECT_EQ(glow->rect().SizeDelta(), (engine::Vector2{240.0f, 90.0f}));
    owner->rect().SetSizeDelta({250.0f, 95.0f});
    h.Frame();
    EXPECT_EQ(glow->rect().SizeDelta(), (engine::Vector2{250.0f, 95.0f}));
    engine::Object::Destroy(glow);
    h.Frame();  // a destroyed glow is skipped
}

TEST_F(EffectComponentsTest, AnimationEventsReachTheirHandlersByName) {
    GameObject* hand = Make("Hand");
    // The ring is a child of the hand with a 0.3 s timer of its own, so the hand's event handler
    // only has to bring it back and the ring hides itself.
    GameObject* ring = GameObject::Create("Ring", hand);
    auto* ringFlash = ring->AddComponent<DisableObject>();
    ringFlash->delayForDisable = 0.3f;
    auto* handRing = hand->AddComponent<HandAnimaRing>();
    handRing->RingObj = ring;
    GameObject* emoji = Make("Emoji");
    auto* emojiAnim = emoji->AddComponent<engine::Animator>();
    auto* emojiManage = emoji->AddComponent<EmojiManage>();
    emojiManage->anim = emojiAnim;

    // Handlers are looked up by name and come back as callables. An unknown name gives an empty
    // one, so a caller has to test it before calling.
    EXPECT_FALSE(handRing->FindHandler("Unknown"));
    Step(0.2);
    handRing->FindHandler("OnActiveCall")();  // restarts the ring's own timer
    EXPECT_TRUE(ring->ActiveSelf());
    // The ring has now been up for 0.4 s in all, beyond its 0.3 s delay, but only 0.2 s since the
    // event. It is hidden 0.31 s after the event.
    Step(0.2);
    EXPECT_TRUE(ring->ActiveSelf());
    Step(0.11);
    EXPECT_FALSE(ring->ActiveSelf());

    // The end of the emoji animation fires exactly one trigger on the assigned animator.
    emojiManage->FindHandler("emojiEndAnim")();
    EXPECT_EQ(emojiAnim->TriggerHistory(), std::vector<std::string>{"EmojiBack"});
}

// --- TextStatusUpdater ---

TEST_F(EffectComponentsTest, BalanceLabelsShowTheirKindOnly) {
    GameObject* profileHolder = Make("UserProfile");
    auto* profile = profileHolder->AddComponent<UserProfile>();
    profile->_UserProfileData = std::make_unique<UserProfileData>();
    // A coin label reads this total when it is shown, before a notice has been raised.
    profile->_UserProfileData->_TotalCoins = 750;

    struct Case {
        GameDataType kind;
        std::string shownAtOnce;
        std::string afterCoinNotice;
        std::string afterHintNotice;
    };
    // The coin label shows 750 from the record, takes 800 from the coin notice and ignores the
    // hint notice. The hint label does not read the record on showing, so its authored text stays
    // until the hint notice brings 4.
    const std::vector<Case> cases{{GameDataType::Coin, "750", "800", "800"},
                                  {GameDataType::HintPower, "authored", "authored", "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GameObject* label = Make("Label");
        label->SetActive(false);
        auto* text = label->AddComponent<engine::Text>();
        text->SetText("authored");
        auto* updater = label->AddComponent<TextStatusUpdater>();
        updater->curruntDataType = c.kind;
        updater->curruntText = text;
        label->SetActive(true);
        EXPECT_EQ(text->GetText(), c.shownAtOnce);
        // Listeners run inside Raise, so the text can be checked at once without stepping a frame.
        UserProfile::OnGameDataUpdatedEvent.Raise(GameDataType::Coin, 800);
        EXPECT_EQ(text->GetText(), c.afterCoinNotice);
        UserProfile::OnGameDataUpdatedEvent.Raise(GameDataType::HintPower, 4);
        EXPECT_EQ(text->GetText(), c.afterHintNotice);
        // Ends this label's listening before the next row. The event is static, so a label left
        // alive would go on receiving notices.
        engine::Object::Destroy(label);
    }
    EXPECT_FALSE(UserProfile::OnGameDataUpdatedEvent.HasListeners());
}

TEST_F(EffectComponentsTest, CoinLabelBeforeTheRecordKeepsItsTextAndHiddenLabelsStopListening) {
    GameObject* profileHolder = Make("UserProfile");
    profileHolder->AddComponent<UserProfile>();  // no record yet
    GameObject* label = Make("Coins");
    label->SetActive(false);
    auto* text = label->AddComponent<engine::Text>();
    text->SetText("--");
    // The data type is left at its default, which behaves as Coin in the checks below.
    label->AddComponent<TextStatusUpdater>()->curruntText = text;
    label->SetActive(true);
    EXPECT_EQ(text->GetText(), "--");
    // A notice carries its own value, so the label works without a record. A negative amount is
    // printed as it stands, with its sign.
    UserProfile::OnGameDataUpdatedEvent.Raise(GameDataType::Coin, -20);
    EXPECT_EQ(text->GetText(), "-20");

    // Hiding is enough to unsubscribe. The 99 raised afterwards reaches nobody, so the label keeps
    // -20.
    label->SetActive(false);
    EXPECT_FALSE(UserProfile::OnGameDataUpdatedEvent.HasListeners());
    UserProfile::OnGameDataUpdatedEvent.Raise(GameDataType::Coin, 99);
    EXPECT_EQ(text->GetText(), "-20");
}

// --- sounds cued by animations ---

TEST_F(EffectComponentsTest, AnimationSoundsPlayThroughTheSoundPlayerAndHonourTheSwitch) {
    engine::AudioSource* player = MakeSoundPlayer();
    GameObject* intro = Make("DuelIntro");
    // Neither component is handed the sound player. They find it on their own, and the clips of
    // both end up in the one log in the order of the cues.
    auto* introSounds = intro->AddComponent<PlayerStartanimatorSounds>();
    introSounds->Player_Stand = std::make_shared<engine::AudioClip>("stand");
    introSounds->VS = std::make_shared<engine::AudioClip>("vs");
    auto* searchSounds = intro->AddComponent<animatorSounds>();
    searchSounds->find_opponent_Ding = std::make_shared<engine::AudioClip>("ding");

    introSounds->FindHandler("onPlayer_Stand")();
    introSounds->FindHandler("onVS")();
    searchSounds->FindHandler("onFind_opponent_Ding")();
    EXPECT_EQ(OneShots(*player), (std::vector<std::string>{"stand", "vs", "ding"}));

    AudioManager::SoundStatus() = false;
    // With the switch off the cue may be called but must add no request, so the count stays at the
    // three from before.
    introSounds->onVS();
    EXPECT_EQ(OneShots(*player).size(), 3u);
}

TEST_F(EffectComponentsTest, StopCueFindsTheSearchWindowAndStopsItsSource) {
    GameObject* cue = Make("SearchAnim");
    auto* sounds = cue->AddComponent<animatorSounds>();
    // The same component is used before and after the window exists, so the window must be looked
    // up at each cue and not once at the start.
    sounds->onStopThisAudioSource();  // no search window: nothing happens

    GameObject* window = Make("opponentFindScreen");
    auto* source = window->AddComponent<engine::AudioSource>();
    window->AddComponent<opponentFindScreen>()->thisAudioSource = source;
    source->SetClip(std::make_shared<engine::AudioClip>("search"));
    // Leaves a Play request in the log, so the last entry is a Stop only if the cue really reached
    // this source.
    source->Play();
    sounds->FindHandler("onStopThisAudioSource")();
    // Taking back() of an empty vector is undefined behaviour, so an empty log has to end the test
    // here.
    ASSERT_FALSE(source->Log().empty());
    EXPECT_EQ(source->Log().back().kind, engine::AudioSource::Request::Kind::Stop);
}

// --- particleAttractorLinear_1 ---

TEST_F(EffectComponentsTest, PullIsProportionalAndUnclamped) {
    struct Case {
        float factor;
        float x;
    };
    // From 0 toward 12.
    const std::vector<Case> cases{{5.0f / 60.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 12.0f}, {1.5f, 18.0f}};
    for (const Case& c : cases) {
        std::vector<engine::Vector3> positions{{0.0f, 0.0f, 0.0f}};
        particleAttractorLinear_1::PullToward(positions, {12.0f, 24.0f, 0.0f}, c.factor);
        EXPECT_FLOAT_EQ(positions[0].x, c.x) << c.factor;
        EXPECT_FLOAT_EQ(positions[0].y, 2.0f * c.x) << c.factor;
    }
}

TEST_F(EffectComponentsTest, AttractorCoversItsOwnSystemOrTheWholeSubtree) {
    GameObject* target = Make("Target");
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "own");
        GameObject* burst = Make("Burst");
        auto* own = burst->AddComponent<engine::ParticleSystem>();
        own->SetMaxParticles(8);
        GameObject* child = GameObject::Create("Sparks", burst);
        // The child has a larger limit than its parent, 32 against 8, so a buffer sized from the
        // parent alone would be too small for the recursive case.
        child->AddComponent<engine::ParticleSystem>()->SetMaxParticles(32);
        auto* attractor = burst->AddComponent<particleAttractorLinear_1>();
        attractor->AttractRecursive = recursive;
        attractor->target = target;
        // Frames are run after the fields are set, so the mode and the target are known before the
        // systems are gathered.
        h.Frame();
        h.Frame();
        if (recursive) {
            EXPECT_EQ(attractor->psList.size(), 2u);
            // The buffer must hold the largest covered system. Only a lower bound is checked, so
            // it may be bigger.
            EXPECT_GE(attractor->m_Particles.size(), 32u);
        } else {
            EXPECT_EQ(attractor->ps.Get(), own);
            EXPECT_GE(attractor->m_Particles.size(), 8u);
        }
        // The number of live particles is not fixed by this test, so it is only required not to be
        // negative.
        EXPECT_GE(attractor->numParticlesAlive, 0);
        engine::Object::Destroy(burst);
    }
}

// --- ShowToast, NotificationHelper_WSA ---

TEST_F(EffectComponentsTest, ToastGoesToTheSystemToastForTheLongDurationWhenThereIsOne) {
    ShowToast* toast = ShowToast::Instance();
    ASSERT_NE(toast, nullptr);
    // Sent while no system toast exists. It is dropped and not queued, since the list below holds
    // only the later message.
    toast->MyShowToastMethod("no service: nothing shown");
    // Creating the recorder is enough to make it the receiver, with no separate registration.
    platform::RecordingToast system;
    toast->MyShowToastMethod("Saved");
    EXPECT_EQ(
        system.ShownToasts(),
        (std::vector<platform::RecordingToast::Shown>{{"Saved", platform::Toast::Duration::Long}}));
}

TEST_F(EffectComponentsTest, NotificationIsComposedWithEscapedTextsAndDropped) {
    // The texts contain characters that are markup in XML. They must be replaced by entities, or
    // they would break the description they are inserted into. The icon name is put behind the
    // app's asset path and the third argument becomes the launch value.
    const auto composed = NotificationHelper_WSA::ComposeNotification(
        "Coins & hints", "Come <back>", "daily", "icon.png", 90);
    EXPECT_NE(composed.description.find("<text>Coins &amp; hints</text>"), std::string::npos);
    EXPECT_NE(composed.description.find("<text>Come &lt;back&gt;</text>"), std::string::npos);
    EXPECT_NE(composed.description.find("src=\"ms-appx:///Assets/icon.png\""), std::string::npos);
    EXPECT_NE(composed.description.find("launch=\"daily\""), std::string::npos);
    EXPECT_EQ(composed.fireInMinutes, 90);
    NotificationHelper_WSA* helper = NotificationHelper_WSA::Instance();
    ASSERT_NE(helper, nullptr);
    // These calls leave nothing that can be read back here, so the test only requires that they
    // return.
    helper->SetNotification("t", "x", "d", "i", 1, "arg");
    helper->ClearAlNotifications();
    helper->RemoveAllScheduledNotifications();
}

}  // namespace
