/*
 * Checks how remote settings move between table rows, controller fields and the settings store,
 * with a scripted service answering the fetch. Small helpers make a test value for a row, put it
 * in the store or the field and read it back, so that tests can loop over all keys. The two table
 * tests run without the fixture and compare rows with the order lists; the others launch a
 * controller and step frames to reach each restore or apply moment. The settings store belongs to
 * the fixture's engine and outlives a controller, so a relaunch can see what the run before it
 * saved.
 */
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsAttemptCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "profile/RemoteConfig.h"
#include "support/AdsAttemptCounterReset.h"
#include "support/RecordingRemoteSettings.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

// The value a field holds now, in the table's value type.
RemoteValue Read(const RemoteFieldRef& ref) {
    // Returns a copy, so the result does not follow later changes of the field.
    return std::visit([](auto* field) { return RemoteValue(*field); }, ref.value);
}

// A value of the row's type that differs from its built-in one (and parses, for a list).
RemoteValue Other(const RemoteFieldRef& ref, const RemoteKey& row) {
    // The result depends only on the row and on the kind of field, not on what the field holds
    // now. Tests rely on this to compute the same value again later as their expectation, even
    // against another controller. A built-in 60 gives 67 and 0.93 gives 2.43, while list texts mix
    // signs and spaces to exercise the parsers.
    return std::visit(
        [&](auto* field) -> RemoteValue {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, int32_t>)
                return std::get<int32_t>(row.builtIn) + 7;
            else if constexpr (std::is_same_v<T, float>)
                return std::get<float>(row.builtIn) + 1.5f;
            else if constexpr (std::is_same_v<T, bool>)
                return !std::get<bool>(row.builtIn);
            else if (ref.floatList)
                return std::string("1.5, -2.25");
            else if (ref.intList)
                return std::string("9,-8, 7");
            else
                return std::string("a text of " + row.key);
        },
        ref.value);
}

// Writes a copy straight into the store, as an earlier run would have left it. Callers skip rows
// whose copy name is empty, and an engine must be current. Booleans are kept as the integers 1 and
// 0, the form in which Stored reads them.
void Store(const RemoteKey& row, const RemoteValue& value) {
    engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int32_t>)
                settings.SetInt(row.storedCopy, held);
            else if constexpr (std::is_same_v<T, float>)
                settings.SetFloat(row.storedCopy, held);
            else if constexpr (std::is_same_v<T, bool>)
                settings.SetInt(row.storedCopy, held ? 1 : 0);
            else
                settings.SetString(row.storedCopy, held);
        },
        value);
}

// The stored copy read back under the type of `like`; nullopt when nothing is stored.
std::optional<RemoteValue> Stored(const RemoteKey& row, const RemoteValue& like) {
    const engine::SettingsStore& settings = engine::Engine::Current()->Settings();
    // Separates a copy that was not written from one that was, which the getters' fallback values
    // alone could not do.
    if (!settings.HasKey(row.storedCopy))
        return std::nullopt;
    // The value passed in serves only to choose the getter; its content is ignored. The integer,
    // float and text fallbacks are unlikely values, so a getter that has to fall back shows up as
    // a mismatch in the caller.
    return std::visit(
        [&](const auto& held) -> RemoteValue {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int32_t>)
                return settings.GetInt(row.storedCopy, -999);
            else if constexpr (std::is_same_v<T, float>)
                return settings.GetFloat(row.storedCopy, -999.0f);
            else if constexpr (std::is_same_v<T, bool>)
                return settings.GetInt(row.storedCopy, -999) != 0;
            else
                return settings.GetString(row.storedCopy, "<other type>");
        },
        like);
}

// Writes a value into the field, and its parse into a list field.
void Write(const RemoteFieldRef& ref, const RemoteValue& value) {
    // The value must have the field's own type, otherwise std::get throws. The companion list is
    // refreshed along with the text, because a fetch may keep this text and the list is then still
    // compared with it.
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            *field = std::get<T>(value);
            if constexpr (std::is_same_v<T, std::string>) {
                if (ref.intList)
                    *ref.intList = RemoteConfig::ParseIntList(*field).value_or(std::vector<int>{});
                if (ref.floatList)
                    *ref.floatList =
                        RemoteConfig::ParseFloatList(*field).value_or(std::vector<float>{});
            }
        },
        ref.value);
}

// The field's companion list matches the parse of its text.
void ExpectListFollowsText(const RemoteKey& row, const RemoteFieldRef& ref) {
    // Yields a pointer to the stored pointer, hence the double dereference below. It is null for
    // fields that are not text, which have no list to compare.
    const auto* text = std::get_if<std::string*>(&ref.value);
    if (!text)
        return;
    // For rows with this flag an empty text leaves the list as it was, so the list cannot be
    // predicted from the text.
    if (row.emptyTextKeepsList && (*text)->empty())
        return;
    // Text that does not parse is replaced by a list holding 99, so that an empty or stale list
    // fails here. Falling back to an empty list, as Write does, would let a broken text pass.
    if (ref.intList) {
        EXPECT_EQ(*ref.intList, RemoteConfig::ParseIntList(**text).value_or(std::vector<int>{99}))
            << row.key;
    }
    if (ref.floatList) {
        EXPECT_EQ(*ref.floatList,
                  RemoteConfig::ParseFloatList(**text).value_or(std::vector<float>{99}))
            << row.key;
    }
}

class RemoteKeysTest : public ::testing::Test {
  protected:
    // A destructor's body runs before the members are destroyed, so the counter is reset while the
    // engine, world and service still exist.
    ~RemoteKeysTest() override { ResetAdsAttemptCounter(); }

    // Copies that a controller should pick up must be in the store before this call, since some
    // rows restore while it is coming up. The returned pointer is good until the holder is
    // destroyed.
    RemoteConfig* Launch() {
        holder_ = GameObject::Create("RemoteConfig");
        return holder_->AddComponent<RemoteConfig>();
    }
    // Ends this run's controller; the settings store lives on, as across launches.
    RemoteConfig* Relaunch() {
        // Needs an earlier Launch, which sets the holder. Pointers and field references taken from
        // the old controller must not be used after this, so callers replace theirs with the
        // result.
        engine::Object::Destroy(holder_);
        Frame();
        return Launch();
    }
    // Steps one sixtieth of a second. Tests count these calls: one reaches the first-frame
    // restore, and a fetch takes two before its values are applied.
    void Frame() { engine_.Step(1.0 / 60.0); }

    engine::Engine engine_;
    // Members are built in the order they are declared, so the engine has to stay above the world
    // that receives it.
    engine::ObjectWorld world_{engine_};
    platform::RecordingRemoteSettings service_;
    GameObject* holder_ = nullptr;
};

// --- The tables and the order lists agree. ---

TEST(RemoteKeyTables, KeysAreUniqueAcrossTheFiveFamiliesAndEveryListDefaultParses) {
    std::set<std::string> keys;
    std::set<std::string> copies;
    RemoteConfig probe;
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        EXPECT_TRUE(keys.insert(row->key).second) << "key twice: " << row->key;
        if (!row->storedCopy.empty()) {
            EXPECT_TRUE(copies.insert(row->storedCopy).second) << "copy twice: " << row->storedCopy;
        }
        const RemoteFieldRef ref = row->field(probe);
        // Compares two RemoteValue indexes, the field's current value and the built-in, so the
        // result does not depend on the order of the pointer types inside the field reference.
        EXPECT_EQ(Read(ref).index(), row->builtIn.index())
            << "built-in of another type: " << row->key;
        if (row->fetchDefaultKind == RemoteFetchDefault::Differs) {
            EXPECT_EQ(row->fetchDefault.index(), row->builtIn.index()) << row->key;
        }
        if (ref.intList || ref.floatList) {
            for (const RemoteValue* text : {&row->builtIn, &row->fetchDefault}) {
                // For the other kinds the fetch default carries no meaning and may not be text at
                // all, in which case the std::get below would throw.
                if (text == &row->fetchDefault &&
                    row->fetchDefaultKind != RemoteFetchDefault::Differs)
                    continue;
                const std::string& value = std::get<std::string>(*text);
                if (row->emptyTextKeepsList && value.empty())
                    continue;
                const bool parses = ref.floatList ? RemoteConfig::ParseFloatList(value).has_value()
                                                  : RemoteConfig::ParseIntList(value).has_value();
                EXPECT_TRUE(parses) << row->key << " \"" << value << "\"";
            }
        }
    }
    // A floor on the number of rows, because the loop above would pass without checking anything
    // if the key list came back empty.
    EXPECT_GT(RemoteConfig::AllKeys().size(), 160u);
}

TEST(RemoteKeyTables, TheOrderListsNameEachRestoredOrAppliedKeyOnceAndNothingElse) {
    // Ties an order list to the rule that says which rows have to appear in it.
    struct Case {
        const char* list;
        const std::vector<RemoteOrderStep>* order;
        bool (*belongs)(const RemoteKey&);
    };
    const std::vector<Case> cases{
        {"at once", &RemoteConfig::AtOnceRestoreOrder(),
         [](const RemoteKey& row) { return row.restored.atOnce; }},
        {"first frame", &RemoteConfig::FirstFrameRestoreOrder(),
         [](const RemoteKey& row) { return row.restored.firstFrame; }},
        // Every key the service is asked for, and every copy the apply step writes.
        {"apply", &RemoteConfig::ApplyOrder(),
         [](const RemoteKey& row) {
             return row.fetchDefaultKind != RemoteFetchDefault::NotFetched ||
                    !row.storedCopy.empty();
         }},
    };
    // Each list is checked in both directions. For the apply list, app_lauch_fb_freq belongs
    // although it is not fetched, because it has a copy to write, while nooflevel_chapter_episode
    // has neither and must stay out.
    for (const Case& c : cases) {
        // A multiset keeps repeats, so a key listed twice counts as two and fails the check for
        // exactly one.
        std::multiset<std::string> named;
        for (const RemoteOrderStep& step : *c.order) {
            // Named steps stand for actions rather than keys, so no row is looked up for them.
            if (RemoteConfig::IsNamedStep(step.name))
                continue;
            const RemoteKey* row = RemoteConfig::FindKey(step.name);
            ASSERT_NE(row, nullptr) << c.list << ": no row for " << step.name;
            named.insert(row->key);
            // A step through the reader may name only a text row that the list's rule does not
            // cover. A covered row here would be a restore taking the wrong route.
            if (step.throughReader) {
                EXPECT_FALSE(c.belongs(*row))
                    << c.list << ": " << row->key << " is set through the reader, not restored";
                EXPECT_TRUE(std::holds_alternative<std::string>(row->builtIn)) << row->key;
            } else {
                EXPECT_TRUE(c.belongs(*row)) << c.list << " names " << row->key;
            }
        }
        for (const RemoteKey* row : RemoteConfig::AllKeys()) {
            if (c.belongs(*row)) {
                EXPECT_EQ(named.count(row->key), 1u) << c.list << ": " << row->key;
            }
        }
    }
    // Membership says nothing about position, so the entries that must come last in these two
    // lists are pinned separately.
    EXPECT_EQ(RemoteConfig::FirstFrameRestoreOrder().back().name, "noofchapter_episode");
    EXPECT_EQ(RemoteConfig::ApplyOrder().back().name, RemoteConfig::kHomeScreenLockAndNotice);
}

// --- Every key's built-in value and stored copy, over all five families. ---

TEST_F(RemoteKeysTest, EveryFieldStartsAtItsBuiltInValueWithItsListParsed) {
    RemoteConfig* config = Launch();
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        const RemoteFieldRef ref = row->field(*config);
        if (row->key == "abtest_level_difficulty")
            continue;  // set by the difficulty rule
        // No frame has been stepped and the test has stored nothing, so a field that differs here
        // was changed by the launch itself.
        EXPECT_EQ(Read(ref), row->builtIn) << row->key;
        ExpectListFollowsText(*row, ref);
    }
    EXPECT_EQ(config->abtest_level_difficulty, 0);
}

TEST_F(RemoteKeysTest, EachStoredCopyIsPickedUpAtTheMomentItsRowSays) {
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        if (!row->storedCopy.empty()) {
            // Used only to learn each field's type and whether it has a list; the controller under
            // test does not exist yet.
            RemoteConfig probe;
            Store(*row, Other(row->field(probe), *row));
        }
    }

    RemoteConfig* config = Launch();
    // Checks every row at each moment, so a copy restored too early fails as well as one restored
    // too late. For noofchapter_episode the store holds 207: the field must still read 200 after
    // the launch and 207 after the first frame.
    auto expectAll = [&](const char* moment, auto restoredNow) {
        for (const RemoteKey* row : RemoteConfig::AllKeys()) {
            const RemoteFieldRef ref = row->field(*config);
            const RemoteValue expected =
                (!row->storedCopy.empty() && restoredNow(*row)) ? Other(ref, *row) : row->builtIn;
            EXPECT_EQ(Read(ref), expected) << moment << ": " << row->key;
            ExpectListFollowsText(*row, ref);
        }
    };
    expectAll("coming up", [](const RemoteKey& row) { return row.restored.atOnce; });
    Frame();
    // Rows restored at launch stay in this condition, since the first frame must not put them back
    // to their built-in values.
    expectAll("first frame",
              [](const RemoteKey& row) { return row.restored.atOnce || row.restored.firstFrame; });
}

TEST_F(RemoteKeysTest, AFetchWithoutKeysStoresEachFetchDefaultAndTheNextLaunchRestoresIt) {
    RemoteConfig* config = Launch();
    // Lets the first-frame restore pass before the fields are changed below, so it cannot
    // interfere with the values written there.
    Frame();
    // Rows that keep what they hold get a value of their own first, so keeping shows.
    auto keepsCurrent = [](const RemoteKey& row) {
        return row.fetchDefaultKind == RemoteFetchDefault::CurrentValue ||
               row.fetchDefaultKind == RemoteFetchDefault::NotFetched;
    };
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        if (keepsCurrent(*row)) {
            const RemoteFieldRef ref = row->field(*config);
            Write(ref, Other(ref, *row));
        }
    }
    // Gives the outcome of a fetch that brings no keys. The chapter count becomes its own fetch
    // default, 40; Interestitial_Time_Interval_Seconds keeps the 67 written above;
    // delete_chapter_cap goes to its built-in 10.
    auto expected = [&](const RemoteKey& row, const RemoteFieldRef& ref) -> RemoteValue {
        if (row.fetchDefaultKind == RemoteFetchDefault::Differs)
            return row.fetchDefault;
        return keepsCurrent(row) ? Other(ref, row) : row.builtIn;
    };

    // The answer is scripted before the fetch starts. It succeeds with no keys in it, so each
    // value seen afterwards comes from a default or from the field itself.
    service_.Script(platform::RecordingRemoteSettings::Success({}));
    config->FetchDataAsync();
    Frame();  // hand-over to the main loop
    Frame();  // the apply routine
    // The comparisons below describe the state after the apply step, so they would mean nothing if
    // it had not finished.
    ASSERT_TRUE(config->isServiceReady);
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        const RemoteFieldRef ref = row->field(*config);
        const RemoteValue want = expected(*row, ref);
        if (row->key != "abtest_level_difficulty") {  // the difficulty rule overrides the field
            EXPECT_EQ(Read(ref), want) << row->key;
        }
        ExpectListFollowsText(*row, ref);
        // Rows that are not fetched are included when they have a copy: app_lauch_fb_freq must be
        // stored with the text written above. A missing copy reads back as an empty optional,
        // which never equals the wanted value.
        if (!row->storedCopy.empty()) {
            EXPECT_EQ(Stored(*row, want), want) << row->key << " stored as " << row->storedCopy;
        }
    }

    config = Relaunch();
    Frame();
    for (const RemoteKey* row : RemoteConfig::AllKeys()) {
        // Rows without a restore moment start again from their built-in values in the new
        // controller, so the previous run's outcome does not apply to them.
        if (!row->restored.atOnce && !row->restored.firstFrame)
            continue;
        const RemoteFieldRef ref = row->field(*config);
        // The expectation can be computed against the new controller because it uses only the
        // field's kind. Reading 40 for noofchapter_episode instead of the built-in 200 shows that
        // the value came through the store.
        EXPECT_EQ(Read(ref), expected(*row, ref)) << "next launch: " << row->key;
    }
}

}  // namespace
