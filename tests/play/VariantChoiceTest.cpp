/*
 * Runs the choice of difference patches on made-up picture names and checks which names come back,
 * and in what order. Level builds the settings, Screen puts the names and the wanted count on a
 * new Gameplay, Choose returns the chosen names, and Ids reduces them to the differences they
 * belong to. Names have the form prefix_id_letter, with e, m and h for the easy, medium and hard
 * variants. Draws come from the engine's shared random source, so tests that depend on them seed
 * it first and often repeat over many seeds. Tests that call the later steps directly run
 * ChooseDifferences first, because it fills the lists those steps read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"
#include "play/LevelLayers.h"

#include "VariantNames.h"

using namespace spotdiff;

namespace {

using Settings = Gameplay::ChoiceSettings;

// Both ends are included: Range(1, 4) gives 1, 2, 3, 4. A first above last gives an empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// An empty name becomes the level number as text, so Level(11) is named "11". Fields not set here
// keep their defaults, among them the level range, which the retry test expects to hold level 10
// but not level 11.
Settings Level(int levelNo, std::string name = "", int retry = 1, bool completed = false) {
    Settings settings;
    settings.levelNo = levelNo;
    settings.levelName = name.empty() ? std::to_string(levelNo) : std::move(name);
    settings.levelRetryCount = retry;
    settings.isLevelCompleted = completed;
    return settings;
}

class VariantChoiceTest : public ::testing::Test {
  protected:
    // The switch is static and makes the choice take all patches, so leaving it on would spoil the
    // tests that run afterwards.
    void TearDown() override { Constants::isCreatorCopy() = false; }

    // A fresh screen each time, like a level start.
    Gameplay& Screen(const std::vector<std::string>& names, int wanted) {
        // The pictures are 1 by 1 because the choice goes by their names alone. Their order in the
        // list is the load order that several tests rely on.
        auto* screen = engine::GameObject::Create("Gameplay")->AddComponent<Gameplay>();
        for (const std::string& name : names)
            screen->displayTextureList().push_back(std::make_shared<engine::Picture>(1, 1, name));
        screen->totalDifference() = wanted;
        return *screen;
    }

    std::vector<std::string> Choose(const std::vector<std::string>& names, int wanted,
                                    const Settings& settings) {
        Gameplay& screen = Screen(names, wanted);
        std::vector<std::string> chosen;
        // The order of the result is kept, since many tests check which patch comes first.
        for (const auto& picture : screen.ChooseDifferences(settings))
            chosen.push_back(picture->Name());
        return chosen;
    }

    // Two variants of one difference fall together in the set, so a set as large as the choice
    // proves that no difference was taken twice. The parse result is used unchecked: pass patch
    // names only.
    static std::set<std::string> Ids(const std::vector<std::string>& chosen) {
        std::set<std::string> ids;
        for (const std::string& name : chosen)
            ids.insert(LevelLayers::ParsePatchName(name)->idText);
        return ids;
    }

    // The world is built on the engine, so the engine must be declared first; it is then also
    // destroyed last.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(VariantChoiceTest, TheTableKeepsIdOrderAndTheFirstNameOfEachSlot) {
    // "1_bg" and "1_2" have two parts and make no entry. The number in front plays no part: 2_3_e
    // and 1_3_e compete for the same easy slot of difference 3, and the first loaded keeps it.
    Gameplay& screen =
        Screen({"1_bg", "1_10_e", "2_3_e", "1_3_e", "1_3_h.png", "1_abc_m", "1_4_q", "1_2"}, 1);
    screen.ChooseDifferences(Level(1));
    EXPECT_EQ(screen.easyCategoryList(), (std::vector<std::string>{"10", "3", "3"}))
        << "the id list holds a repeated id twice";
    EXPECT_EQ(screen.mediumCategoryList(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(screen.hardCategoryList(), (std::vector<std::string>{"3"}));
    // Eight names give four entries, for the ids 0, 3, 4 and 10. The id lists above keep load
    // order, while this table is sorted by number.
    const auto& table = screen.totalDifferenceCategoryList();
    ASSERT_EQ(table.size(), 4u);
    // Ascending ids; an id that is not a number counts as 0; a letter that is none of the
    // three still makes an entry, with nothing in it.
    EXPECT_EQ(table[0].differenceId, 0);
    EXPECT_EQ(table[0].mediumCategoryName, "1_abc_m");
    EXPECT_EQ(table[1].differenceId, 3);
    EXPECT_EQ(table[1].easyCategoryName, "2_3_e") << "a filled slot keeps its first name";
    EXPECT_EQ(table[1].hardCategoryName, "1_3_h.png");
    EXPECT_EQ(table[2].differenceId, 4);
    EXPECT_TRUE(table[2].easyCategoryName.empty() && table[2].mediumCategoryName.empty() &&
                table[2].hardCategoryName.empty());
    EXPECT_EQ(table[3].differenceId, 10);
}

TEST_F(VariantChoiceTest, LevelOneFollowsTheLoadOrderWhateverTheSeed) {
    struct Case {
        const char* what;
        Settings settings;
        std::vector<std::string> names;
        int wanted;
        std::vector<std::string> expected;
    };
    // A range of 0 puts even level 1 above it, which turns the order to hard first while the level
    // still goes unshuffled.
    Settings hardFirstOnLevelOne = Level(1);
    hardFirstOnLevelOne.easy_to_hard_load_level_range = 0;
    // In the second case easy 5 is taken first. Medium 5 is then passed over as the same
    // difference, and 7 and 3 follow in load order to make three.
    const std::vector<Case> cases = {
        {"easy first", Level(1), Variants({5, 2, 9, 1}, {}, {}), 3, {"1_5_e", "1_2_e", "1_9_e"}},
        {"easy, then medium of the rest",
         Level(1),
         Variants({5}, {5, 7, 3}, {}),
         3,
         {"1_5_e", "1_7_m", "1_3_m"}},
        {"hard first", hardFirstOnLevelOne, Variants({}, {}, {6, 4, 8}), 2, {"1_6_h", "1_4_h"}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            engine.Rng().Seed(seed);
            EXPECT_EQ(Choose(c.names, c.wanted, c.settings), c.expected)
                << c.what << ", seed " << seed;
        }
    }
    // Any other level is shuffled, and so is a bonus level 1: some seed must leave the load
    // order.
    Settings bonusLevelOne = Level(1);
    bonusLevelOne.gameMode = GameModes::BonusMode;
    for (const Settings& settings : {Level(2), bonusLevelOne}) {
        bool shuffled = false;
        // A shuffle can give the load order by chance, so one seed proves nothing. The loop stops
        // at the first seed that gives another order.
        for (std::uint64_t seed = 1; seed <= 20 && !shuffled; ++seed) {
            engine.Rng().Seed(seed);
            shuffled = Choose(Variants({5, 2, 9, 1}, {}, {}), 3, settings) !=
                       std::vector<std::string>{"1_5_e", "1_2_e", "1_9_e"};
        }
        EXPECT_TRUE(shuffled) << "level " << settings.levelNo;
    }
}

// Above the level range, hard comes first while the try count is within the allowance or once the
// level is completed. At or below the range, easy comes first even for a completed "H" level.
TEST_F(VariantChoiceTest, TheRetryAllowanceDecidesBetweenHardAndEasyFirst) {
    struct Case {
        Settings settings;
        GameModes mode;
        char letter;  // the variant every chosen patch has
    };
    // Level 3 is below the usual range, so hard first can come only from the range of 2 set here.
    Settings tightRange = Level(3);
    tightRange.easy_to_hard_load_level_range = 2;
    const std::vector<Case> cases = {
        {Level(11, "", 1), GameModes::RegularMode, 'h'},        // first try of an easy level
        {Level(11, "", 2), GameModes::RegularMode, 'e'},        // second try: allowance 1 used up
        {Level(11, "", 9, true), GameModes::RegularMode, 'h'},  // completed: always hard
        {Level(12, "12_H", 3), GameModes::RegularMode, 'h'},    // "H": allowance 3
        {Level(12, "12_H", 4), GameModes::RegularMode, 'e'},
        {Level(12, "12_h", 3), GameModes::NightMode, 'h'},  // "h" counts too
        {Level(10, "", 1), GameModes::RegularMode, 'e'},    // at the range: easy first
        {Level(10, "10_H", 1, true), GameModes::RegularMode, 'e'},
        {tightRange, GameModes::SpeedMode, 'h'},  // the range comes from the settings
    };
    for (const Case& c : cases) {
        Settings settings = c.settings;
        settings.gameMode = c.mode;
        // Three differences are wanted and each has an easy and a hard variant, so whichever kind
        // comes first fills the whole choice. The last letter of the names therefore tells which
        // rule was used.
        const auto chosen = Choose(Variants({1, 2, 3}, {}, {1, 2, 3}), 3, settings);
        ASSERT_EQ(chosen.size(), 3u) << settings.levelName << " try " << settings.levelRetryCount;
        for (const std::string& name : chosen)
            EXPECT_EQ(name.back(), c.letter)
                << settings.levelName << " try " << settings.levelRetryCount;
        EXPECT_EQ(Ids(chosen).size(), 3u);
    }
}

TEST_F(VariantChoiceTest, HardFirstDrawsDistinctDifferencesAfterTheHardOnes) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        engine.Rng().Seed(seed);
        // The four hard patches leave three to find. The other variants of 1 to 4 drop out, so the
        // pool holds the easy and medium ones of 5 to 8: eight entries for four differences, where
        // a second variant of a drawn difference is rejected.
        const auto chosen = Choose(Variants(Range(1, 8), Range(1, 8), Range(1, 4)), 7, Level(20));
        ASSERT_EQ(chosen.size(), 7u) << "seed " << seed;
        // The hard patches may come in any order among themselves, but they must fill the first
        // four places.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(chosen[static_cast<std::size_t>(i)].back(), 'h') << "seed " << seed;
        const std::set<std::string> ids = Ids(chosen);
        EXPECT_EQ(ids.size(), 7u) << "at most one variant of each difference, seed " << seed;
        for (int id = 1; id <= 4; ++id)
            EXPECT_TRUE(ids.count(std::to_string(id))) << "seed " << seed;
    }
}

TEST_F(VariantChoiceTest, TheTwentySecondRejectionEndsTheDraws) {
    // Only differences 5 and 6 remain to be drawn for the three still needed.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        engine.Rng().Seed(seed);
        // After the hard 1 to 4, the pool is the easy and medium variants of 5 and 6. Once both
        // differences are in, each further draw is rejected, so without a limit the loop could
        // never end. The result is 6 patches for 7 wanted.
        const auto chosen = Choose(Variants(Range(1, 6), Range(1, 6), Range(1, 4)), 7, Level(20));
        EXPECT_EQ(chosen.size(), 6u) << "seed " << seed;
        EXPECT_EQ(Ids(chosen), (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
    }
}

TEST_F(VariantChoiceTest, TheTwentySecondRejectionIsTheLastDraw) {
    // Hard 1 and 2 take their other variants along, leaving a pool of the single entry 5_m for
    // the two still needed: one pick, then every draw repeats it and is rejected. With a pool
    // of one each draw is exactly one call on the shared source, so the source's position
    // after the choice counts the draws: 1 pick + 22 rejections.
    Settings levelOneHardFirst = Level(1);  // level 1: no shuffle draws
    // The range of 0 is needed to get hard first on level 1, where the absence of a shuffle keeps
    // the count of random calls exact.
    levelOneHardFirst.easy_to_hard_load_level_range = 0;
    constexpr int kDraws = 23;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        engine.Rng().Seed(seed);
        // Hard 1 and 2 rule out 1_e and 2_m, and 5_m is picked once. The fourth place stays empty
        // when the draws give up.
        EXPECT_EQ(Choose(Variants({1}, {2, 5}, {1, 2}), 4, levelOneHardFirst),
                  (std::vector<std::string>{"1_1_h", "1_2_h", "1_5_m"}));
        // The next value of the source works as a mark of its position: a source with the same
        // seed gives the same value only after the same number of calls.
        const int next = engine.Rng().Range(0, 1 << 30);
        // 22, 23 and 24 calls are tried, and just 23 may match. The neighbours show that a limit
        // off by one would be noticed.
        for (int draws = kDraws - 1; draws <= kDraws + 1; ++draws) {
            engine::Random reference(seed);
            for (int i = 0; i < draws; ++i)
                reference.Range(0, 1);
            EXPECT_EQ(reference.Range(0, 1 << 30) == next, draws == kDraws)
                << draws << " draws, seed " << seed;
        }
    }
}

TEST_F(VariantChoiceTest, RejectionsAreSubstringTestsOnTheWholeChoice) {
    // Pool 1_m, 11_e: once 11_e is in, "1_e" is found inside it and 1_m is rejected.
    bool sawLongIdFirst = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine.Rng().Seed(seed);
        Gameplay& screen = Screen(Variants({11}, {1}, {}), 2);
        // This call also builds the table that turns an id and a letter back into a name. The id
        // lists are replaced only afterwards, since the call would fill them again.
        screen.ChooseDifferences(Level(20));  // fills the lists
        screen.hardCategoryList().clear();
        screen.mediumCategoryList() = {"1"};
        screen.easyCategoryList() = {"11"};
        const std::string choice = screen.FinalDifferenceListWithHardCategory(Level(20));
        // rfind from position 0 is a test for the beginning of the text. With 11_e first, the
        // search for "1_e" finds it inside "11_e", and 1_m is lost. With 1_m first, nothing of
        // difference 11 is found in it, and both get in.
        if (choice.rfind("11_e", 0) == 0) {
            sawLongIdFirst = true;
            EXPECT_EQ(choice, "11_e") << "seed " << seed;
        } else {
            EXPECT_EQ(choice, "1_m,11_e") << "seed " << seed;
        }
    }
    // Makes sure the seeds reached the order in which the rejection happens; the other order alone
    // would not show it.
    EXPECT_TRUE(sawLongIdFirst);
}

TEST_F(VariantChoiceTest, ContentChecksCountVariantsAndShortContentNeverReadsPastItsLists) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int wanted;
        Settings settings;
        std::size_t expected;
    };
    // The check before the choice counts variants and not differences. Three variants for 4 wanted
    // give nothing at all, while 12 variants pass for 7 and then yield 4, one per difference. In
    // the empty pool case hard 1 to 4 rule out 1_e and 2_m, so there is nothing to draw for the
    // fifth place.
    const std::vector<Case> cases = {
        {"too few variants", Variants({1, 2}, {3}, {}), 4, Level(1), 0},
        {"12 variants of 4 differences pass for 7, easy first",
         Variants(Range(1, 4), Range(1, 4), Range(1, 4)), 7, Level(1), 4},
        {"the same, hard first", Variants(Range(1, 4), Range(1, 4), Range(1, 4)), 7, Level(30), 4},
        {"hard first with an empty pool", Variants({1}, {2}, {1, 2, 3, 4}), 5, Level(30), 4},
        {"nothing wanted", Variants({1}, {}, {}), 0, Level(1), 0},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            engine.Rng().Seed(seed);
            const auto chosen = Choose(c.names, c.wanted, c.settings);
            EXPECT_EQ(chosen.size(), c.expected) << c.what;
            // A short choice must not be filled up with a second variant of a difference already
            // in it.
            EXPECT_EQ(Ids(chosen).size(), chosen.size()) << c.what;
        }
    }
}

TEST_F(VariantChoiceTest, BonusLevelsReplayTheStoredFindsFirst) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine.Rng().Seed(seed);
        Settings settings = Level(3);
        settings.gameMode = GameModes::BonusMode;
        // Stored names are matched by id and letter. The number in front and the ending are
        // ignored, so "2_5_h.png" brings back 1_5_h on this screen.
        settings.differencesDone = "2_5_h.png,2_1_e";
        // Two of the five places go to the stored finds. The other three come from the differences
        // 2, 3, 4 and 6, which have enough easy variants to need no hard one.
        const auto chosen = Choose(Variants(Range(1, 6), {}, Range(1, 6)), 5, settings);
        ASSERT_EQ(chosen.size(), 5u);
        EXPECT_EQ(chosen[0], "1_5_h");
        EXPECT_EQ(chosen[1], "1_1_e");
        EXPECT_EQ(Ids(chosen).size(), 5u) << "ids 5 and 1 are not drawn again, seed " << seed;
        for (std::size_t i = 2; i < chosen.size(); ++i)
            EXPECT_EQ(chosen[i].back(), 'e') << "at the level range the rest is easy first";
    }
    // Above the range the rest comes hard first; without stored names the ordinary rules run.
    Settings above = Level(30);
    above.gameMode = GameModes::BonusMode;
    above.differencesDone = "2_5_h.png";
    // One stored find leaves two places, and five other differences still have a hard variant, so
    // both must end in h.
    const auto chosen = Choose(Variants(Range(1, 6), {}, Range(1, 6)), 3, above);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], "1_5_h");
    EXPECT_EQ(chosen[1].back(), 'h');
    EXPECT_EQ(chosen[2].back(), 'h');

    Settings plain = Level(1);
    plain.gameMode = GameModes::BonusMode;
    // "none" is not a patch name, so nothing is replayed and both places are filled by the
    // ordinary rules.
    plain.differencesDone = "none";
    EXPECT_EQ(Choose(Variants(Range(1, 6), {}, Range(1, 6)), 2, plain).size(), 2u);
    // Stored names that are not patch names are skipped and take no place; the rest still
    // fills up.
    plain.differencesDone = "x_y,,2_4_m";
    // Only 2_4_m can be replayed, so it comes first although two unusable entries stand before it,
    // and three more patches make up the four.
    const auto skipped = Choose(Variants(Range(1, 6), Range(1, 6), {}), 4, plain);
    ASSERT_EQ(skipped.size(), 4u);
    EXPECT_EQ(skipped[0], "1_4_m");
}

// The malformed entry stands between two good ones. The good one after it must still be replayed,
// and the bad one must not use up a place of the five.
TEST_F(VariantChoiceTest, AMalformedStoredFindCostsTheLevelNoDifference) {
    const std::vector<const char*> malformed = {
        "",         // an empty entry
        "x_y",      // two parts
        "2_4",      // no variant
        "2__h",     // no id
        "2_x_h",    // an id that is not a number
        "2_4_q",    // not a variant letter
        "2_4_.png"  // nothing left of the variant
    };
    for (const char* bad : malformed) {
        // Level 3 takes the rest easy first and level 30 hard first, so both ways of filling up
        // are tried after a malformed entry.
        for (const int levelNo : {3, 30}) {
            SCOPED_TRACE(std::string("\"") + bad + "\" on level " + std::to_string(levelNo));
            engine.Rng().Seed(7);
            Settings settings = Level(levelNo);
            settings.gameMode = GameModes::BonusMode;
            settings.differencesDone = std::string("2_5_h.png,") + bad + ",2_1_e";
            const auto chosen = Choose(Variants(Range(1, 6), {}, Range(1, 6)), 5, settings);
            ASSERT_EQ(chosen.size(), 5u) << ::testing::PrintToString(chosen);
            EXPECT_EQ(chosen[0], "1_5_h");
            EXPECT_EQ(chosen[1], "1_1_e");
            EXPECT_EQ(Ids(chosen).size(), 5u) << "one variant per difference";
        }
    }
}

TEST_F(VariantChoiceTest, ChoiceTextsBecomePicturesEntryByEntry) {
    Gameplay& screen = Screen({"1_bg", "1_3_e", "1_3_h.png", "1_5_m"}, 1);
    // Fills the table in which PicturesForChoice looks up the names. The choice it returns is not
    // needed.
    screen.ChooseDifferences(Level(1));
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // An entry such as "3_h" leads to the full name in the hard slot of difference 3, here
    // "1_3_h.png". Entries without a match are left out and the rest keep their order. A repeated
    // entry gives its picture twice, because repeats are kept out earlier, while the choice is
    // made.
    const std::vector<Case> cases = {
        {"3_h,5_m,3_e", {"1_3_h.png", "1_5_m", "1_3_e"}},
        {"x_e,5_m", {"1_5_m"}},  // an id that is not a number is skipped
        {"", {}},
        {"3_q,5_h,9_e,5", {}},  // unknown letter, missing variant, unknown id, no letter
        {"5_m,5_m", {"1_5_m", "1_5_m"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const auto& picture : screen.PicturesForChoice(c.text))
            names.push_back(picture->Name());
        EXPECT_EQ(names, c.expected) << '"' << c.text << '"';
    }
}

TEST_F(VariantChoiceTest, CreatorCopiesTakeEveryPatchInLoadOrder) {
    Constants::isCreatorCopy() = true;
    // The wanted count of 1 and the hard-first rule of level 30 have no effect here. The two
    // background names are left out, but "x" is kept although it is no patch name.
    EXPECT_EQ(Choose({"1_3_h", "bg", "x", "1_1_e", "level_bg"}, 1, Level(30)),
              (std::vector<std::string>{"1_3_h", "x", "1_1_e"}));
}

}  // namespace
