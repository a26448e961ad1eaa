// Damaged customise catalogues: the reader never throws, refuses with an error naming the file,
// or gives a catalogue that keeps every stated rule (unique ids, prices never negative,
// pictures named), since the shop and the owned-item lists lean on those rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/CustomiseData_Scriptable.h"
#include "support/Mutations.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

// Three parent_path calls climb from this source file through tests/home and tests to the project
// root, where assets lies. If the compiler was given a relative path, __FILE__ is relative too and
// the result depends on the working directory.
const std::filesystem::path kPackaged =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
    std::string(CustomiseData_Scriptable::kPackagedFile);

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, not an error.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Works for any item type with Id and Coins. The set is new on each call, so ids must be unique
// within one list but may recur in another.
template <class Item>
void CheckList(const std::vector<Item>& items, const char* list, const std::string& what) {
    std::set<std::int32_t> ids;
    for (const Item& item : items) {
        EXPECT_TRUE(ids.insert(item.Id).second) << list << " repeats " << item.Id << ": " << what;
        EXPECT_GE(item.Coins, 0) << list << ": " << what;
    }
}

// The ASSERT below leaves only this function, so the caller has to ask HasFatalFailure before
// going on.
void CheckCatalogue(const CustomiseDataLoad& load, const std::string& source,
                    const std::string& what) {
    // Exactly one of data and error may be filled: a catalogue with an error message fails, and so
    // does a refusal without one.
    ASSERT_EQ(load.data.has_value(), load.error.empty()) << what;
    if (!load) {
        // rfind with position 0 can match only at the start, so the error must begin with the
        // source name.
        EXPECT_EQ(load.error.rfind(source, 0), 0u) << load.error << ": " << what;
        return;
    }
    const CustomiseData_Scriptable& data = *load.data;
    CheckList(data.ShapeDataList, "shapes", what);
    CheckList(data.ColorDataList, "colours", what);
    CheckList(data.AvatarDataList, "avatars", what);
    for (const ShapeDetails& shape : data.ShapeDataList) {
        EXPECT_FALSE(shape.ShadowImage.empty() || shape.OuterImage.empty() ||
                     shape.InnerImage.empty())
            << what;
        // Comparing addresses demands that the lookup return the list's own element, not an equal
        // copy.
        EXPECT_EQ(data.FindShape(shape.Id), &shape) << what;
    }
    for (const AvatarDetails& avatar : data.AvatarDataList)
        EXPECT_FALSE(avatar.AvatarImage.empty()) << what;
}

TEST(CustomiseCatalogueMutationTest, DamagedCataloguesAreRefusedByNameOrKeepEveryRule) {
    const std::string packaged = Read(kPackaged);
    // The undamaged catalogue must parse first, otherwise refusals of its mutants would prove
    // nothing.
    ASSERT_TRUE(CustomiseData_Scriptable::Parse(packaged, "CustomiseData.json")) << kPackaged;
    constexpr std::uint32_t kSeed = 314;
    const auto mutants = mutation::Sweep(packaged, kSeed, 2500, /*json=*/true, 1200);
    std::size_t read = 0;
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        // The fixed seed and the index go into every failure message, so a failing mutant can be
        // found again.
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        CustomiseDataLoad load;
        ASSERT_NO_THROW(load =
                            CustomiseData_Scriptable::Parse(mutants[i].text, "CustomiseData.json"))
            << what;
        CheckCatalogue(load, "CustomiseData.json", what);
        if (::testing::Test::HasFatalFailure())
            return;
        read += load ? 1 : 0;
    }
    // Both outcomes are reached, so both are tested.
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, mutants.size());
}

TEST(CustomiseCatalogueMutationTest, DamagedCatalogueFilesAreRefusedByPath) {
    const std::filesystem::path folder = UniqueTempFolder("catalogue-mutation");
    const std::filesystem::path file = folder / "CustomiseData.json";
    constexpr std::uint32_t kSeed = 15;
    const auto mutants = mutation::Sweep(Read(kPackaged), kSeed, 150, /*json=*/true, 32);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. Truncation removes any tail of a longer earlier mutant.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << mutants[i].text;
        CustomiseDataLoad load;
        ASSERT_NO_THROW(load = CustomiseData_Scriptable::Load(file)) << what;
        ASSERT_EQ(load.data.has_value(), load.error.empty()) << what;
        if (!load) {
            // Load receives a full path, so the file name is searched for anywhere in the message.
            EXPECT_NE(load.error.find("CustomiseData.json"), std::string::npos)
                << load.error << ": " << what;
        }
    }
    // The error_code overload does not throw on a filesystem error, so failed cleanup cannot fail
    // the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
