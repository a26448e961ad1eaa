#include "profile/DataEncryptor.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace spotdiff {

namespace {

// The built-in key of every install: files written under it must stay readable, so it is
// only ever overridden, never changed.
constexpr std::string_view kBuiltInKeyText = "73914052861739405218639027451863";
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kBlock = 16;
constexpr const char* kKeyVariable = "SPOTDIFF_STORED_DATA_KEY";

std::string& OverrideKey() {
    static std::string key;
    return key;
}

std::string EnvironmentOrBuiltInKey() {
    if (const char* value = std::getenv(kKeyVariable); value != nullptr && *value != '\0') {
        if (std::string_view(value).size() == kKeyLength)
            return value;
        engine::LogWarning("DataEncryptor")
            << "ignored " << kKeyVariable << ": the key must be 32 bytes long";
    }
    return std::string(kBuiltInKeyText);
}

// Whether `text` is well-formed UTF-8. Every clear text is UTF-8, while a cipher text read
// under another key gives random bytes, which are not (a long run of them all but never is).
bool IsUtf8(std::string_view text) {
    return engine::Utf8::IsValid(text);
}

// What each byte is to the base-64 reader, looked up rather than compared: a stored file is
// deciphered whole at every launch, and the progress file grows with every chapter.
enum Base64Class : unsigned char { kOther, kLetter, kSpace };
constexpr std::array<unsigned char, 256> kBase64Classes = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<std::size_t>(c)] = kLetter;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[static_cast<std::size_t>(c)] = kLetter;
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<std::size_t>(c)] = kLetter;
    classes['+'] = kLetter;
    classes['/'] = kLetter;
    for (char c : {' ', '\t', '\r', '\n'})
        classes[static_cast<unsigned char>(c)] = kSpace;
    return classes;
}();

// The same classes as marks to be or-ed together: a letter or "=" marks nothing.
constexpr unsigned char kSpaceMark = 1;
constexpr unsigned char kForeignMark = 2;
constexpr std::array<unsigned char, 256> kBase64Marks = [] {
    std::array<unsigned char, 256> marks{};
    for (std::size_t c = 0; c < marks.size(); ++c) {
        if (kBase64Classes[c] == kSpace)
            marks[c] = kSpaceMark;
        else if (kBase64Classes[c] != kLetter && c != static_cast<std::size_t>('='))
            marks[c] = kForeignMark;
    }
    return marks;
}();

bool IsBase64Space(char c) {
    return kBase64Classes[static_cast<unsigned char>(c)] == kSpace;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

using Bytes = DataEncryptor::CipherResult<std::vector<std::uint8_t>>;
using CipherError = DataEncryptor::CipherError;

// One AES-256-ECB pass with PKCS#7 padding over the whole input.
Bytes RunCipher(bool encrypt, const std::string& key, const std::uint8_t* data,
                std::size_t length) {
    if (!encrypt && (length == 0 || length % kBlock != 0))
        return Bytes::Failure(CipherError::NotBlocks,
                              "the cipher text is " + std::to_string(length) +
                                  " bytes long, not a whole number of blocks");
    if (length > static_cast<std::size_t>(INT32_MAX) - kBlock)
        return Bytes::Failure(CipherError::TooLong, "the text is too long for the cipher");
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                                      reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                                      encrypt ? 1 : 0) != 1)
        return Bytes::Failure(CipherError::Library, "the cipher could not be set up");
    std::vector<std::uint8_t> out(length + kBlock);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, data, static_cast<int>(length)) != 1)
        return Bytes::Failure(CipherError::Library, "the cipher failed");
    int tail = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1)
        return encrypt ? Bytes::Failure(CipherError::Library, "the cipher failed")
                       : Bytes::Failure(CipherError::BadPadding, "the cipher text has bad padding");
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(tail));
    return Bytes::Success(std::move(out));
}

}  // namespace

const std::string& DataEncryptor::KeyText() {
    static const std::string fromEnvironment = EnvironmentOrBuiltInKey();
    return OverrideKey().empty() ? fromEnvironment : OverrideKey();
}

bool DataEncryptor::SetKeyText(std::string_view keyText) {
    if (!keyText.empty() && keyText.size() != kKeyLength)
        return false;
    OverrideKey() = std::string(keyText);
    return true;
}

std::optional<std::vector<std::uint8_t>> DataEncryptor::DecodeBase64(std::string_view text) {
    // One look at each byte first: a byte outside the alphabet, white space and "=" is no
    // Base64 wherever it stands, so a clear text is turned away at its first "<" without a
    // copy. Line breaks are then dropped; text without any is read where it is.
    // The bytes' marks are gathered without a branch per byte; a stretch at a time is judged.
    constexpr std::size_t kStretch = 4096;
    unsigned char marks = 0;
    for (std::size_t at = 0; at < text.size(); at += kStretch) {
        const std::string_view stretch = text.substr(at, kStretch);
        for (char c : stretch)
            marks |= kBase64Marks[static_cast<unsigned char>(c)];
        if ((marks & kForeignMark) != 0)
            return std::nullopt;
    }
    const bool spaced = (marks & kSpaceMark) != 0;
    std::string spaceless;
    std::string_view compact = text;
    if (spaced) {
        spaceless.reserve(text.size());
        for (char c : text) {
            if (!IsBase64Space(c))
                spaceless.push_back(c);
        }
        compact = spaceless;
    }
    if (compact.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=')
        ++padding;
    // Only letters and "=" are left, so letters only before the padding means no "=" there.
    if (compact.substr(0, compact.size() - padding).find('=') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(compact.size() / 4 * 3 + 1);
    if (compact.empty())
        return std::vector<std::uint8_t>{};
    const int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                        static_cast<int>(compact.size()));
    if (decoded < 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

std::string DataEncryptor::EncodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(std::max(written, 0)));
    return text;
}

DataEncryptor::CipherResult<std::string> DataEncryptor::Encrypt(std::string_view toEncrypt) {
    const Bytes cipher = RunCipher(
        true, KeyText(), reinterpret_cast<const std::uint8_t*>(toEncrypt.data()), toEncrypt.size());
    if (!cipher)
        return CipherResult<std::string>::Failure(cipher.error, cipher.message);
    return CipherResult<std::string>::Success(EncodeBase64(cipher.value));
}

DataEncryptor::CipherResult<std::optional<std::string>> DataEncryptor::DecipherUnder(
    const std::string& key, std::string_view text) {
    using Clear = CipherResult<std::optional<std::string>>;
    const auto bytes = DecodeBase64(text);
    if (!bytes)
        return Clear::Success(std::nullopt);
    if (bytes->empty())
        return Clear::Success(std::string(text));
    const Bytes clear = RunCipher(false, key, bytes->data(), bytes->size());
    if (!clear)
        return Clear::Failure(clear.error, clear.message);
    return Clear::Success(
        std::string(reinterpret_cast<const char*>(clear.value.data()), clear.value.size()));
}

DataEncryptor::CipherResult<std::string> DataEncryptor::Decrypt(std::string_view toDecrypt) {
    auto clear = DecipherUnder(KeyText(), toDecrypt);
    if (!clear)
        return CipherResult<std::string>::Failure(clear.error, std::move(clear.message));
    if (clear.value)
        return CipherResult<std::string>::Success(*std::move(clear.value));
    engine::LogWarning("DataEncryptor") << "the text is not Base64; it is read as clear text";
    return CipherResult<std::string>::Success(std::string(toDecrypt));
}

DataEncryptor::CipherResult<std::string> DataEncryptor::GetEncryptedString(
    std::string_view toEncrypt) {
    CipherResult<std::string> name = Encrypt(toEncrypt);
    std::replace(name.value.begin(), name.value.end(), '/', '#');
    return name;
}

bool DataEncryptor::IsCipherText(std::string_view text) {
    return IsCipherTextUnder(KeyText(), text);
}

bool DataEncryptor::IsCipherTextUnder(const std::string& key, std::string_view text) {
    const auto bytes = DecodeBase64(text);
    if (!bytes || bytes->empty())
        return false;
    return RunCipher(false, key, bytes->data(), bytes->size()).Ok();
}

DataEncryptor::CipherResult<DataEncryptor::StoredText> DataEncryptor::DecryptStoredUnder(
    const std::string& key, std::string_view stored) {
    using Read = CipherResult<StoredText>;
    StoredText result;
    const bool blank = std::all_of(stored.begin(), stored.end(), IsBase64Space);
    auto once = blank ? CipherResult<std::optional<std::string>>{} : DecipherUnder(key, stored);
    if (!once)
        return Read::Failure(once.error, std::move(once.message));
    if (!once.value) {
        result.clear = std::string(stored);
        return Read::Success(std::move(result));
    }
    result.form = StoredForm::Enciphered;
    // An inner layer is peeled only when it deciphers cleanly: a clear text that merely looks
    // like Base64 stays as it is.
    if (IsCipherTextUnder(key, *once.value)) {
        result.form = StoredForm::DoublyEnciphered;
        result.clear = *DecipherUnder(key, *once.value).value;
        return Read::Success(std::move(result));
    }
    result.clear = *std::move(once.value);
    return Read::Success(std::move(result));
}

DataEncryptor::CipherResult<DataEncryptor::StoredText> DataEncryptor::DecryptStored(
    std::string_view stored) {
    const std::string& key = KeyText();
    if (key == kBuiltInKeyText)
        return DecryptStoredUnder(key, stored);
    // Another key is configured, but files written before it was set are under the built-in
    // key. Such a file fails under the configured key (or, once in 256, passes its padding
    // check and yields bytes that are not UTF-8); it is then read under the built-in key.
    const std::string builtIn(kBuiltInKeyText);
    CipherResult<StoredText> configured = DecryptStoredUnder(key, stored);
    const bool configuredReads = configured && (configured.value.form == StoredForm::Clear ||
                                                IsUtf8(configured.value.clear));
    if (configuredReads)
        return configured;
    CipherResult<StoredText> fallback = DecryptStoredUnder(builtIn, stored);
    if (fallback && fallback.value.form != StoredForm::Clear &&
        (!configured || IsUtf8(fallback.value.clear))) {
        fallback.value.form = StoredForm::BuiltInKey;
        return fallback;
    }
    return configured;
}

}  // namespace spotdiff
