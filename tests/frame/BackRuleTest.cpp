#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/windows/BackHandler.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameHarness;
using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::BackHandler;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;
using Notice = GameHarness::ScreenNotice;

namespace {

// A window's back method that records how it is asked and answers through `answer`. The
// counts live outside, so they outlast a window the rule destroys.
class RecordingBack : public engine::Behaviour, public BackHandler {
  public:
    struct Log {
        int asked = 0;
        // How deep the calls into the method nest; more than one is re-entrance.
        int depth = 0;
        int deepest = 0;
    };

    std::string windowName = "Asker";
    std::function<bool(RecordingBack&)> answer;
    Log* log = nullptr;

    std::string_view BackWindowName() const override { return windowName; }
    bool OnBackButtonPressed() override {
        ++log->asked;
        log->deepest = std::max(log->deepest, ++log->depth);
        const bool close = answer ? answer(*this) : true;
        --log->depth;
        return close;
    }
};

// A harness with the helpers the cases share; one per case, as the stack is a single
// instance per run.
struct Scene {
    StackManager& Stack() { return h.Stack(); }
    RecordingBack* Record(GameObject* window, std::function<bool(RecordingBack&)> answer = {}) {
        auto* back = window->AddComponent<RecordingBack>();
        back->answer = std::move(answer);
        back->log = &log;
        return back;
    }
    // A loaded window `name` carrying the recording back method.
    RecordingBack* OpenAsker(const std::string& name,
                             std::function<bool(RecordingBack&)> answer = {}) {
        h.WriteWindow(name);
        GameObject* window = Stack().SpawnUIScreen(name, false, 0, true);
        return window == nullptr ? nullptr : Record(window, std::move(answer));
    }

    GameHarness h;
    RecordingBack::Log log;
};

bool Refuse(RecordingBack&) {
    return false;
}

// How the rule is reached.
enum class Entry { Key, Code, CodeWithGateClosed };

struct ChainCase {
    const char* label;
    Entry entry;
    std::function<void(Scene&)> arrange;
    int asked;  // times the top window's back method was asked
    std::vector<std::string> stackAfter;
    bool inputBlocked;  // input is blocked afterwards
};

TEST(BackRuleChain, EachStepDecidesBeforeTheNext) {
    const std::vector<ChainCase> cases = {
        {"a closed gate asks nothing and closes nothing",
         Entry::CodeWithGateClosed,
         [](Scene& s) { s.OpenAsker("Asker", Refuse); },
         0,
         {"MainMenu", "Asker"},
         true},
        {"the home screen's case comes before any back method",
         Entry::Key,
         [](Scene& s) { s.Record(s.Stack().PeekScreen(), Refuse)->windowName = "MainMenu"; },
         0,
         {"MainMenu", "QuitGamePopup"},
         false},
        {"the consent window's case comes before its back method",
         Entry::Key,
         [](Scene& s) {
             RecordingBack* back = s.OpenAsker("GDPRPopup");
             back->windowName = "GDPRPopup";
         },
         0,
         {"MainMenu", "GDPRPopup"},
         false},
        {"a full screen closes as one and is never asked",
         Entry::Code,
         [](Scene& s) {
             GameObject* screen = s.h.PlaceWindow("Asker", true);
             s.Stack().SpawnUIScreen("Asker", false, 0, true);
             s.Record(screen, Refuse);
         },
         0,
         {"MainMenu"},
         true},
        {"the window's veto keeps it",
         Entry::Key,
         [](Scene& s) { s.OpenAsker("Asker", Refuse); },
         1,
         {"MainMenu", "Asker"},
         true},
        {"the window's consent lets the close run",
         Entry::Key,
         [](Scene& s) { s.OpenAsker("Asker"); },
         1,
         {"MainMenu"},
         true},
        {"a back method answers only for its own window name",
         Entry::Code,
         [](Scene& s) { s.OpenAsker("Renamed", Refuse); },
         0,
         {"MainMenu"},
         true},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scene s;
        c.arrange(s);

        switch (c.entry) {
            case Entry::Key:
                s.h.PressBack();
                break;
            case Entry::Code:
                s.Stack().OnBackButtonPressed(true);
                break;
            case Entry::CodeWithGateClosed:
                InputController::DisableInputForDelay(3.0f);
                s.Stack().OnBackButtonPressed(false);
                break;
        }

        EXPECT_EQ(s.h.StackNames(), c.stackAfter);
        EXPECT_EQ(!InputController::canInput(), c.inputBlocked);
        EXPECT_EQ(s.log.asked, c.asked);
    }
}

// A back method that closes its window from inside the rule, as the rescue windows do: the
// close waits for the run to end, then asks the window again, which now lets it go.
TEST(BackRuleQueue, AWindowClosingItselfFromItsBackMethodClosesOnceTheRunEnds) {
    Scene s;
    std::vector<std::string> topWhenAsked;
    bool closing = false;
    s.OpenAsker("Asker", [&](RecordingBack&) {
        if (closing)
            return true;
        closing = true;
        s.Stack().OnBackButtonPressed(true);
        topWhenAsked.push_back(s.Stack().PeekScreenName());
        return false;
    });
    s.h.ClearNotices();

    s.Stack().OnBackButtonPressed(true);

    EXPECT_EQ(topWhenAsked, std::vector<std::string>{"Asker"}) << "the close did not run inside";
    EXPECT_EQ(s.log.asked, 2);
    EXPECT_EQ(s.log.deepest, 1) << "the back method was entered again from inside itself";
    EXPECT_EQ(s.h.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(s.h.Notices(), (std::vector<Notice>{{false, "Asker"}}));
}

// Closes asked for inside the rule run one after another in the order asked; one that a
// queued close asks for joins the end of the queue.
TEST(BackRuleQueue, QueuedClosesRunInTheOrderAskedNeverNested) {
    Scene s;
    s.h.WriteWindow("Below");
    s.Stack().SpawnUIScreen("Below", false, 0, true);
    s.h.WriteWindow("Middle");
    GameObject* middle = s.Stack().SpawnUIScreen("Middle", false, 0, true);
    RecordingBack::Log middleLog;
    RecordingBack* middleBack = s.Record(middle, [&](RecordingBack&) {
        // Asked by the second queued close: asks one more, which runs last.
        s.Stack().DeSpawnUIScreen(0);
        return true;
    });
    middleBack->windowName = "Middle";
    middleBack->log = &middleLog;
    s.OpenAsker("Asker", [&](RecordingBack&) {
        s.Stack().DeSpawnUIScreen(0);         // closes "Asker"
        s.Stack().OnBackButtonPressed(true);  // then asks "Middle", which closes
        return false;
    });
    s.h.ClearNotices();

    s.Stack().OnBackButtonPressed(true);

    EXPECT_EQ(s.log.asked, 1);
    EXPECT_EQ(middleLog.asked, 1);
    EXPECT_EQ(middleLog.deepest, 1);
    EXPECT_EQ(s.h.Notices(),
              (std::vector<Notice>{{false, "Asker"}, {false, "Middle"}, {false, "Below"}}));
    EXPECT_EQ(s.h.StackNames(), std::vector<std::string>{"MainMenu"});
}

// Replacing the top window from inside the rule is one queued step: it closes and opens once
// the run has ended, and the caller gets no window back.
TEST(BackRuleQueue, AReplacementAskedInsideTheRuleRunsAfterIt) {
    Scene s;
    GameObject* replacement = reinterpret_cast<GameObject*>(1);
    s.OpenAsker("Asker", [&](RecordingBack&) {
        replacement = s.Stack().DespawnLastScreenAndSpawningNewScreen("TestSmallPopup", 0.5f);
        return false;
    });
    s.h.ClearNotices();

    s.Stack().OnBackButtonPressed(true);

    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(s.h.StackNames(), (std::vector<std::string>{"MainMenu", "TestSmallPopup"}));
    EXPECT_EQ(s.h.Notices(), (std::vector<Notice>{{false, "Asker"}, {true, "TestSmallPopup"}}));
}

}  // namespace
