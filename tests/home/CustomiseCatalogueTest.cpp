/*
 * Checks how the customisation catalogue is read from JSON into lists of shapes, colours and
 * avatars. Load takes a file path and Parse takes text with a source name; both return a result
 * that tests true when it holds a catalogue and otherwise carries an error text. One test sends
 * the real asset file through Load and asks the picture store for the pictures its entries name.
 * Most of the others pass inline text to Parse, so the input stands beside the expected result.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/PictureStore.h"
#include "frame/CustomiseData_Scriptable.h"

using namespace spotdiff;

namespace {

// The three parent_path calls strip the file name, home and tests, which leaves the project root,
// so moving this source to another depth breaks the path. A relative __FILE__ makes the result
// relative to the working directory.
std::filesystem::path AssetsRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// The shipped catalogue loads, and every picture it names is found where the game looks for
// pictures: the packaged resources, then the generated interface art.
TEST(CustomiseCatalogueTest, ShippedCatalogueLoadsAndItsPicturesExist) {
    const CustomiseDataLoad load =
        CustomiseData_Scriptable::Load(AssetsRoot() / CustomiseData_Scriptable::kPackagedFile);
    ASSERT_TRUE(load) << load.error;
    // The reference points into load, so load has to stay alive for the rest of the test.
    const CustomiseData_Scriptable& data = *load.data;
    EXPECT_FALSE(data.ShapeDataList.empty());
    EXPECT_FALSE(data.ColorDataList.empty());
    EXPECT_FALSE(data.AvatarDataList.empty());

    std::vector<std::string> pictures;
    for (const ShapeDetails& shape : data.ShapeDataList)
        pictures.insert(pictures.end(), {shape.ShadowImage, shape.OuterImage, shape.InnerImage});
    for (const AvatarDetails& avatar : data.AvatarDataList)
        pictures.push_back(avatar.AvatarImage);
    engine::PictureStore store(AssetsRoot());
    store.AddSearchRoot(SPOT_ART_DIR);
    // EXPECT lets the loop go on after a failure, so one run reports each picture that cannot be
    // loaded, with its path and the store's message.
    for (const std::string& path : pictures) {
        const engine::PictureLookup picture = store.Load(path);
        EXPECT_TRUE(picture) << path << ": " << picture.message;
    }

    // Exactly one default-on entry per kind, so a first launch has a selection of each.
    const auto defaultsOf = [](const auto& list) {
        // The parameter is generic because the three lists hold different entry types, each with a
        // productType. Two default-on entries fail the checks below just as none does.
        int count = 0;
        for (const auto& entry : list)
            count += entry.productType == ProductType::DefaultOn ? 1 : 0;
        return count;
    };
    EXPECT_EQ(defaultsOf(data.ShapeDataList), 1);
    EXPECT_EQ(defaultsOf(data.ColorDataList), 1);
    EXPECT_EQ(defaultsOf(data.AvatarDataList), 1);
}

// Every field arrives exactly, lists keep their authored order (not id order), and lookups by
// id find the entry or nothing.
TEST(CustomiseCatalogueTest, ReadsEveryFieldAndFindsEntriesById) {
    // The ids stand out of order, 7 before -3, so a loader that sorted the list would be caught.
    // Coins holds the largest 32-bit signed value in the first shape and is left out of the
    // second, which must then read 0.
    const CustomiseDataLoad load = CustomiseData_Scriptable::Parse(R"({
        "ShapeDataList": [
            {"Id": 7, "ShadowImage": "a/s", "OuterImage": "a/o", "InnerImage": "a/i",
             "productType": "Coin", "Coins": 2147483647},
            {"Id": -3, "ShadowImage": "b/s", "OuterImage": "b/o", "InnerImage": "b/i",
             "productType": "DefaultOff"}],
        "ColorDataList": [
            {"Id": 0, "outerColor": "#0a1B2c", "innerColor": "#FF00807F", "productType": "Video"}],
        "AvatarDataList": []})",
                                                                   "sample");
    ASSERT_TRUE(load) << load.error;
    const CustomiseData_Scriptable& data = *load.data;

    ASSERT_EQ(data.ShapeDataList.size(), 2u);
    const ShapeDetails& first = data.ShapeDataList[0];
    EXPECT_EQ(first.Id, 7);
    EXPECT_EQ(first.ShadowImage, "a/s");
    EXPECT_EQ(first.OuterImage, "a/o");
    EXPECT_EQ(first.InnerImage, "a/i");
    EXPECT_EQ(first.productType, ProductType::Coin);
    EXPECT_EQ(first.Coins, 2147483647);
    EXPECT_EQ(data.ShapeDataList[1].Id, -3);
    EXPECT_EQ(data.ShapeDataList[1].Coins, 0);  // absent price

    ASSERT_EQ(data.ColorDataList.size(), 1u);
    // Six digits leave the alpha at 0xFF; eight digits give it last, so #FF00807F becomes FF, 00,
    // 80 and alpha 7F. Upper and lower case digits may be mixed. The extra parentheses keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(data.ColorDataList[0].outerColor, (Color32{0x0A, 0x1B, 0x2C, 0xFF}));
    EXPECT_EQ(data.ColorDataList[0].innerColor, (Color32{0xFF, 0x00, 0x80, 0x7F}));
    EXPECT_EQ(data.ColorDataList[0].productType, ProductType::Video);
    EXPECT_TRUE(data.AvatarDataList.empty());

    // Comparing addresses shows that a lookup returns a pointer to the entry inside the list, so
    // the result is usable only while the catalogue lives. Each kind has its own ids: colour 0
    // exists, yet FindShape(0) and FindAvatar(0) give null.
    EXPECT_EQ(data.FindShape(-3), &data.ShapeDataList[1]);
    EXPECT_EQ(data.FindShape(7), &data.ShapeDataList[0]);
    EXPECT_EQ(data.FindShape(0), nullptr);
    EXPECT_EQ(data.FindColor(0), &data.ColorDataList[0]);
    EXPECT_EQ(data.FindAvatar(0), nullptr);

    // The stored product numbers are fixed.
    EXPECT_EQ(static_cast<int>(ProductType::DefaultOn), 0);
    EXPECT_EQ(static_cast<int>(ProductType::DefaultOff), 1);
    EXPECT_EQ(static_cast<int>(ProductType::Video), 2);
    EXPECT_EQ(static_cast<int>(ProductType::Coin), 3);
}

// A missing list is not a fault: the empty object is a valid catalogue, while the table below
// refuses an empty array at the top level.
TEST(CustomiseCatalogueTest, AbsentListsAreEmpty) {
    const CustomiseDataLoad load = CustomiseData_Scriptable::Parse("{}", "empty");
    ASSERT_TRUE(load) << load.error;
    EXPECT_TRUE(load.data->ShapeDataList.empty());
    EXPECT_TRUE(load.data->ColorDataList.empty());
    EXPECT_TRUE(load.data->AvatarDataList.empty());
}

// A malformed catalogue gives no catalogue and an error that names the source, the place and
// the fault.
TEST(CustomiseCatalogueTest, MalformedCatalogueIsRefusedWithTheFaultNamed) {
    // Holds the fields of a valid shape except Id, so a case can add its own Id, or none, and
    // contain just the fault it is about.
    const std::string shape =
        R"("ShadowImage": "s", "OuterImage": "o", "InnerImage": "i", "productType": "Coin")";
    const std::string color = R"("outerColor": "#FFFFFF", "innerColor": "#000000")";
    struct Case {
        std::string text;
        std::string expected;  // part of the error
    };
    // The id rows 2147483648 and -2147483649 lie one step outside the 32-bit signed range. With
    // ids 1, 2, 1 the error names index 2, the later of the equal entries, though they are not
    // neighbours. Field names and product words are case-sensitive, so coins and coin are refused.
    // The colour #00000G00 has the right length for eight digits, but G is no hex digit, whereas
    // #FFF fails on length.
    const std::vector<Case> cases = {
        {"", "cat: not valid JSON"},
        {R"({"ShapeDataList": [)", "cat: not valid JSON"},
        {"[]", "cat: expected an object"},
        {R"({"ShapeDataList": {}})", "cat: ShapeDataList: expected a list"},
        {R"({"ShapeList": []})", "cat: ShapeList: unknown list"},
        {R"({"AvatarDataList": [7]})", "AvatarDataList[0]: expected an object, got 7"},
        {"{\"ShapeDataList\": [{" + shape + "}]}", "ShapeDataList[0].Id: missing"},
        {"{\"ShapeDataList\": [{\"Id\": 1.5, " + shape + "}]}",
         "ShapeDataList[0].Id: expected a whole number"},
        {"{\"ShapeDataList\": [{\"Id\": \"1\", " + shape + "}]}",
         "ShapeDataList[0].Id: expected a whole number"},
        {"{\"ShapeDataList\": [{\"Id\": true, " + shape + "}]}",
         "ShapeDataList[0].Id: expected a whole number"},
        {"{\"ShapeDataList\": [{\"Id\": 2147483648, " + shape + "}]}",
         "ShapeDataList[0].Id: expected a whole number"},
        {"{\"ShapeDataList\": [{\"Id\": -2147483649, " + shape + "}]}",
         "ShapeDataList[0].Id: expected a whole number"},
        {"{\"ShapeDataList\": [{\"Id\": 1, " + shape + "}, {\"Id\": 2, " + shape +
             "}, {\"Id\": 1, " + shape + "}]}",
         "ShapeDataList[2].Id: id 1 is used twice"},
        {"{\"ShapeDataList\": [{\"Id\": 1, " + shape + ", \"Coins\": -1}]}",
         "ShapeDataList[0].Coins: expected a whole number from 0"},
        {"{\"ShapeDataList\": [{\"Id\": 1, " + shape + ", \"coins\": 5}]}",
         "ShapeDataList[0].coins: unknown field"},
        {R"({"ShapeDataList": [{"Id": 1, "ShadowImage": "", "OuterImage": "o",
             "InnerImage": "i", "productType": "Coin"}]})",
         "ShapeDataList[0].ShadowImage: expected a picture path"},
        {R"({"AvatarDataList": [{"Id": 1, "AvatarImage": null, "productType": "Video"}]})",
         "AvatarDataList[0].AvatarImage: expected a picture path"},
        {R"({"AvatarDataList": [{"Id": 1, "AvatarImage": "a"}]})",
         "AvatarDataList[0].productType: missing"},
        {R"({"AvatarDataList": [{"Id": 1, "AvatarImage": "a", "productType": "coin"}]})",
         "AvatarDataList[0].productType: expected one of"},
        {R"({"AvatarDataList": [{"Id": 1, "AvatarImage": "a", "productType": 3}]})",
         "AvatarDataList[0].productType: expected one of"},
        {"{\"ColorDataList\": [{\"Id\": 1, " + color + "}]}",
         "ColorDataList[0].productType: missing"},
        {R"({"ColorDataList": [{"Id": 1, "outerColor": "#FFF", "innerColor": "#000000",
             "productType": "Coin"}]})",
         "ColorDataList[0].outerColor: expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"#FFF\""},
        {R"({"ColorDataList": [{"Id": 1, "outerColor": "#FFFFFF", "innerColor": "#00000G00",
             "productType": "Coin"}]})",
         "ColorDataList[0].innerColor: expected"},
        {R"({"ColorDataList": [{"Id": 1, "outerColor": [1, 1, 1], "innerColor": "#000000",
             "productType": "Coin"}]})",
         "ColorDataList[0].outerColor: expected"},
    };
    for (const Case& c : cases) {
        const CustomiseDataLoad load = CustomiseData_Scriptable::Parse(c.text, "cat");
        // One bad entry refuses the whole catalogue; the good entries before it are not handed
        // out.
        EXPECT_FALSE(load.data.has_value()) << c.text;
        EXPECT_NE(load.error.find(c.expected), std::string::npos)
            << c.text << "\n  error: " << load.error;
    }
}

TEST(CustomiseCatalogueTest, UnreadableFileIsAnErrorNamingThePath) {
    // The folder is absent as well as the file, so the load fails without the test having to
    // create or delete anything.
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "no-such-folder-customise" / "Catalogue.json";
    const CustomiseDataLoad load = CustomiseData_Scriptable::Load(missing);
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find(missing.string() + ": cannot be read"), std::string::npos)
        << load.error;
}

}  // namespace
