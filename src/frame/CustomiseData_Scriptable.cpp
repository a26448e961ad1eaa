/*
 * Turns the catalogue's JSON text into three typed lists and looks entries up by id. Load reads
 * the file and passes its text to Parse, which checks the root's keys and then runs ReadList once
 * per list. ReadList wraps each element in an EntryReader, and a Read function pulls the fields
 * out of it by name. The first fault throws a CatalogueError carrying its place, which Parse turns
 * into the error text, so a catalogue is delivered whole or not at all.
 */
#include "frame/CustomiseData_Scriptable.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/FileSystem.h"
#include "engine/HexText.h"

namespace spotdiff {

namespace {

using nlohmann::json;

// A fault in the catalogue; its message names the place. Caught by Parse, never escapes.
class CatalogueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value quoted in an error, shortened so that a huge value keeps the message readable.
std::string Quote(const json& value) {
    std::string text = value.dump();
    constexpr std::size_t kLimit = 60;
    // The limit counts bytes of the dumped JSON, quotation marks included; a cut value is 60 of
    // them plus the dots.
    if (text.size() > kLimit)
        text = text.substr(0, kLimit) + "...";
    return text;
}

// Being noreturn lets callers such as Product end on a call to this without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw CatalogueError(where + ": " + message);
}

constexpr std::array<std::pair<std::string_view, ProductType>, 4> kProductTypes{{
    {"DefaultOn", ProductType::DefaultOn},
    {"DefaultOff", ProductType::DefaultOff},
    {"Video", ProductType::Video},
    {"Coin", ProductType::Coin},
}};

// The fields of one list entry, read by name; `where` is "ShapeDataList[3]".
class EntryReader {
  public:
    // Keeps a reference to the entry, so the parsed root must outlive the reader. ReadList
    // satisfies this by using each reader as a temporary while the root is still held by Parse.
    EntryReader(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {
        if (!entry_.is_object())
            Fail(where_, "expected an object, got " + Quote(entry_));
    }

    const json* Find(std::string_view key) const {
        const auto it = entry_.find(key);
        return it == entry_.end() ? nullptr : &*it;
    }
    const json& Require(std::string_view key) const {
        const json* value = Find(key);
        if (value == nullptr)
            Fail(Field(key), "missing");
        return *value;
    }
    std::string Field(std::string_view key) const { return where_ + "." + std::string(key); }

    std::int32_t Integer(std::string_view key, std::int64_t min) const {
        return ToInteger(Require(key), key, min);
    }
    // Only absence gives 0. A field that is present is held to the same checks as a required one,
    // so "Coins": null is an error.
    std::int32_t OptionalInteger(std::string_view key, std::int64_t min) const {
        const json* value = Find(key);
        return value == nullptr ? 0 : ToInteger(*value, key, min);
    }

    std::string Picture(std::string_view key) const {
        const json& value = Require(key);
        // The type test has to come before get_ref, which throws the JSON library's own exception
        // on a non-string. Parse catches only CatalogueError while it reads the lists, so that
        // exception would escape.
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            Fail(Field(key),
                 "expected a picture path such as \"ui/icon_avatar\", got " + Quote(value));
        return value.get<std::string>();
    }

    Color32 Colour(std::string_view key) const {
        const json& value = Require(key);
        engine::Color32 colour;
        if (!value.is_string() ||
            !engine::ParseHexColor32(value.get_ref<const std::string&>(), colour))
            Fail(Field(key), "expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + Quote(value));
        // The engine's colour and the catalogue's are separate types, so the channels are copied
        // across one by one.
        return {colour.r, colour.g, colour.b, colour.a};
    }

    ProductType Product(std::string_view key) const {
        const json& value = Require(key);
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            for (const auto& [text, type] : kProductTypes) {
                if (name == text)
                    return type;
            }
        }
        // Reached both by a value that is not a string and by a name outside the table; the match
        // is exact, so "coin" is refused.
        Fail(Field(key),
             "expected one of \"DefaultOn\", \"DefaultOff\", \"Video\", \"Coin\", got " +
                 Quote(value));
    }

    // Refuses any key outside `known`.
    void OnlyKeys(std::initializer_list<std::string_view> known) const {
        for (const auto& item : entry_.items()) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end())
                Fail(Field(item.key()), "unknown field");
        }
    }

  private:
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, hence
    // two branches. With min 0, 200 passes through the first, while -1 reaches the second and
    // fails. A number written 2.0 is a float and is refused although its value is whole.
    std::int32_t ToInteger(const json& value, std::string_view key, std::int64_t min) const {
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        const std::string expected = "expected a whole number from " + std::to_string(min) +
                                     " to " + std::to_string(kMax) + ", got " + Quote(value);
        if (value.is_number_unsigned()) {
            // Compared as unsigned 64-bit before narrowing, so 3000000000 is refused instead of
            // wrapping to a negative number. The minimum is not tested here: both minimums in use,
            // kMinId and 0, are at or below any unsigned value. A caller with a positive minimum
            // would need that test added.
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax))
                Fail(Field(key), expected);
            return static_cast<std::int32_t>(value.get<std::uint64_t>());
        }
        if (!value.is_number_integer())
            Fail(Field(key), expected);
        const std::int64_t number = value.get<std::int64_t>();
        if (number < min || number > kMax)
            Fail(Field(key), expected);
        return static_cast<std::int32_t>(number);
    }

    const json& entry_;
    std::string where_;
};

// Ids may be negative; the whole 32-bit range is accepted.
constexpr std::int64_t kMinId = std::numeric_limits<std::int32_t>::min();

ShapeDetails ReadShape(const EntryReader& in) {
    // The key check runs first, so a misspelt required field is reported under the name actually
    // written instead of as a missing one. A new field must be added to this list as well as read
    // below.
    in.OnlyKeys({"Id", "ShadowImage", "OuterImage", "InnerImage", "productType", "Coins"});
    ShapeDetails shape;
    shape.Id = in.Integer("Id", kMinId);
    shape.ShadowImage = in.Picture("ShadowImage");
    shape.OuterImage = in.Picture("OuterImage");
    shape.InnerImage = in.Picture("InnerImage");
    shape.productType = in.Product("productType");
    shape.Coins = in.OptionalInteger("Coins", 0);
    return shape;
}

ColorDetails ReadColor(const EntryReader& in) {
    in.OnlyKeys({"Id", "outerColor", "innerColor", "productType", "Coins"});
    ColorDetails color;
    color.Id = in.Integer("Id", kMinId);
    color.outerColor = in.Colour("outerColor");
    color.innerColor = in.Colour("innerColor");
    color.productType = in.Product("productType");
    color.Coins = in.OptionalInteger("Coins", 0);
    return color;
}

AvatarDetails ReadAvatar(const EntryReader& in) {
    in.OnlyKeys({"Id", "AvatarImage", "productType", "Coins"});
    AvatarDetails avatar;
    avatar.Id = in.Integer("Id", kMinId);
    avatar.AvatarImage = in.Picture("AvatarImage");
    avatar.productType = in.Product("productType");
    avatar.Coins = in.OptionalInteger("Coins", 0);
    return avatar;
}

// Reads the list under `key` into `out`; an absent list stays empty. Ids must be unique, since
// the stored selection names an entry by its id alone.
template <typename Entry, typename ReadEntry>
void ReadList(const json& root, std::string_view key, std::vector<Entry>& out,
              ReadEntry readEntry) {
    const auto it = root.find(key);
    if (it == root.end())
        return;
    // An explicit null is not an absent list: it gets here and is refused.
    if (!it->is_array())
        Fail(std::string(key), "expected a list, got " + Quote(*it));
    std::set<std::int32_t> ids;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        Entry entry = readEntry(EntryReader((*it)[i], where));
        // The set is made anew for each call, so a shape and an avatar may share an id. If entries
        // 0 and 2 of ColorDataList both have id 7, the error names ColorDataList[2].Id, the later
        // one.
        if (!ids.insert(entry.Id).second)
            Fail(where + ".Id", "id " + std::to_string(entry.Id) + " is used twice in the list");
        out.push_back(std::move(entry));
    }
}

// A linear search that returns a pointer into the vector itself. The pointer stops being valid
// when the list is changed in a way that moves its elements, or when the catalogue is destroyed.
template <typename Entry>
const Entry* FindById(const std::vector<Entry>& list, std::int32_t id) {
    const auto it =
        std::find_if(list.begin(), list.end(), [id](const Entry& entry) { return entry.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

const ShapeDetails* CustomiseData_Scriptable::FindShape(std::int32_t id) const {
    return FindById(ShapeDataList, id);
}

const ColorDetails* CustomiseData_Scriptable::FindColor(std::int32_t id) const {
    return FindById(ColorDataList, id);
}

const AvatarDetails* CustomiseData_Scriptable::FindAvatar(std::int32_t id) const {
    return FindById(AvatarDataList, id);
}

CustomiseDataLoad CustomiseData_Scriptable::Parse(std::string_view text,
                                                  std::string_view sourceName) {
    CustomiseDataLoad load;
    const std::string source(sourceName);
    json root;
    try {
        // Syntax errors have their own try block because they come as the library's exception type
        // and have no entry or field to name.
        root = json::parse(text);
    } catch (const json::exception& error) {
        load.error = source + ": not valid JSON (" + error.what() + ")";
        return load;
    }
    try {
        // Thrown directly, not through Fail, because a fault in the root has no place to put
        // before the message.
        if (!root.is_object())
            throw CatalogueError("expected an object with the catalogue lists, got " + Quote(root));
        for (const auto& item : root.items()) {
            if (item.key() != "ShapeDataList" && item.key() != "ColorDataList" &&
                item.key() != "AvatarDataList")
                Fail(item.key(), "unknown list");
        }
        // The lists are filled in a local catalogue that is moved into the result only after all
        // three succeed. A fault in the last list therefore leaves load.data empty, which keeps
        // data and error mutually exclusive.
        CustomiseData_Scriptable data;
        ReadList(root, "ShapeDataList", data.ShapeDataList, ReadShape);
        ReadList(root, "ColorDataList", data.ColorDataList, ReadColor);
        ReadList(root, "AvatarDataList", data.AvatarDataList, ReadAvatar);
        load.data = std::move(data);
    } catch (const CatalogueError& error) {
        load.error = source + ": " + error.what();
    }
    return load;
}

CustomiseDataLoad CustomiseData_Scriptable::Load(const std::filesystem::path& file) {
    const engine::Result<std::string, engine::FileError> text = engine::FileSystem::ReadText(file);
    if (!text) {
        CustomiseDataLoad load;
        load.error = file.string() + ": cannot be read (" + text.message + ")";
        return load;
    }
    return Parse(text.value, file.string());
}

}  // namespace spotdiff
