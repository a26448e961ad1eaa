// Damaged fetched values: whatever the service hands over, the controller keeps every list
// key's text, parsed list and stored copy in step, and a later launch restores from copies
// that all read.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ads/AdsAttemptCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Numbers.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "profile/RemoteConfig.h"
#include "profile/RemoteKey.h"
#include "services/FirebaseController.h"
#include "support/AdsAttemptCounterReset.h"
#include "support/Mutations.h"
#include "support/RecordingRemoteSettings.h"

using namespace spotdiff;

using engine::GameObject;
using platform::RecordingRemoteSettings;
using Values = std::map<std::string, std::string, std::less<>>;

namespace {

// Gives a built-in value the text form that fetched values have, so that it can be damaged like
// any other text. The last line takes whatever is left to be a bool: std::get throws for a variant
// holding another type, so a further alternative in RemoteValue needs its own branch before it.
std::string TextOf(const RemoteValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value))
        return engine::FormatInt(*number);
    if (const auto* decimal = std::get_if<float>(&value))
        return engine::FormatFloat(*decimal);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::get<bool>(value) ? "true" : "false";
}

class RemoteValuesMutationTest : public ::testing::Test {
  protected:
    // The counter's state lives outside the fixture, so it is put back here or the next test in
    // the process would inherit it.
    ~RemoteValuesMutationTest() override { ResetAdsAttemptCounter(); }
    // Starts the controllers as an app launch would, over the same engine_ and so the same
    // settings store, which is how stored copies reach a relaunch. The previous holder is
    // destroyed and given a frame before its successor exists, so the two do not overlap. A
    // pointer from an earlier call must not be used after this one.
    RemoteConfig* Launch() {
        if (holder_ != nullptr) {
            engine::Object::Destroy(holder_);
            Frame();
        }
        holder_ = GameObject::Create("RemoteConfig");
        holder_->AddComponent<FirebaseController>();
        RemoteConfig* config = holder_->AddComponent<RemoteConfig>();
        Frame();
        return config;
    }
    void Frame() { engine_.Step(1.0 / 60.0); }

    // Every list key's companion list is the parse of its text, and its stored copy reads.
    void CheckListsInStep(RemoteConfig& config, const std::string& what) {
        // Counted so that the loop cannot pass by skipping every key; the last check of this
        // method wants more than ten.
        std::size_t lists = 0;
        for (const RemoteKey* key : RemoteConfig::AllKeys()) {
            const RemoteFieldRef field = key->field(config);
            const auto* text = std::get_if<std::string*>(&field.value);
            if (text == nullptr || (field.intList == nullptr && field.floatList == nullptr))
                continue;
            ++lists;
            // For a key with this flag an empty text leaves the earlier list in place, so text and
            // list may rightly differ and there is nothing to compare.
            if ((*text)->empty() && key->emptyTextKeepsList)
                continue;
            if (field.intList != nullptr) {
                const auto parsed = RemoteConfig::ParseIntList(**text);
                // A failed ASSERT leaves this helper but not the test that called it, which is why
                // the callers ask HasFailure() afterwards.
                ASSERT_TRUE(parsed) << key->key << " holds \"" << **text << "\": " << what;
                EXPECT_EQ(*parsed, *field.intList) << key->key << ": " << what;
            } else {
                const auto parsed = RemoteConfig::ParseFloatList(**text);
                ASSERT_TRUE(parsed) << key->key << " holds \"" << **text << "\": " << what;
                EXPECT_EQ(*parsed, *field.floatList) << key->key << ": " << what;
            }
            // The copy is asked merely to parse, not to equal the current text. An absent copy is
            // accepted too.
            if (!key->storedCopy.empty() && engine_.Settings().HasKey(key->storedCopy)) {
                const std::string copy = engine_.Settings().GetString(key->storedCopy);
                const bool reads = field.intList != nullptr
                                       ? RemoteConfig::ParseIntList(copy).has_value()
                                       : RemoteConfig::ParseFloatList(copy).has_value();
                EXPECT_TRUE(reads || (copy.empty() && key->emptyTextKeepsList))
                    << key->storedCopy << " holds \"" << copy << "\": " << what;
            }
        }
        EXPECT_GT(lists, 10u) << "the tables name the list keys";
    }

    // Declared before world_, which is built from it and is therefore destroyed first.
    engine::Engine engine_;
    engine::ObjectWorld world_{engine_};
    RecordingRemoteSettings service_;
    GameObject* holder_ = nullptr;
};

TEST_F(RemoteValuesMutationTest, DamagedFetchedValuesNeverSplitAListFromItsTextOrItsCopy) {
    // Fixed, so the same mutants come up on each run; the seed and round go into the failure
    // message.
    constexpr std::uint32_t kSeed = 2026;
    mutation::Mutator mutator(kSeed);
    RemoteConfig* config = Launch();
    constexpr int kRounds = 120;
    for (int round = 0; round < kRounds; ++round) {
        // Half the keys keep their built-in text, so an apply is not always cut at its first
        // list; the rest get a damaged one.
        Values values;
        std::string what = "seed " + std::to_string(kSeed) + " round " + std::to_string(round);
        for (const RemoteKey* key : RemoteConfig::AllKeys()) {
            const std::string base = TextOf(key->builtIn);
            if (mutator.Below(2) == 0) {
                values[key->key] = base;
                continue;
            }
            const mutation::Mutant mutant = mutator.Mutate(base);
            values[key->key] = mutant.text;
            // Long mutants stay out of the message to keep it readable; the seed and round still
            // identify them.
            if (mutant.text.size() < 64)
                what += "; " + key->key + "=" + mutation::Describe(kSeed, 0, mutant);
        }
        // The answer has to be scripted before the fetch asks for it. The two frames after the
        // fetch give the controller time to apply the values before they are checked.
        service_.Script(RecordingRemoteSettings::Success(std::move(values)));
        ASSERT_NO_THROW(config->FetchDataAsync()) << what;
        Frame();
        Frame();
        CheckListsInStep(*config, what);
        // Stops at the first bad round, since later rounds build on the same controller and store
        // and would repeat its failure.
        if (::testing::Test::HasFailure())
            return;
        // Every so often a later launch restores from the stored copies.
        if (round % 15 == 14) {
            // Reached in rounds 14, 29 and so on up to 119, eight times in 120 rounds. The pointer
            // is replaced because Launch() destroys the old controller.
            config = Launch();
            CheckListsInStep(*config, what + " (after a relaunch)");
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(RemoteValuesMutationTest, DamagedListTextsParseWholeOrNotAtAll) {
    constexpr std::uint32_t kSeed = 55;
    std::vector<mutation::Mutant> mutants;
    // The three bases cover plain flags, blanks with explicit signs next to the largest int32_t,
    // and decimals with a negative and an exponent.
    for (const char* base : {"1,1,0,1,1,1,0,1,1,1", " -3 , +4,2147483647", "0.5,1.25,-2,1E+07"}) {
        auto more = mutation::Sweep(base, kSeed, 700);
        mutants.insert(mutants.end(), more.begin(), more.end());
    }
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        std::optional<std::vector<int32_t>> ints;
        std::optional<std::vector<float>> floats;
        // Both parsers get every mutant, whatever base it came from, so the integer parser also
        // meets decimals and exponents. The results are declared outside the macro to remain
        // usable after it.
        ASSERT_NO_THROW(ints = RemoteConfig::ParseIntList(mutants[i].text)) << what;
        ASSERT_NO_THROW(floats = RemoteConfig::ParseFloatList(mutants[i].text)) << what;
        // What was read prints back to a text that reads the same.
        if (ints) {
            // An empty list prints as an empty text, which must then parse to an empty list again
            // and not to a failure.
            std::string printed;
            for (const int32_t value : *ints)
                printed += (printed.empty() ? "" : ",") + engine::FormatInt(value);
            EXPECT_EQ(RemoteConfig::ParseIntList(printed), ints) << what;
        }
        if (floats) {
            std::string printed;
            for (const float value : *floats)
                printed += (printed.empty() ? "" : ",") + engine::FormatFloat(value);
            // This needs FormatFloat to keep enough digits for an exact match. A NaN accepted by
            // the parser would fail here as well, since it does not equal itself.
            EXPECT_EQ(RemoteConfig::ParseFloatList(printed), floats) << printed << ": " << what;
        }
    }
}

}  // namespace
