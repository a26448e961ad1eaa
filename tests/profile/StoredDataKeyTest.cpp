// The stored-data key may come from the environment of the process instead of the source: a
// 32-byte text there enciphers every stored file, anything else leaves the built-in key.
//
// The key is taken once per process, at the first cipher call, so each case runs in a fresh
// copy of this test program (gtest re-executes itself for the "threadsafe" exit style) with
// the variable set before that first call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "profile/DataEncryptor.h"

using namespace spotdiff;

namespace {

constexpr const char* kVariable = "SPOTDIFF_STORED_DATA_KEY";
// Every file written so far was enciphered under this text; it must stay the fallback.
constexpr const char* kBuiltInKey = "73914052861739405218639027451863";
constexpr const char* kInstallKey = "0123456789abcdef0123456789ABCDEF";

// In the fresh process: sets the variable, enciphers a text, and exits with 0 when that cipher
// text is the one `expectedKey` gives and it differs from the one `otherKey` gives.
[[noreturn]] void EncipherUnderVariable(const std::string& variable, const std::string& expectedKey,
                                        const std::string& otherKey) {
    ::setenv(kVariable, variable.c_str(), 1);
    const std::string clear = "<UserProfileData><_TotalCoins>100</_TotalCoins></UserProfileData>";
    const std::string underVariable = DataEncryptor::Encrypt(clear).value;
    DataEncryptor::SetKeyText(expectedKey);
    const std::string underExpected = DataEncryptor::Encrypt(clear).value;
    DataEncryptor::SetKeyText(otherKey);
    const std::string underOther = DataEncryptor::Encrypt(clear).value;
    DataEncryptor::SetKeyText("");
    const bool readsBack = DataEncryptor::Decrypt(underVariable).value == clear;
    std::exit(underVariable == underExpected && underVariable != underOther && readsBack ? 0 : 1);
}

TEST(StoredDataKeyTest, AKeyFromTheEnvironmentIsUsedAndAMalformedOneIsIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::string variable;
        std::string expectedKey;
        std::string otherKey;
    };
    const std::vector<Case> cases = {
        {"a 32-byte key", kInstallKey, kInstallKey, kBuiltInKey},
        {"too short", "0123456789", kBuiltInKey, kInstallKey},
        {"one byte too long", std::string(kInstallKey) + "X", kBuiltInKey, kInstallKey},
        {"empty", "", kBuiltInKey, kInstallKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(EncipherUnderVariable(c.variable, c.expectedKey, c.otherKey),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
