/*
 * Pins down which popups may open when a player arrives and whether the player is kept for them.
 * The first test covers the frequency-list matcher. The second is table-driven: each row takes the
 * quiet baseline, changes a few facts or flags, then compares StayForPopups and Chain with the
 * row's expected answers. Both calls get the same facts and flags, because the decision to stay
 * and the list of popups must agree. Some rows expect a stay with an empty chain, so staying does
 * not imply a popup from the chain.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "home/ArrivalRules.h"

using namespace spotdiff;

namespace {

// A number matches only when one whole comma-separated piece equals its decimal text. In "2,5" the
// pieces are 2 and 5, so neither 25 nor 52 matches.
TEST(ArrivalRules, AFrequencyListMatchesWholePiecesOnly) {
    struct Case {
        const char* list;
        int number;
        bool contains;
    };
    // The odd rows fix the edges of the matcher. Empty pieces are skipped over, so "2,,5" and
    // ",5," still contain 5. Pieces are neither trimmed nor normalised, so " 5" does not match 5
    // and "07" does not match 7. An empty list or "abc" must not be read as 0.
    const std::vector<Case> cases = {
        {"2,5", 5, true},   {"2,5", 25, false}, {"2,5", 2, true},   {"25", 5, false},
        {"2,5", 52, false}, {"5,10", 10, true}, {"5,10", 1, false}, {"", 0, false},
        {"2, 5", 5, false}, {",5,", 5, true},   {"-1,3", -1, true}, {"abc", 0, false},
        {"2,,5", 5, true},  {"07", 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrivalRules::ListContains(c.list, c.number), c.contains)
            << '"' << c.list << "\" against " << c.number;
}

// A player whom no rule keeps: level 2, session 2, nothing due.
ArrivalFacts Quiet() {
    // Session 2 is in neither "3,8" nor "5,10", so both session-driven prompts are silent. Facts
    // left unset keep the defaults of ArrivalFacts, and the rows rely on them: "login due" changes
    // only the session, so socialAvailable must start true and loggedIn false. Changing a default
    // can therefore shift many rows at once.
    ArrivalFacts facts;
    facts.level = 2;
    facts.session = 2;
    facts.rateFrequency = "3,8";
    facts.loginFrequency = "5,10";
    return facts;
}

// Most rules get one row where they hold, then rows that each break a single condition, so a
// failure points to the condition at fault.
TEST(ArrivalRules, EachRuleKeepsThePlayerExactlyWhileItHolds) {
    // Here stays is the expected StayForPopups result and chain the expected popups. Members a row
    // omits from its chain are checked too, so a row also fails when an extra popup opens.
    struct Case {
        const char* name;
        std::function<void(ArrivalFacts&, ArrivalFlags&)> change;
        bool stays;
        ArrivalChain chain;
    };
    const std::vector<Case> cases = {
        {"nothing due", [](ArrivalFacts&, ArrivalFlags&) {}, false, {}},
        // The event invitation.
        {"event due",
         [](ArrivalFacts& f, ArrivalFlags&) {
             // Session 7 is past the start session of 5 but not in "5,10", which leaves the event
             // as the only popup due.
             f.specialEvent = true, f.level = 26, f.session = 7, f.eventStartSession = 5;
         },
         true,
         {.event = true}},
        {"event at the unlock level",
         [](ArrivalFacts& f, ArrivalFlags&) {
             // Level 25 is the last one refused and 26 the first accepted, so the level comparison
             // is strict.
             f.specialEvent = true, f.level = 25, f.session = 7, f.eventStartSession = 5;
         },
         false,
         {}},
        {"event switched off",
         [](ArrivalFacts& f, ArrivalFlags&) {
             f.level = 26, f.session = 7, f.eventStartSession = 5;
         },
         false,
         {}},
        {"event answered",
         [](ArrivalFacts& f, ArrivalFlags&) {
             f.specialEvent = true, f.level = 26, f.session = 7, f.eventStartSession = 5;
             f.eventAnswered = true;
         },
         false,
         {}},
        {"event already opened this run",
         [](ArrivalFacts& f, ArrivalFlags& g) {
             // A false flag means the popup has already opened in this run. Flags start true,
             // since the "due" rows pass without touching them.
             f.specialEvent = true, f.level = 26, f.session = 7, f.eventStartSession = 5;
             g.event = false;
         },
         false,
         {}},
        {"event at session 1 (the chain needs 2; the pre-check asks the same)",
         [](ArrivalFacts& f, ArrivalFlags&) {
             // A start session of -1 is already behind session 1, which leaves the minimum of two
             // sessions as the reason for refusal.
             f.specialEvent = true, f.level = 26, f.session = 1, f.eventStartSession = -1;
         },
         false,
         {}},
        // The social-login invitation.
        {"login due",
         [](ArrivalFacts& f, ArrivalFlags&) { f.session = 5; },
         true,
         {.socialLogin = true}},
        {"login due at session 1",
         [](ArrivalFacts& f, ArrivalFlags&) { f.session = 1, f.loginFrequency = "1"; },
         true,
         {.socialLogin = true}},
        {"login when logged in",
         [](ArrivalFacts& f, ArrivalFlags&) { f.session = 5, f.loggedIn = true; },
         false,
         {}},
        {"login unavailable",
         [](ArrivalFacts& f, ArrivalFlags&) { f.session = 5, f.socialAvailable = false; },
         false,
         {}},
        {"login already opened this run",
         [](ArrivalFacts& f, ArrivalFlags& g) { f.session = 5, g.socialLogin = false; },
         false,
         {}},
        {"login and event both scheduled",
         [](ArrivalFacts& f, ArrivalFlags&) {
             // Session 5 is in "5,10" and also past the start session of 3, so both popups are
             // due. Neither pushes the other out, unlike the brightness notice, which gives way to
             // the login.
             f.specialEvent = true, f.level = 26, f.session = 5, f.eventStartSession = 3;
         },
         true,
         {.event = true, .socialLogin = true}},
        // The low-brightness notice.
        {"brightness 59",
         [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 59; },
         true,
         {.brightness = true}},
        {"brightness 60", [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 60; }, false, {}},
        {"brightness at session 1",
         [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 10, f.session = 1; },
         false,
         {}},
        {"brightness shown once before",
         [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 10, f.brightnessNotices = 1; },
         true,
         {.brightness = true}},
        {"brightness shown twice before",
         [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 10, f.brightnessNotices = 2; },
         false,
         {}},
        {"brightness already opened this run",
         [](ArrivalFacts& f, ArrivalFlags& g) { f.brightness = 10, g.brightness = false; },
         false,
         {}},
        {"brightness yields to the login",
         [](ArrivalFacts& f, ArrivalFlags&) { f.brightness = 10, f.session = 5; },
         true,
         {.socialLogin = true}},
        // The daily reward.
        {"daily reward waiting",
         [](ArrivalFacts& f, ArrivalFlags&) { f.dailyRewardAvailable = true; },
         true,
         {.dailyReward = true}},
        {"daily reward at session 1",
         [](ArrivalFacts& f, ArrivalFlags&) { f.dailyRewardAvailable = true, f.session = 1; },
         false,
         {}},
        {"daily reward already opened this run",
         [](ArrivalFacts& f, ArrivalFlags& g) {
             // Clearing the flag is enough to release the player, even though the reward is still
             // available.
             f.dailyRewardAvailable = true, g.dailyReward = false;
         },
         false,
         {}},
        {"daily reward behind the brightness notice",
         [](ArrivalFacts& f, ArrivalFlags&) { f.dailyRewardAvailable = true, f.brightness = 10; },
         true,
         {.brightness = true}},
        {"daily reward once the brightness notice has opened",
         [](ArrivalFacts& f, ArrivalFlags& g) {
             // Brightness 10 would normally put its notice ahead of the reward. With that flag
             // cleared the notice no longer blocks, so the reward takes its turn.
             f.dailyRewardAvailable = true, f.brightness = 10, g.brightness = false;
         },
         true,
         {.dailyReward = true}},
        // The rules that only keep the player.
        {"rate prompt by session", [](ArrivalFacts& f, ArrivalFlags&) { f.session = 3; }, true, {}},
        {"rate prompt by session, already rated",
         [](ArrivalFacts& f, ArrivalFlags&) { f.session = 3, f.rateDone = true; },
         false,
         {}},
        {"rate prompt by daily gifts",
         [](ArrivalFacts& f, ArrivalFlags&) { f.dailyGiftsCollected = 3; },
         true,
         {}},
        {"rate prompt by daily gifts, one short",
         [](ArrivalFacts& f, ArrivalFlags&) { f.dailyGiftsCollected = 2; },
         false,
         {}},
        {"rate prompt by daily gifts, already asked",
         [](ArrivalFacts& f, ArrivalFlags&) {
             // Three collected gifts keep the player and two do not. Once dailyGiftRateAsked is
             // set, the same three gifts no longer count.
             f.dailyGiftsCollected = 3, f.dailyGiftRateAsked = true;
         },
         false,
         {}},
        {"every level unlocked", [](ArrivalFacts& f, ArrivalFlags&) { f.level = 5001; }, true, {}},
        {"the last level unlocked",
         [](ArrivalFacts& f, ArrivalFlags&) { f.level = 5000; },
         false,
         {}},
    };
    for (const Case& c : cases) {
        // Fresh facts and flags for each row keep one row's changes from leaking into the next.
        ArrivalFacts facts = Quiet();
        ArrivalFlags flags;
        c.change(facts, flags);
        EXPECT_EQ(ArrivalRules::StayForPopups(facts, flags), c.stays) << c.name;
        const ArrivalChain chain = ArrivalRules::Chain(facts, flags);
        EXPECT_EQ(chain.event, c.chain.event) << c.name;
        EXPECT_EQ(chain.socialLogin, c.chain.socialLogin) << c.name;
        EXPECT_EQ(chain.brightness, c.chain.brightness) << c.name;
        EXPECT_EQ(chain.dailyReward, c.chain.dailyReward) << c.name;
        // This ties the two functions together whatever the table says: a new row that expects a
        // popup but no stay would match above and still fail here.
        if (chain.Any()) {
            EXPECT_TRUE(ArrivalRules::StayForPopups(facts, flags))
                << c.name << ": a popup the chain opens keeps the player for it";
        }
    }
}

}  // namespace
