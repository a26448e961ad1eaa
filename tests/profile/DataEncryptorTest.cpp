/*
 * Checks the text encipherment used for stored data: AES-256 in ECB mode, written as Base64 on one
 * line. Round trips, a stored fixture and the openssl command line pin the format; further tests
 * separate text that is not Base64, which comes back unchanged, from Base64 that does not
 * decipher, which is an error. DecryptStored is checked to tell clear, once and twice enciphered
 * texts apart. The key is static state shared by all tests, so the fixture puts it back after each
 * one.
 */
#include "profile/DataEncryptor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/RecordingLog.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

// Found beside this source file through the path the compiler was given, so the source tree must
// still be there when the test runs.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";
// The clear text of fixtures/StoredRecord.b64, which `openssl enc -aes-256-ecb -base64 -A`
// produced under the built-in key.
constexpr const char* kFixtureClear =
    "<UserProfileData><_UserName>Guest n\xC3\xA4me</_UserName></UserProfileData>";
// AES-256 takes a key of 32 bytes, hence 32 characters here and in the other key.
constexpr std::string_view kTestKey = "01234567890123456789012345678901";
constexpr std::string_view kOtherKey = "98765432109876543210987654321098";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, which
// the fixture test checks for.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Going through unsigned char matters: a negative char would be widened with its sign and print as
// ffffff.. instead of two digits. The buffer holds two digits and the terminator.
std::string Hex(std::string_view bytes) {
    std::string hex;
    char pair[3];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

class DataEncryptorTest : public ::testing::Test {
  protected:
    // A test that sets its own key would otherwise hand it on to the next one.
    void TearDown() override { DataEncryptor::SetKeyText(""); }
};

TEST_F(DataEncryptorTest, TextsSurviveTheRoundTripAndPadToWholeBlocks) {
    struct Case {
        std::string clear;
        std::size_t base64Length;
    };
    // Padding fills up to the next multiple of 16 and adds a full block when the text already
    // fits; Base64 then turns each 3 bytes, or a rest of them, into 4 characters. So 1000 bytes
    // become 1008, and 1008 / 3 * 4 = 1344; 16 bytes become 32, which need 11 groups, or 44
    // characters.
    const std::vector<Case> cases = {
        {"", 24},                                        // one block of padding only
        {"abc", 24},                                     // padded to one block
        {std::string(16, 'x'), 44},                      // a whole block gains a block of padding
        {"caf\xC3\xA9 \xE2\x82\xAC\n<a b=\"1\"/>", 44},  // UTF-8 bytes, not characters
        {std::string(1000, 'q'), 1344},
    };
    for (const Case& c : cases) {
        const std::string cipher = DataEncryptor::Encrypt(c.clear).value;
        EXPECT_EQ(cipher.size(), c.base64Length) << c.clear.substr(0, 20);
        EXPECT_EQ(cipher.find_first_of("\r\n"), std::string::npos) << "no line breaks";
        EXPECT_EQ(DataEncryptor::Decrypt(cipher).value, c.clear);
    }
    // One block is 16 bytes: five groups of 3 and a single byte left over, which Base64 closes
    // with two "=".
    const std::string abc = DataEncryptor::Encrypt("abc").value;
    EXPECT_EQ(abc.substr(22), "==");
}

TEST_F(DataEncryptorTest, StoredFilesOfTheBuiltInKeyStayReadable) {
    const std::string fixture = ReadFile(kFixtures / "StoredRecord.b64");
    ASSERT_FALSE(fixture.empty()) << "fixture missing under " << kFixtures;
    EXPECT_EQ(DataEncryptor::Decrypt(fixture).value, kFixtureClear);
    // The file is compared whole, so a line break at its end would fail here although Decrypt
    // would ignore it.
    EXPECT_EQ(DataEncryptor::Encrypt(kFixtureClear).value, fixture) << "ECB has no IV: same bytes";
}

TEST_F(DataEncryptorTest, CipherTextDeciphersWithTheOpensslCommandLine) {
    if (std::system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl not installed; the fixture test covers the format";
    ASSERT_TRUE(DataEncryptor::SetKeyText(kTestKey));
    const std::string clear = "<Root>\n  <Value>\xC3\xBC 42</Value>\n</Root>";
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("encryptor-" + std::to_string(getpid()));
    fs::create_directories(folder);
    {
        // Each stream is a temporary that closes at the end of its statement, so the texts are on
        // disk before openssl reads them.
        std::ofstream(folder / "cipher.b64", std::ios::binary)
            << DataEncryptor::Encrypt(clear).value;
        std::ofstream(folder / "clear.txt", std::ios::binary) << clear;
    }
    // The two commands cover both directions: this one deciphers our text, the next enciphers the
    // same clear text for Decrypt to read. The -K option expects the key in hex digits.
    const std::string command = "openssl enc -d -aes-256-ecb -K " + Hex(kTestKey) +
                                " -base64 -A -in '" + (folder / "cipher.b64").native() +
                                "' -out '" + (folder / "out.txt").native() + "'";
    const std::string encipher = "openssl enc -aes-256-ecb -K " + Hex(kTestKey) +
                                 " -base64 -A -in '" + (folder / "clear.txt").native() +
                                 "' -out '" + (folder / "theirs.b64").native() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(folder / "out.txt"), clear);
    EXPECT_EQ(std::system(encipher.c_str()), 0);
    EXPECT_EQ(DataEncryptor::Decrypt(ReadFile(folder / "theirs.b64")).value, clear);
    fs::remove_all(folder);
}

TEST_F(DataEncryptorTest, TextThatIsNotBase64ComesBackWithOneErrorLine) {
    const std::string cipher = DataEncryptor::Encrypt("abcdefghijklmnopqrstuvwxyz").value;
    const std::vector<std::string> cases = {
        "<LevelData><Level id=\"1\"/></LevelData>",  // a file written before encipherment
        "abc",                                       // not a multiple of four
        "ab=c",                                      // padding inside
        cipher.substr(0, cipher.size() - 1),         // a torn cipher text
        "AAAA\x01\x02\x03\x04",                      // binary garbage
    };
    for (const std::string& text : cases) {
        // A new log for each text, counted before DecryptStored runs, so the one line belongs to
        // Decrypt alone.
        const engine::RecordingLog logged;
        EXPECT_EQ(DataEncryptor::Decrypt(text).value, text);
        EXPECT_EQ(logged.Entries().size(), 1u) << logged.Listing();
        EXPECT_TRUE(logged.HasOnce(engine::LogLevel::Warning, "DataEncryptor", "is not Base64"));
        EXPECT_EQ(DataEncryptor::DecryptStored(text).value.form, DataEncryptor::StoredForm::Clear);
    }
}

TEST_F(DataEncryptorTest, Base64ThatDoesNotDecipherIsACipherErrorNotAFormatError) {
    ASSERT_TRUE(DataEncryptor::SetKeyText(kOtherKey));
    // Enciphered while the other key is set; the built-in key is restored before anything is read.
    const std::string otherKeys = DataEncryptor::Encrypt("a record under another key").value;
    DataEncryptor::SetKeyText("");
    const std::string cipher = DataEncryptor::Encrypt("0123456789abcdefXYZ").value;
    using Error = DataEncryptor::CipherError;
    struct Case {
        std::string text;
        Error error;
    };
    // Eight characters decode to 6 bytes, and the first 24 of the 44 to 18, neither a multiple of
    // 16. The last two rows do have whole blocks and fail at the padding. A wrong key can pass
    // that check by chance, but ECB gives the same bytes in each run, so the result is repeatable.
    const std::vector<Case> cases = {
        {"AAAAAAAA", Error::NotBlocks},            // six bytes: not a whole block
        {cipher.substr(0, 24), Error::NotBlocks},  // cut at a Base64 quad, inside the 2nd block
        {DataEncryptor::EncodeBase64(std::vector<std::uint8_t>(16, 0)), Error::BadPadding},
        {otherKeys, Error::BadPadding},
    };
    for (const Case& c : cases) {
        const auto clear = DataEncryptor::Decrypt(c.text);
        EXPECT_FALSE(clear.Ok()) << c.text;
        EXPECT_EQ(clear.Error(), c.error) << c.text << ": " << clear.message;
        // DecryptStored must report the same error and not take a damaged cipher text for a clear
        // one.
        const auto stored = DataEncryptor::DecryptStored(c.text);
        EXPECT_FALSE(stored.Ok()) << c.text;
        EXPECT_EQ(stored.Error(), c.error) << c.text << ": " << stored.message;
        EXPECT_FALSE(DataEncryptor::IsCipherText(c.text)) << c.text;
    }
}

TEST_F(DataEncryptorTest, WhiteSpaceInsideTheCipherTextIsIgnored) {
    const std::string cipher = DataEncryptor::Encrypt("spaced out").value;
    std::string spaced = " \r\n";
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        spaced += cipher[i];
        // Breaks follow the characters at 4, 9, 14 and 19, alternating between a line break and
        // space with tab. Steps of five make them fall inside the Base64 groups of four as well as
        // between them.
        if (i % 5 == 4)
            spaced += (i % 2 == 0) ? "\r\n" : " \t";
    }
    spaced += "\n";
    EXPECT_EQ(DataEncryptor::Decrypt(spaced).value, "spaced out");
}

// What reads as Base64 and what does not, also past the first few kilobytes of a long text.
TEST_F(DataEncryptorTest, Base64IsReadOnlyInItsStandardForm) {
    // 9000 bytes make 12000 characters without padding, as 9000 divides by 3.
    const std::string longText = DataEncryptor::EncodeBase64(std::vector<std::uint8_t>(9000, 7));
    const std::string longBytes(9000, '\7');
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> bytes;
    };
    // In the broken long text the last 8 characters are replaced by 8 others, so the length still
    // fits and the "-" is the one thing wrong.
    const Case cases[] = {
        {"empty", "", std::string()},
        {"two of padding", "QQ==", std::string("A")},
        {"one of padding", "QUI=", std::string("AB")},
        {"no padding", "QUJD", std::string("ABC")},
        {"spaces and breaks inside", " QU\tJ\r\nD\n", std::string("ABC")},
        {"\"=\" inside", "Q=JD", std::nullopt},
        {"more than two of padding", "QUJD====", std::nullopt},
        {"padding alone", "====", std::nullopt},
        {"a length that is no multiple of four", "QUJ", std::nullopt},
        {"a character outside the alphabet", "QU<D", std::nullopt},
        {"a clear text", "<LevelData/>", std::nullopt},
        {"a long text", longText, longBytes},
        {"a long text broken near its end", longText.substr(0, longText.size() - 8) + "AAA-AAAA",
         std::nullopt},
        {"a long text with a break near its end",
         longText.substr(0, longText.size() - 8) + "\n" + longText.substr(longText.size() - 8),
         longBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = DataEncryptor::DecodeBase64(c.text);
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value());
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes);
        }
    }
}

TEST_F(DataEncryptorTest, EncipheredNamesNeverHoldASlash) {
    int slashes = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string text = "Folder" + std::to_string(i);
        const std::string cipher = DataEncryptor::Encrypt(text).value;
        // A "/" would split a file name into folders. The "#" put in its place is not a Base64
        // character, so it cannot be confused with one.
        const std::string name = DataEncryptor::GetEncryptedString(text).value;
        EXPECT_EQ(name.find('/'), std::string::npos);
        std::string expected = cipher;
        std::replace(expected.begin(), expected.end(), '/', '#');
        EXPECT_EQ(name, expected);
        // Counts the cipher texts that really hold a slash; with none, the comparisons above would
        // prove nothing.
        slashes += cipher.find('/') != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(slashes, 0) << "the sample must include cipher texts with '/'";
}

TEST_F(DataEncryptorTest, StoredTextsAreReadInEveryFormTheyWereWritten) {
    const std::string clear = "<Root><A>1</A></Root>";
    const std::string once = DataEncryptor::Encrypt(clear).value;
    // Enciphering a text that is already cipher text adds a second layer, and DecryptStored has to
    // take off both to reach the same clear text.
    const std::string twice = DataEncryptor::Encrypt(once).value;
    struct Case {
        std::string stored;
        DataEncryptor::StoredForm form;
    };
    const std::vector<Case> cases = {
        {clear, DataEncryptor::StoredForm::Clear},
        {once, DataEncryptor::StoredForm::Enciphered},
        {twice, DataEncryptor::StoredForm::DoublyEnciphered},
    };
    for (const Case& c : cases) {
        const auto read = DataEncryptor::DecryptStored(c.stored).value;
        EXPECT_EQ(read.form, c.form);
        EXPECT_EQ(read.clear, clear);
    }
    EXPECT_TRUE(DataEncryptor::IsCipherText(once));
    EXPECT_FALSE(DataEncryptor::IsCipherText(clear));
    EXPECT_EQ(DataEncryptor::DecryptStored("").value.form, DataEncryptor::StoredForm::Clear);
}

TEST_F(DataEncryptorTest, AKeyOfTheWrongLengthIsRefused) {
    // The same text under the same key gives the same cipher text, so comparing with this one
    // shows whether the key has changed.
    const std::string before = DataEncryptor::Encrypt("abc").value;
    EXPECT_FALSE(DataEncryptor::SetKeyText("short"));
    EXPECT_FALSE(DataEncryptor::SetKeyText(std::string(33, '1')));
    // A refused key, too short or one character too long, leaves the key in force as it was.
    EXPECT_EQ(DataEncryptor::Encrypt("abc").value, before);
    ASSERT_TRUE(DataEncryptor::SetKeyText(kTestKey));
    EXPECT_NE(DataEncryptor::Encrypt("abc").value, before);
    DataEncryptor::SetKeyText("");
    EXPECT_EQ(DataEncryptor::Encrypt("abc").value, before);
}

}  // namespace
