#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace spotdiff {

// The cipher of every file the game keeps on the device: AES-256 in ECB mode with PKCS#7
// padding over the UTF-8 bytes of the clear text, no IV and no header, written as standard
// Base64 (with "+" and "/", "=" padding, no line breaks). Stored files depend on this exact
// form, so it must not change; it hides the files from casual reading and carries no integrity
// check.
//
// The key is a 32-byte text taken, in this order, from SetKeyText, the environment variable
// "SPOTDIFF_STORED_DATA_KEY", or the built-in value. It is never logged. Stateless apart from
// the key; main thread only.
class DataEncryptor {
  public:
    DataEncryptor() = delete;

    // Why a text was not enciphered or deciphered. The message never holds the key or the
    // data.
    enum class CipherError {
        None,
        NotBlocks,   // the cipher bytes are not a whole number of blocks (a torn file)
        BadPadding,  // the last block's padding does not check out (torn, another key)
        TooLong,     // the text is too long for the cipher
        Library,     // the cipher library could not be set up, or failed
    };
    template <class T>
    using CipherResult = engine::Result<T, CipherError>;

    // How a stored text was found to be written.
    enum class StoredForm {
        Clear,             // not Base64: a file written before encipherment, used as it is
        Enciphered,        // one layer of the cipher
        DoublyEnciphered,  // the cipher over a text that was already enciphered
        BuiltInKey,        // another key is configured, but the file is under the built-in one
    };

    struct StoredText {
        StoredForm form = StoredForm::Clear;
        std::string clear;
    };

    // Base64 of the cipher text of `toEncrypt`. Fails only when the cipher library itself
    // fails (Library) or the text is beyond its reach (TooLong).
    static CipherResult<std::string> Encrypt(std::string_view toEncrypt);
    // The clear text of a Base64 cipher text. White space inside the text is ignored. A text
    // that is not Base64 (plain XML contains "<") is logged as one error line and returned
    // unchanged; the empty text is returned as it is. Valid Base64 that does not decipher
    // fails (NotBlocks, BadPadding).
    static CipherResult<std::string> Decrypt(std::string_view toDecrypt);
    // Encrypt with every "/" replaced by "#", so the result can name a file or folder.
    static CipherResult<std::string> GetEncryptedString(std::string_view toEncrypt);

    // Reads a stored file's text whatever its form: clear text (not Base64) as it is, one
    // layer deciphered, or, when the deciphered text is itself a cipher text of this key (a
    // file enciphered a second time), both layers. With a key other than the built-in one
    // configured, a text that does not decipher under it (or gives bytes that are not UTF-8)
    // is read under the built-in key (form BuiltInKey: the caller rewrites it under the
    // configured key). Nothing is logged; fails with the configured key's reason when neither
    // key reads the text.
    static CipherResult<StoredText> DecryptStored(std::string_view stored);
    // Whether `text` is Base64 that deciphers under the key, i.e. must not be enciphered again.
    static bool IsCipherText(std::string_view text);

    // The bytes of a standard Base64 text, white space ignored; nullopt when it is not Base64
    // (a character outside the alphabet, "=" other than at the end, a length that is not a
    // multiple of four).
    static std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);
    static std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);

    // Replaces the key for this process (an empty text goes back to the environment or the
    // built-in key). A text that is not 32 bytes long is refused: false, key unchanged.
    static bool SetKeyText(std::string_view keyText);

  private:
    static const std::string& KeyText();
    // The clear text, or no value (and success) for a text that is not Base64.
    static CipherResult<std::optional<std::string>> DecipherUnder(const std::string& key,
                                                                  std::string_view text);
    static bool IsCipherTextUnder(const std::string& key, std::string_view text);
    static CipherResult<StoredText> DecryptStoredUnder(const std::string& key,
                                                       std::string_view stored);
};

}  // namespace spotdiff
