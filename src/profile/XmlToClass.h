#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <pugixml.hpp>

#include "engine/FileSystem.h"
#include "engine/Result.h"

namespace spotdiff {

// Records written as the XML of their public fields, enciphered whole, and read back.
//
// A record type offers `template <class V> void VisitFields(V& v)` that calls
// `v.Field("ElementName", member)` for every public field in declaration order. Supported
// members: integers, float, double, bool ("true"/"false"), std::string (an empty text is left
// out), std::vector<std::string> (one `string` element per item) and nested records. The file
// holds the declaration, the root element named after the type (or `T::XmlRootName()` when it
// has one) with the usual xsi/xsd namespace attributes, and one element per field.
//
// Reading takes elements by name and ignores unknown ones; a missing element keeps the value
// the type's default constructor gives; a list read replaces the default list. Nothing is
// written while a file is read except once, after a successful read of a file in an older form
// (clear text, enciphered twice, or enciphered under the built-in key while another key is
// configured), which is then rewritten (atomically) enciphered once under the configured key.
// Main thread only.
class XmlToClass {
  public:
    XmlToClass() = delete;

    // Why a record was not read.
    enum class Failure {
        None,
        NotFound,    // no file at the path
        Unreadable,  // the file could not be read
        Cipher,      // Base64 that does not decipher under the key (torn, another key)
        NotXml,      // the clear text is not an XML document with a root
        WrongRoot,   // a document of another record type
        BadValue,    // a field whose text is not a value of its type
    };

    template <class T>
    using ReadResult = engine::Result<T, Failure>;

    // Writes `obj` to directoryPath + "/" + fileName + ".xml", enciphered, in one atomic write.
    // A failure is returned (and logged) and the previous file is kept.
    template <class T>
    static engine::FileResult ClassToXml(const T& obj, std::string_view fileName,
                                         std::string_view directoryPath) {
        return WriteEnciphered(PathOf(fileName, directoryPath), ClassToText(obj));
    }

    // The record in dirPath + "/" + fileName + ".xml"; no record for an empty file. Fails for
    // a missing or unreadable file, a cipher text that does not decipher, a text that is not a
    // document of this type, or a field that does not read.
    template <class T>
    static ReadResult<std::optional<T>> xmlToClass(std::string_view fileName,
                                                   std::string_view dirPath) {
        using Read = ReadResult<std::optional<T>>;
        const std::string path = PathOf(fileName, dirPath);
        ReadResult<Loaded> loaded = LoadClearText(path);
        if (!loaded)
            return Read::Failure(loaded.error, std::move(loaded.message));
        if (loaded.value.clear.empty())
            return Read::Success(std::nullopt);
        ReadResult<T> record = TextToRecord<T>(loaded.value.clear);
        if (!record)
            return Read::Failure(record.error, std::move(record.message));
        if (loaded.value.olderForm)
            Migrate(path, loaded.value.clear);
        return Read::Success(std::move(record.value));
    }

    // The record an XML text holds; fails as xmlToClass does for the text.
    template <class T>
    static ReadResult<T> stringToClass(std::string_view text) {
        return TextToRecord<T>(text);
    }

    // The clear XML text of a record: declaration, root, one element per field, indented.
    template <class T>
    static std::string ClassToText(const T& obj) {
        pugi::xml_document document;
        pugi::xml_node root = StartDocument(document, RootName<T>());
        Writer writer{root};
        // Visiting needs a mutable record; the writer only reads the members.
        const_cast<T&>(obj).VisitFields(writer);
        return DocumentText(document);
    }

  private:
    struct Loaded {
        std::string clear;
        bool olderForm = false;
    };

    // Stands in for a visitor when telling whether a member type is a record.
    struct Probe {
        template <class M>
        void Field(std::string_view, M&) {}
    };
    template <class M>
    static constexpr bool kIsRecord = requires(M& member, Probe& probe) {
        member.VisitFields(probe);
    };

    template <class M>
    static constexpr bool kIsNumber =
        (std::is_integral_v<M> && !std::is_same_v<M, bool>) || std::is_floating_point_v<M>;

    struct Writer {
        pugi::xml_node node;

        template <class M>
        void Field(std::string_view name, const M& member) {
            const std::string element(name);
            if constexpr (std::is_same_v<M, bool>) {
                node.append_child(element.c_str()).text().set(member ? "true" : "false");
            } else if constexpr (kIsNumber<M>) {
                node.append_child(element.c_str()).text().set(NumberText(member).c_str());
            } else if constexpr (std::is_same_v<M, std::string>) {
                if (!member.empty())
                    node.append_child(element.c_str()).text().set(member.c_str());
            } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
                pugi::xml_node list = node.append_child(element.c_str());
                for (const std::string& item : member)
                    list.append_child("string").text().set(item.c_str());
            } else {
                static_assert(kIsRecord<M>,
                              "a field must be a number, bool, text, list of "
                              "texts or a record with VisitFields");
                Writer nested{node.append_child(element.c_str())};
                const_cast<M&>(member).VisitFields(nested);
            }
        }
    };

    // Reads the fields until the first that does not hold a value of its type; `badValue`
    // then says which, and the fields after it are left as they are.
    struct Reader {
        pugi::xml_node node;
        std::string* badValue;

        template <class M>
        void Field(std::string_view name, M& member) {
            if (!badValue->empty())
                return;
            const std::string element(name);
            const pugi::xml_node child = node.child(element.c_str());
            if (!child)
                return;
            const char* text = child.text().get();
            if constexpr (std::is_same_v<M, bool>) {
                if (const std::optional<bool> value = ParseBool(text))
                    member = *value;
                else
                    *badValue = BadValueText(element, text, "\"true\" or \"false\"");
            } else if constexpr (kIsNumber<M>) {
                if (!ReadNumber(text, member))
                    *badValue = BadValueText(
                        element, text,
                        std::is_floating_point_v<M> ? "a number" : "an integer in range");
            } else if constexpr (std::is_same_v<M, std::string>) {
                member = child.text().get();
            } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
                member.clear();
                for (const pugi::xml_node item : child.children("string"))
                    member.emplace_back(item.text().get());
            } else {
                static_assert(kIsRecord<M>,
                              "a field must be a number, bool, text, list of "
                              "texts or a record with VisitFields");
                Reader nested{child, badValue};
                member.VisitFields(nested);
            }
        }
    };

    template <class T>
    static std::string RootName() {
        if constexpr (requires { T::XmlRootName(); })
            return std::string(T::XmlRootName());
        else
            return TypeNameOf(typeid(T));
    }

    template <class T>
    static ReadResult<T> TextToRecord(std::string_view text) {
        pugi::xml_document document;
        ReadResult<pugi::xml_node> root = ParseRoot(document, text, RootName<T>());
        if (!root)
            return ReadResult<T>::Failure(root.error, std::move(root.message));
        T record{};
        std::string badValue;
        Reader reader{root.value, &badValue};
        record.VisitFields(reader);
        if (!badValue.empty())
            return ReadResult<T>::Failure(Failure::BadValue, std::move(badValue));
        return ReadResult<T>::Success(std::move(record));
    }

    // Whether `text` holds a value of the member's type; the member is set only when it does.
    template <class M>
    static bool ReadNumber(const char* text, M& member) {
        if constexpr (std::is_floating_point_v<M>) {
            const std::optional<double> value = ParseDouble(text);
            if (value)
                member = static_cast<M>(*value);
            return value.has_value();
        } else if constexpr (std::is_signed_v<M>) {
            const std::optional<long long> value =
                ParseSigned(text, std::numeric_limits<M>::min(), std::numeric_limits<M>::max());
            if (value)
                member = static_cast<M>(*value);
            return value.has_value();
        } else {
            const std::optional<unsigned long long> value =
                ParseUnsigned(text, std::numeric_limits<M>::max());
            if (value)
                member = static_cast<M>(*value);
            return value.has_value();
        }
    }

    // Out of line: files, cipher, document set-up and the text forms of values.
    static std::string PathOf(std::string_view fileName, std::string_view directoryPath);
    static engine::FileResult WriteEnciphered(const std::string& path, const std::string& clear);
    static ReadResult<Loaded> LoadClearText(const std::string& path);
    static void Migrate(const std::string& path, const std::string& clear);
    static pugi::xml_node StartDocument(pugi::xml_document& document, const std::string& root);
    static ReadResult<pugi::xml_node> ParseRoot(pugi::xml_document& document, std::string_view text,
                                                const std::string& root);
    static std::string DocumentText(const pugi::xml_document& document);
    static std::string TypeNameOf(const std::type_info& type);
    static std::string NumberText(long long value);
    static std::string NumberText(unsigned long long value);
    static std::string NumberText(double value);
    template <class M>
    static std::string NumberText(M value) requires(!std::is_same_v<M, long long> &&
                                                    !std::is_same_v<M, unsigned long long> &&
                                                    !std::is_same_v<M, double>) {
        if constexpr (std::is_same_v<M, float>)
            return FloatText(value);
        else if constexpr (std::is_signed_v<M>)
            return NumberText(static_cast<long long>(value));
        else
            return NumberText(static_cast<unsigned long long>(value));
    }
    static std::string FloatText(float value);
    // The value a field's text holds, blanks around it ignored; none when it holds no value
    // of the type (or one out of range).
    static std::optional<bool> ParseBool(const char* text);
    static std::optional<double> ParseDouble(const char* text);
    static std::optional<long long> ParseSigned(const char* text, long long min, long long max);
    static std::optional<unsigned long long> ParseUnsigned(const char* text,
                                                           unsigned long long max);
    // "element 'E' holds 'T', not <expected>", the text trimmed.
    static std::string BadValueText(const std::string& element, const char* text,
                                    std::string_view expected);
};

}  // namespace spotdiff
