/*
 * Turns records into enciphered XML files and back, doing the work that does not depend on the
 * record type for the templates in the header. On a write, StartDocument builds the tree, the
 * header's Writer fills it with the number texts made here, and WriteEnciphered stores the result.
 * On a read, LoadClearText deciphers the file, ParseRoot checks the root, and the Parse functions
 * judge each scalar text. Migrate runs last, after the whole record has read, so a file that fails
 * to read is not rewritten. Failures travel back as results with a message.
 */
#include "profile/XmlToClass.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/Log.h"
#include "profile/DataEncryptor.h"
#include "profile/XMLParser.h"

using engine::FileError;
using engine::FileResult;
using engine::FileSystem;

namespace spotdiff {

namespace {

// The result is a view into the caller's buffer, so it must not outlive `text`, which must not be
// null. "  42\n" gives "42"; blank or empty text gives an empty view.
std::string_view Trimmed(const char* text) {
    std::string_view view(text);
    const auto first = view.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = view.find_last_not_of(" \t\r\n");
    return view.substr(first, last - first + 1);
}

template <class N>
std::string ShortestText(N value) {
    char buffer[64];
    // Without a precision argument, to_chars gives the shortest digits that read back to the same
    // value, whatever the locale. It writes no terminating zero, so the string is built from the
    // range up to `end`.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string();
}

// Names the special values as XML Schema does, since to_chars would write "nan" and "inf", which
// ParseDouble rejects.
template <class F>
std::string FloatingText(F value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    return ShortestText(value);
}

}  // namespace

// `fileName` comes without its extension: "Player" in "/data" gives "/data/Player.xml". The slash
// is added even when the directory text is empty.
std::string XmlToClass::PathOf(std::string_view fileName, std::string_view directoryPath) {
    std::string path(directoryPath);
    path.append("/").append(fileName).append(".xml");
    return path;
}

// Enciphers before touching the file, so a cipher failure leaves the stored record as it was. That
// failure is returned as an IoError, with the cipher's own message telling it from a failed write.
FileResult XmlToClass::WriteEnciphered(const std::string& path, const std::string& clear) {
    FileResult result;
    if (const auto cipher = DataEncryptor::Encrypt(clear); cipher)
        result = FileSystem::WriteText(path, cipher.value);
    else
        result = FileResult::Failure(FileError::IoError,
                                     "enciphering '" + path + "' failed: " + cipher.message);
    if (!result)
        engine::LogError("XmlToClass") << "kept the previous file: " << result.message;
    return result;
}

XmlToClass::ReadResult<XmlToClass::Loaded> XmlToClass::LoadClearText(const std::string& path) {
    auto stored = FileSystem::ReadText(path);
    if (!stored) {
        // NotFound stays apart so that a caller can tell a record never saved from one that exists
        // but cannot be read.
        const Failure failure =
            stored.Error() == FileError::NotFound ? Failure::NotFound : Failure::Unreadable;
        return ReadResult<Loaded>::Failure(failure, stored.message);
    }
    Loaded loaded;
    // An empty file is a success with empty clear text, which xmlToClass turns into "no record".
    // Returning here keeps it from being reported as a cipher failure.
    if (stored.value.empty())
        return ReadResult<Loaded>::Success(std::move(loaded));
    DataEncryptor::CipherResult<DataEncryptor::StoredText> text =
        DataEncryptor::DecryptStored(stored.value);
    if (!text)
        return ReadResult<Loaded>::Failure(Failure::Cipher,
                                           "'" + path + "' does not decipher: " + text.message);
    // Only decides whether the file is due for a rewrite; the clear text is taken the same way for
    // every form.
    switch (text.value.form) {
        case DataEncryptor::StoredForm::Clear:
            engine::LogWarning("XmlToClass")
                << "'" << path << "' is not Base64; it is read as clear text";
            loaded.olderForm = true;
            break;
        case DataEncryptor::StoredForm::DoublyEnciphered:
            engine::LogWarning("XmlToClass")
                << "'" << path << "' was enciphered twice; both layers are read";
            loaded.olderForm = true;
            break;
        case DataEncryptor::StoredForm::BuiltInKey:
            engine::LogInfo("XmlToClass") << "'" << path
                                          << "' is enciphered under the built-in key; it is "
                                             "rewritten under the configured key";
            loaded.olderForm = true;
            break;
        case DataEncryptor::StoredForm::Enciphered:
            break;
    }
    loaded.clear = std::move(text.value.clear);
    return ReadResult<Loaded>::Success(std::move(loaded));
}

// Rewrites the text exactly as it was read instead of writing the record out again, so elements
// the record type does not know survive the change of form. A failed write is logged by
// WriteEnciphered and does not fail the read.
void XmlToClass::Migrate(const std::string& path, const std::string& clear) {
    // Only a file that has just read as a whole record gets here, and the write is atomic, so
    // the worst outcome is that the file stays in its older, readable form.
    (void)WriteEnciphered(path, clear);
}

// The returned element is a handle into `document`, which must outlive it. The declaration is
// appended first because XML allows it only at the very start.
pugi::xml_node XmlToClass::StartDocument(pugi::xml_document& document, const std::string& root) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node element = document.append_child(root.c_str());
    element.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    element.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    return element;
}

XmlToClass::ReadResult<pugi::xml_node> XmlToClass::ParseRoot(pugi::xml_document& document,
                                                             std::string_view text,
                                                             const std::string& root) {
    using Root = ReadResult<pugi::xml_node>;
    // load_buffer copies the text, so `text` may go away afterwards. parse_ws_pcdata_single keeps
    // blanks that are an element's only content: a string field saved as two spaces reads back as
    // two spaces, while the indentation between elements is still dropped.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    if (!parsed)
        return Root::Failure(Failure::NotXml, std::string("the text is not XML: ") +
                                                  parsed.description() + " at offset " +
                                                  std::to_string(parsed.offset));
    pugi::xml_node element = document.document_element();
    if (!element)
        return Root::Failure(Failure::NotXml, "the text holds no root element");
    // Compared case by case and in full, so renaming a record type without giving it an
    // XmlRootName makes its saved files fail here.
    if (root != element.name())
        return Root::Failure(
            Failure::WrongRoot,
            "the root element is '" + std::string(element.name()) + "', not '" + root + "'");
    return Root::Success(element);
}

std::string XmlToClass::DocumentText(const pugi::xml_document& document) {
    // The same text as the file layer writes, carriage returns in texts kept as references.
    return XMLParser::DocumentText(document);
}

std::string XmlToClass::TypeNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free deleter. If it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The element carries the type's own name, not its namespaces.
    if (const auto colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

std::string XmlToClass::NumberText(long long value) {
    return ShortestText(value);
}
std::string XmlToClass::NumberText(unsigned long long value) {
    return ShortestText(value);
}
std::string XmlToClass::NumberText(double value) {
    return FloatingText(value);
}
// Kept apart from the double form because widening changes the shortest text: 0.1f is written
// "0.1", but as a double it would be "0.10000000149011612".
std::string XmlToClass::FloatText(float value) {
    return FloatingText(value);
}

// The result is never empty, which Reader relies on: a non-empty `badValue` is its sign to stop
// reading fields.
std::string XmlToClass::BadValueText(const std::string& element, const char* text,
                                     std::string_view expected) {
    return "element '" + element + "' holds '" + std::string(Trimmed(text)) + "', not " +
           std::string(expected);
}

// Case matters, so "True" is refused. "1" and "0" are accepted although the writer produces only
// the words.
std::optional<bool> XmlToClass::ParseBool(const char* text) {
    const std::string_view value = Trimmed(text);
    if (value == "true" || value == "1")
        return true;
    if (value == "false" || value == "0")
        return false;
    return std::nullopt;
}

std::optional<double> XmlToClass::ParseDouble(const char* text) {
    std::string_view value = Trimmed(text);
    if (value == "INF" || value == "Infinity")
        return HUGE_VAL;
    if (value == "-INF" || value == "-Infinity")
        return -HUGE_VAL;
    if (value == "NaN")
        return std::nan("");
    // from_chars takes a leading minus but not a plus, so a plus is removed first.
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double number = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must use up the whole text: "12px" stops at the "p" and is refused. "1e999" fails
    // as out of range, and isfinite refuses spellings such as "inf" that from_chars itself would
    // take.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Parses at full width and then applies the member's limits, so the caller's narrowing cast cannot
// change the value. For an 8-bit member (-128 to 127), "300" parses but is refused.
std::optional<long long> XmlToClass::ParseSigned(const char* text, long long min, long long max) {
    const std::string_view value = Trimmed(text);
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        number < min || number > max)
        return std::nullopt;
    return number;
}

// For an unsigned type from_chars does not accept a minus, so "-1" is refused instead of wrapping
// to a huge value. With a `max` of 255, "256" is refused too.
std::optional<unsigned long long> XmlToClass::ParseUnsigned(const char* text,
                                                            unsigned long long max) {
    const std::string_view value = Trimmed(text);
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    unsigned long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        number > max)
        return std::nullopt;
    return number;
}

}  // namespace spotdiff
