// Damaged layer documents and picture names: the readers never throw, refuse with a reason or
// give a document whose every layer can be looked up and placed by the documented rules.

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "play/LevelLayers.h"
#include "play/QJVData.h"
#include "support/Mutations.h"

using namespace spotdiff;

namespace {

// A document of the generated form: two patches with all three variants, a background, and
// the keys the reader ignores.
const std::string kDocument = R"({
 "documentSize": {"x": 640, "y": 480},
 "layers": [
  {"name": "3_bg.png", "rect": [0, 0, 640, 480], "parentIndex": 0},
  {"name": "3_1_e.png", "rect": [198, 95, 336, 145], "parentIndex": 0},
  {"name": "3_1_m.png", "rect": [198, 95, 336, 145], "parentIndex": 1},
  {"name": "3_2_h.png", "rect": [-4, 412, 533, 2147483647], "parentIndex": 0, "extra": [1]}
 ]
})";

// Every check a reader of the document leans on; a failure names the mutant.
void CheckDocument(const std::string& text, const std::string& what) {
    std::string error;
    std::optional<QJVData::RootObject> document;
    ASSERT_NO_THROW(document = QJVData::Parse(text, &error)) << what;
    if (!document) {
        EXPECT_FALSE(error.empty()) << what;
        return;
    }
    for (const QJVData::Layer& layer : document->layers) {
        // A rect is all-or-nothing: kept whole, or empty so it is never placed.
        EXPECT_EQ(LevelLayers::PatchCentre(layer).has_value(), layer.rect.size() >= 4) << what;
        const QJVData::Layer* found = nullptr;
        ASSERT_NO_THROW(found = LevelLayers::FindLayer(*document, LevelLayers::ToLower(layer.name)))
            << what;
        if (!layer.name.empty() && layer.name == LevelLayers::ToLower(layer.name)) {
            EXPECT_NE(found, nullptr) << "a layer's own name finds a layer: " << what;
        }
        ASSERT_NO_THROW((void)LevelLayers::ParsePatchName(layer.name)) << what;
    }
}

TEST(LayerDocumentMutationTest, DamagedDocumentsAreRefusedOrReadWhole) {
    constexpr std::uint32_t kSeed = 20261227;
    const std::vector<mutation::Mutant> mutants =
        mutation::Sweep(kDocument, kSeed, 3000, /*json=*/true, 512);
    std::size_t refused = 0;
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        CheckDocument(mutants[i].text, what);
        if (::testing::Test::HasFatalFailure())
            return;
        refused += QJVData::Parse(mutants[i].text) ? 0 : 1;
    }
    // The sweep reaches both outcomes; a generator that only ever broke the text (or never
    // did) would test half the reader.
    EXPECT_GT(refused, mutants.size() / 10);
    EXPECT_LT(refused, mutants.size() * 9 / 10);
}

// The generated built-in levels are the documents players actually load.
TEST(LayerDocumentMutationTest, DamagedGeneratedDocumentsAreRefusedOrReadWhole) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "the build names no generated levels";
#else
    const std::filesystem::path file = std::filesystem::path(SPOT_LEVEL_DIR) / "1" / "1.json";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no generated level at " << file;
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(QJVData::Parse(text.str()));
    constexpr std::uint32_t kSeed = 7;
    const std::vector<mutation::Mutant> mutants =
        mutation::Sweep(text.str(), kSeed, 600, /*json=*/true, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        CheckDocument(mutants[i].text, mutation::Describe(kSeed, i, mutants[i]));
        if (::testing::Test::HasFatalFailure())
            return;
    }
#endif
}

// Picture names come from file names of downloaded content. The number reader is held to its
// stated rule, checked against an independent reading.
TEST(LayerDocumentMutationTest, DamagedPictureNamesAndNumbersFollowTheNamingRules) {
    constexpr std::uint32_t kSeed = 99;
    std::vector<mutation::Mutant> mutants;
    for (const char* base : {"12_34_m.png", "-2147483648", "2147483647", "4_bg_e"}) {
        auto more = mutation::Sweep(base, kSeed, 500);
        mutants.insert(mutants.end(), more.begin(), more.end());
    }
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string& text = mutants[i].text;
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        std::optional<LevelLayers::PatchName> patch;
        ASSERT_NO_THROW(patch = LevelLayers::ParsePatchName(text)) << what;
        if (patch) {
            EXPECT_FALSE(LevelLayers::IsBackground(text)) << what;
            const auto fields = LevelLayers::Split(text, '_');
            ASSERT_GE(fields.size(), 3u) << what;
            EXPECT_EQ(patch->idText, fields[1]) << what;
        }
        // Whole decimal, optional leading "-", 32 bits.
        std::optional<int> expected;
        const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
        if (text.size() > digits &&
            text.find_first_not_of("0123456789", digits) == std::string::npos) {
            long long value = 0;
            const auto [end, problem] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (problem == std::errc() && end == text.data() + text.size() && value >= INT_MIN &&
                value <= INT_MAX)
                expected = static_cast<int>(value);
        }
        EXPECT_EQ(LevelLayers::ParseInt(text), expected) << what;
    }
}

}  // namespace
