/*
 * Takes a sample record through the XML text form and the enciphered file on disk, and pins down
 * which stored forms load, which get rewritten and which fail. Tests that touch the disk work in a
 * fresh temporary folder, so one UserData.xml is the state their helpers share. They fill it with
 * raw text through Put or with a record through ClassToXml, read it with Load, then compare the
 * fields with ExpectSame and the raw contents with Stored. The record's defaults count as much as
 * its changed values, because they show which fields a read left alone.
 */
#include "profile/XmlToClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "profile/DataEncryptor.h"
#include "support/RecordingLog.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Nested record with its own VisitFields. In the XML it becomes an indented element named after
// the field, duel, not after this type.
struct Duel {
    int wins = 0;
    std::string league = "Bronze";

    // Fields go to the visitor as lvalues of a non-const object, so a visitor can either read them
    // or assign to them.
    template <class V>
    void VisitFields(V& v) {
        v.Field("wins", wins);
        v.Field("league", league);
    }
};

// A record with every kind of field the stored records use.
struct SampleRecord {
    // Defaults such as 100, 0.5, true and "Guest" differ from zeroed values, so a field that was
    // reset by mistake can be told from one that kept its default.
    int _TotalCoins = 100;
    long long _Stamp = 0;
    float _Ratio = 0.5f;
    double _Precise = 0.0;
    bool GDPR_user = false;
    bool ads_personalized_status = true;
    std::string _UserName = "Guest";
    // An empty string gets no element in the written text, so after a read it is empty because the
    // default is.
    std::string _Empty;
    // Two default entries reveal a reader that appends: a file with the single entry "5" must give
    // one entry, not three.
    std::vector<std::string> _EnablePattern = {"0", "1"};
    Duel duel;

    // The order of these calls is the order of the elements in the file. A new field needs a line
    // here, one in ExpectSame, and one in the expected XML of the declaration-order test unless
    // its default is an empty string.
    template <class V>
    void VisitFields(V& v) {
        v.Field("_TotalCoins", _TotalCoins);
        v.Field("_Stamp", _Stamp);
        v.Field("_Ratio", _Ratio);
        v.Field("_Precise", _Precise);
        v.Field("GDPR_user", GDPR_user);
        v.Field("ads_personalized_status", ads_personalized_status);
        v.Field("_UserName", _UserName);
        v.Field("_Empty", _Empty);
        v.Field("_EnablePattern", _EnablePattern);
        v.Field("duel", duel);
    }
};

// The root element carries the type's name, which is what a stored record is checked against: a
// root called Other fails with WrongRoot.
constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<SampleRecord xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";

class XmlToClassTest : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body. With an empty folder_, File() would be a bare
    // UserData.xml in the working directory.
    void SetUp() override {
        folder_ = FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "xmltoclass-").value;
        ASSERT_FALSE(folder_.empty());
    }
    // The error_code overload reports a failed removal without throwing, so leftovers do not turn
    // a passing test into a failing one.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path File() const { return folder_ / "UserData.xml"; }
    std::string Stored() const { return FileSystem::ReadText(File()).value; }
    void Put(std::string_view text) { ASSERT_TRUE(FileSystem::WriteText(File(), text).Ok()); }
    // The result has two layers: Ok() tells whether the read worked, the optional whether there
    // was a record. An empty file is Ok with no value, so callers test both before dereferencing.
    XmlToClass::ReadResult<std::optional<SampleRecord>> Load() {
        return XmlToClass::xmlToClass<SampleRecord>("UserData", folder_.native());
    }
    // Values that are easy to lose on the way: a negative number, a stamp beyond 32 bits, and 0.1f
    // and 1/3, which have no exact binary form and come back equal only if enough digits are
    // written.
    static SampleRecord Changed() {
        SampleRecord record;
        record._TotalCoins = -250;
        record._Stamp = 638000000000000000LL;
        record._Ratio = 0.1f;
        record._Precise = 1.0 / 3.0;
        record.GDPR_user = true;
        // Holds a two-byte UTF-8 character plus markup characters that must be escaped in XML. The
        // space after the second hex escape also ends it.
        record._UserName = "Zo\xC3\xAB <&> \"x\"";
        // The empty middle entry must keep its place, so the list still has three entries after
        // reading.
        record._EnablePattern = {"3", "", "7"};
        record.duel.wins = 4;
        record.duel.league = "Gold";
        return record;
    }

    fs::path folder_;
};

// Floating-point fields are compared exactly, without a tolerance. EXPECT rather than ASSERT lets
// one run report every field that differs.
void ExpectSame(const SampleRecord& a, const SampleRecord& b) {
    EXPECT_EQ(a._TotalCoins, b._TotalCoins);
    EXPECT_EQ(a._Stamp, b._Stamp);
    EXPECT_EQ(a._Ratio, b._Ratio);
    EXPECT_EQ(a._Precise, b._Precise);
    EXPECT_EQ(a.GDPR_user, b.GDPR_user);
    EXPECT_EQ(a.ads_personalized_status, b.ads_personalized_status);
    EXPECT_EQ(a._UserName, b._UserName);
    EXPECT_EQ(a._Empty, b._Empty);
    EXPECT_EQ(a._EnablePattern, b._EnablePattern);
    EXPECT_EQ(a.duel.wins, b.duel.wins);
    EXPECT_EQ(a.duel.league, b.duel.league);
}

TEST_F(XmlToClassTest, TheXmlHasOneElementPerFieldInDeclarationOrder) {
    EXPECT_EQ(XmlToClass::ClassToText(SampleRecord{}),
              std::string(kHead) +
                  "  <_TotalCoins>100</_TotalCoins>\n"
                  "  <_Stamp>0</_Stamp>\n"
                  "  <_Ratio>0.5</_Ratio>\n"
                  "  <_Precise>0</_Precise>\n"
                  "  <GDPR_user>false</GDPR_user>\n"
                  "  <ads_personalized_status>true</ads_personalized_status>\n"
                  "  <_UserName>Guest</_UserName>\n"
                  "  <_EnablePattern>\n"
                  "    <string>0</string>\n"
                  "    <string>1</string>\n"
                  "  </_EnablePattern>\n"
                  "  <duel>\n"
                  "    <wins>0</wins>\n"
                  "    <league>Bronze</league>\n"
                  "  </duel>\n"
                  "</SampleRecord>\n");
}

TEST_F(XmlToClassTest, ASavedRecordIsEncipheredWholeAndReadsBackEqual) {
    const SampleRecord record = Changed();
    ASSERT_TRUE(XmlToClass::ClassToXml(record, "UserData", folder_.native()).Ok());
    const std::string stored = Stored();
    EXPECT_EQ(stored.find('<'), std::string::npos) << "nothing clear on the device";
    // One Decrypt gives back the complete text, so a saved file has a single cipher layer around
    // the whole document.
    EXPECT_EQ(DataEncryptor::Decrypt(stored).value, XmlToClass::ClassToText(record));

    const auto read = Load();
    ASSERT_TRUE(read.Ok() && read.value.has_value()) << read.message;
    ExpectSame(*read.value, record);
    EXPECT_EQ(Stored(), stored) << "reading an enciphered file writes nothing";
}

TEST_F(XmlToClassTest, MissingElementsKeepDefaultsAndUnknownOnesAreIgnored) {
    // The root has no XML header or namespaces, and the list comes before GDPR_user although it is
    // declared after it, so reading does not depend on either. " 1 " with its spaces counts as
    // true.
    const auto read = XmlToClass::stringToClass<SampleRecord>(
        "<SampleRecord><_UserName>Ann</_UserName><Unknown>9</Unknown>"
        "<_EnablePattern><string>5</string></_EnablePattern>"
        "<GDPR_user> 1 </GDPR_user></SampleRecord>");
    ASSERT_TRUE(read.Ok()) << read.message;
    SampleRecord expected;
    expected._UserName = "Ann";
    expected._EnablePattern = {"5"};  // a read list replaces the default one
    expected.GDPR_user = true;
    ExpectSame(read.value, expected);
}

TEST_F(XmlToClassTest, LegacyFormsLoadAndAreRewrittenEncipheredOnce) {
    const std::string clear = XmlToClass::ClassToText(Changed());
    // The two older forms are plain XML and XML enciphered twice. Both must end up as the same
    // single-layer file.
    for (const std::string& stored :
         {clear, DataEncryptor::Encrypt(DataEncryptor::Encrypt(clear).value).value}) {
        Put(stored);
        // Created after Put, so the one expected warning comes from Load.
        engine::RecordingLog logged;
        const auto read = Load();
        ASSERT_TRUE(read.Ok() && read.value.has_value()) << read.message;
        ExpectSame(*read.value, Changed());
        EXPECT_EQ(logged.CountAtOrAbove(engine::LogLevel::Warning), 1u)
            << "an older form is reported: " << logged.Listing();
        // This comparison relies on Encrypt giving the same output for the same text.
        EXPECT_EQ(Stored(), DataEncryptor::Encrypt(clear).value);
    }
}

TEST_F(XmlToClassTest, DamagedFilesFailWithAClearErrorAndAreLeftUntouched) {
    const std::string clear = XmlToClass::ClassToText(Changed());
    struct Case {
        std::string stored;
        XmlToClass::Failure failure;
    };
    // The failure names the stage that gave up: deciphering, parsing, the root name or a field's
    // value. A number must use up its whole text, so 12x fails, and it must fit: 99999999999 is
    // above the int limit of 2147483647. "yes" is no boolean, although "true" and "1" are.
    const std::vector<Case> cases = {
        {"AAAAAAAA", XmlToClass::Failure::Cipher},
        {DataEncryptor::Encrypt(clear).value.substr(0, 64), XmlToClass::Failure::Cipher},
        {"garbage that is no record", XmlToClass::Failure::NotXml},
        {clear.substr(0, clear.size() / 2), XmlToClass::Failure::NotXml},
        {DataEncryptor::Encrypt("<Other><a>1</a></Other>").value, XmlToClass::Failure::WrongRoot},
        {"<SampleRecord><_TotalCoins>12x</_TotalCoins></SampleRecord>",
         XmlToClass::Failure::BadValue},
        {"<SampleRecord><_TotalCoins>99999999999</_TotalCoins></SampleRecord>",
         XmlToClass::Failure::BadValue},
        {"<SampleRecord><GDPR_user>yes</GDPR_user></SampleRecord>", XmlToClass::Failure::BadValue},
    };
    for (const Case& c : cases) {
        Put(c.stored);
        const engine::RecordingLog logged;
        const auto loaded = Load();
        EXPECT_FALSE(loaded.Ok()) << "no error for " << c.stored.substr(0, 30);
        EXPECT_EQ(loaded.Error(), c.failure) << loaded.message;
        EXPECT_EQ(Stored(), c.stored) << "a failed read never rewrites the file";
    }
}

TEST_F(XmlToClassTest, AnEmptyFileGivesNothingAndAMissingOneFails) {
    Put("");
    const auto empty = Load();
    ASSERT_TRUE(empty.Ok()) << empty.message;
    EXPECT_FALSE(empty.value.has_value());
    EXPECT_EQ(Stored(), "");
    fs::remove(File());
    const auto missing = Load();
    EXPECT_FALSE(missing.Ok()) << "a missing file fails";
    EXPECT_EQ(missing.Error(), XmlToClass::Failure::NotFound);
}

TEST_F(XmlToClassTest, AFailedSaveKeepsTheRecordThatWasThere) {
    ASSERT_TRUE(XmlToClass::ClassToXml(Changed(), "UserData", folder_.native()).Ok());
    // Returning true for BeforeRename makes the save fail just before the new file would replace
    // the old one. The earlier hook is kept so it can be put back.
    auto previous =
        FileSystem::SetWriteFaultHookForTest([](engine::WriteStep step, const fs::path&) {
            return step == engine::WriteStep::BeforeRename;
        });
    engine::RecordingLog logged;
    const engine::FileResult saved =
        XmlToClass::ClassToXml(SampleRecord{}, "UserData", folder_.native());
    EXPECT_TRUE(logged.Has(engine::LogLevel::Error, "XmlToClass", "kept the previous file"));
    // Put back before the first ASSERT after the save, which could leave the test early: the hook
    // is set through a static function and would outlive this test.
    FileSystem::SetWriteFaultHookForTest(previous);
    EXPECT_FALSE(saved.Ok());
    const auto read = Load();
    ASSERT_TRUE(read.Ok() && read.value.has_value()) << read.message;
    ExpectSame(*read.value, Changed());
    // Saving does not create a missing folder; it fails.
    EXPECT_FALSE(XmlToClass::ClassToXml(Changed(), "UserData", (folder_ / "absent").native()).Ok());
}

}  // namespace
