/*
 * Turns multiplayer values, tables and calls into a little-endian byte form and back, and parses
 * and checks the tables and filter text that go with them. Encoders append to one growing byte
 * vector through the Put helpers, while decoders walk a Reader over the input and return nothing
 * unless the input is well formed and used up to its last byte. Encoding does not report limits,
 * so CheckTable exists to apply them to a table beforehand. The functions share no state, but each
 * encoder and its decoder must change together.
 */
#include "platform/MultiplayerTypes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

// The first byte of every encoded value, which tells Reader::Value how to read the rest.
// Renumbering a tag makes bytes encoded earlier, or by another build, decode as a different type
// or fail.
enum Tag : std::uint8_t { kNull = 0, kBool = 1, kInt = 2, kDouble = 3, kText = 4, kBytes = 5 };

// Shifting puts the lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00.
void PutU32(MultiplayerBytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(MultiplayerBytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the tag, then nothing for null, one byte for a bool, eight for an integer or double, and
// a four-byte length plus the raw bytes for text and byte strings. The integer 5 takes 9 bytes,
// the text "ab" takes 1 + 4 + 2 = 7.
void PutValue(MultiplayerBytes& out, const MultiplayerValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(kBool);
                out.push_back(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.push_back(kInt);
                PutU64(out, static_cast<std::uint64_t>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kDouble);
                std::uint64_t bits = 0;
                // Copies the bit pattern, so the double comes back exactly; reading it through a
                // cast pointer would be undefined behaviour.
                std::memcpy(&bits, &v, sizeof bits);
                PutU64(out, bits);
            } else {
                // This branch takes whatever the earlier ones did not, and anything but
                // std::string is tagged as bytes. A new container type in the variant would need
                // its own branch and tag.
                out.push_back(std::is_same_v<T, std::string> ? kText : kBytes);
                PutU32(out, static_cast<std::uint32_t>(v.size()));
                out.insert(out.end(), v.begin(), v.end());
            }
        },
        value);
}

// Reads from a byte string; every read fails once the input is short.
struct Reader {
    // Not owned: the input must outlive the reader and every view that Take returns.
    std::string_view in;
    // Never passes in.size(), which keeps the subtraction in Left from wrapping.
    std::size_t at = 0;
    // Once false it stays false, so a caller may do several reads and test it once at the end.
    bool ok = true;

    std::size_t Left() const { return in.size() - at; }
    // Takes at most 8 bytes, lowest first. A failed read returns 0, just like a real zero, so the
    // result means nothing until ok is checked.
    std::uint64_t Uint(int bytes) {
        if (!ok || Left() < static_cast<std::size_t>(bytes)) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        // The inner cast keeps bytes from 0x80 up from being sign-extended where char is signed,
        // which would set all the higher bits.
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
        at += bytes;
        return v;
    }
    std::string_view Take(std::size_t n) {
        // Compares with what is left instead of computing at + n, which could overflow for a huge
        // n.
        if (!ok || Left() < n) {
            ok = false;
            return {};
        }
        std::string_view part = in.substr(at, n);
        at += n;
        return part;
    }
    // Can return nothing while ok is still true, as for an unknown tag or a bool byte of 2, so
    // callers must test the result as well as ok.
    std::optional<MultiplayerValue> Value() {
        const auto tag = static_cast<std::uint8_t>(Uint(1));
        if (!ok)
            return std::nullopt;
        switch (tag) {
            case kNull:
                return MultiplayerValue{};
            case kBool: {
                const auto b = Uint(1);
                if (!ok || b > 1)
                    return std::nullopt;
                return MultiplayerValue{b == 1};
            }
            case kInt: {
                const auto v = Uint(8);
                if (!ok)
                    return std::nullopt;
                return MultiplayerValue{static_cast<std::int64_t>(v)};
            }
            case kDouble: {
                const auto bits = Uint(8);
                if (!ok)
                    return std::nullopt;
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                return MultiplayerValue{d};
            }
            case kText:
            case kBytes: {
                const auto n = Uint(4);
                // The length comes from the input, so it is bounded here and checked by Take
                // against the bytes present before any copy is allocated.
                if (!ok || n > kMaxPayloadBytes)
                    return std::nullopt;
                const std::string_view part = Take(static_cast<std::size_t>(n));
                if (!ok)
                    return std::nullopt;
                if (tag == kText)
                    return MultiplayerValue{std::string(part)};
                return MultiplayerValue{MultiplayerBytes(part.begin(), part.end())};
            }
            default:
                return std::nullopt;
        }
    }
};

bool IsKeyChar(char c) {
    // The character functions are undefined for negative values, hence the cast to unsigned char
    // here and below.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Returns a view into the same text; blank input gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0)
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0)
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view MultiplayerErrorName(MultiplayerError error) {
    switch (error) {
        case MultiplayerError::None:
            return "None";
        case MultiplayerError::NotConnected:
            return "NotConnected";
        case MultiplayerError::NotInRoom:
            return "NotInRoom";
        case MultiplayerError::Busy:
            return "Busy";
        case MultiplayerError::TooLarge:
            return "TooLarge";
        case MultiplayerError::Malformed:
            return "Malformed";
        case MultiplayerError::UnknownMethod:
            return "UnknownMethod";
        case MultiplayerError::NoMatch:
            return "NoMatch";
        case MultiplayerError::NameTaken:
            return "NameTaken";
        case MultiplayerError::RoomGone:
            return "RoomGone";
        case MultiplayerError::Service:
            return "Service";
    }
    // Reached only by a number outside the enumerators. With no default case, compilers can warn
    // when a new one is left out.
    return "Service";
}

// Many errors, None among them, share the default code, so a code cannot be mapped back to one
// error.
int MultiplayerErrorCode(MultiplayerError error) {
    switch (error) {
        case MultiplayerError::NoMatch:
            return kNoMatchCode;
        case MultiplayerError::RoomGone:
            return kRoomFullOrGoneCode;
        case MultiplayerError::NameTaken:
            return kNameTakenCode;
        default:
            return kOtherFailureCode;
    }
}

std::string_view DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::ClientRequest:
            return "ClientRequest";
        case DisconnectCause::ServerUnreachable:
            return "ServerUnreachable";
        case DisconnectCause::LinkLost:
            return "LinkLost";
    }
    return "None";
}

MultiplayerBytes EncodeValue(const MultiplayerValue& value) {
    MultiplayerBytes out;
    PutValue(out, value);
    return out;
}

std::optional<MultiplayerValue> DecodeValue(std::string_view bytes) {
    Reader reader{bytes};
    auto value = reader.Value();
    // Leftover bytes are refused too: a null tag followed by one more byte is not a value.
    if (!value || reader.Left() != 0)
        return std::nullopt;
    return value;
}

// Layout: a four-byte entry count, then for each entry a two-byte key length, the key and the
// value. One key "a" holding true takes 4 + 2 + 1 + 2 = 9 bytes.
MultiplayerBytes EncodeTable(const MultiplayerTable& table) {
    MultiplayerBytes out;
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    for (const auto& [key, value] : table) {
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(key.size(), 0xffff));
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.insert(out.end(), key.begin(), key.begin() + n);
        PutValue(out, value);
    }
    return out;
}

std::optional<MultiplayerTable> DecodeTable(std::string_view bytes) {
    Reader reader{bytes};
    const auto count = reader.Uint(4);
    // Bounds the loop before it starts, since a few input bytes can claim billions of entries.
    if (!reader.ok || count > kMaxTableKeys)
        return std::nullopt;
    MultiplayerTable table;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto n = reader.Uint(2);
        const std::string_view key = reader.Take(static_cast<std::size_t>(n));
        auto value = reader.Value();
        // One test covers all three reads, because a short input leaves ok false for good.
        if (!reader.ok || !value || key.empty() || key.size() > kMaxKeyBytes)
            return std::nullopt;
        // A repeated key keeps its last value, so the table can end up smaller than count.
        table[std::string(key)] = std::move(*value);
    }
    if (reader.Left() != 0)
        return std::nullopt;
    return table;
}

// Layout: four bytes of view id, one byte of method length, the method name, then the argument as
// a tagged value.
MultiplayerBytes EncodeCall(const MultiplayerCall& call) {
    MultiplayerBytes out;
    PutU32(out, static_cast<std::uint32_t>(call.viewId));
    // The length has a single byte, so the same cap must apply here and to the bytes copied next,
    // or the argument would be read from the wrong place.
    out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(call.method.size(), 255)));
    out.insert(out.end(), call.method.begin(),
               call.method.begin() +
                   static_cast<std::ptrdiff_t>(std::min<std::size_t>(call.method.size(), 255)));
    PutValue(out, call.argument);
    return out;
}

std::optional<MultiplayerCall> DecodeCall(std::string_view bytes) {
    if (bytes.size() > kMaxPayloadBytes)
        return std::nullopt;
    Reader reader{bytes};
    MultiplayerCall call;
    // Going through a 32-bit signed type restores negative ids: -1 travels as FF FF FF FF.
    call.viewId = static_cast<int>(static_cast<std::int32_t>(reader.Uint(4)));
    const auto n = reader.Uint(1);
    call.method = std::string(reader.Take(static_cast<std::size_t>(n)));
    auto argument = reader.Value();
    if (!reader.ok || !argument || reader.Left() != 0 || call.method.empty() ||
        call.method.size() > kMaxMethodBytes)
        return std::nullopt;
    call.argument = std::move(*argument);
    return call;
}

// Stops at the first key that breaks a rule, so the error reported can depend on the table's
// order.
MultiplayerError CheckTable(const MultiplayerTable& table) {
    if (table.size() > kMaxTableKeys)
        return MultiplayerError::TooLarge;
    // Mirrors EncodeTable's layout: 4 for the count, then 2 for each key length. A change to that
    // layout must be repeated in this sum.
    std::size_t bytes = 4;
    for (const auto& [key, value] : table) {
        if (key.empty())
            return MultiplayerError::Malformed;
        if (key.size() > kMaxKeyBytes)
            return MultiplayerError::TooLarge;
        bytes += 2 + key.size() + EncodeValue(value).size();
    }
    return bytes > kMaxPayloadBytes ? MultiplayerError::TooLarge : MultiplayerError::None;
}

// Splits the text into key and value pairs, all of which are kept in order, duplicates included.
// "A=1 AND B='x'" gives (A, 1) and (B, x). Blank text is a valid empty filter, while a malformed
// term voids the whole result.
std::optional<LobbyFilter> ParseLobbyFilter(std::string_view text) {
    LobbyFilter filter;
    // Trimming also settles a dangling separator: "A=1 AND " becomes "A=1 AND", where no separator
    // is found, and the value "1 AND" fails the digit test.
    text = Trim(text);
    if (text.empty())
        return filter;
    while (true) {
        // One "KEY=VALUE" term, then " AND " or the end.
        std::size_t end = std::string_view::npos;
        // Adding 5 to i, rather than subtracting from the size, keeps short text from wrapping. In
        // "A=1 AND B=2" the separator is found at 3, and the next term starts at 3 + 5 = 8.
        for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
            if (std::isspace(static_cast<unsigned char>(text[i])) != 0 &&
                std::toupper(static_cast<unsigned char>(text[i + 1])) == 'A' &&
                std::toupper(static_cast<unsigned char>(text[i + 2])) == 'N' &&
                std::toupper(static_cast<unsigned char>(text[i + 3])) == 'D' &&
                std::isspace(static_cast<unsigned char>(text[i + 4])) != 0) {
                end = i;
                break;
            }
        }
        const std::string_view term = Trim(text.substr(0, end));
        // Splits at the first equals sign, so a quoted value may contain more of them.
        const std::size_t equals = term.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = Trim(term.substr(0, equals));
        std::string_view value = Trim(term.substr(equals + 1));
        if (key.empty() || key.size() > kMaxKeyBytes ||
            !std::all_of(key.begin(), key.end(), IsKeyChar) || value.empty())
            return std::nullopt;
        // The size test keeps a lone quote from counting as both ends. The quotes are dropped, so
        // '5' and 5 give the same pair, and '' gives an empty value.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
            value = value.substr(1, value.size() - 2);
        } else {
            // An unquoted value must be digits with an optional minus. It stays text, with no
            // range check or normalising, so 007 remains 007.
            const std::string_view digits = value.front() == '-' ? value.substr(1) : value;
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                }))
                return std::nullopt;
        }
        filter.emplace_back(std::string(key), std::string(value));
        if (end == std::string_view::npos)
            return filter;
        text = Trim(text.substr(end + 5));
        if (text.empty())
            return std::nullopt;
    }
}

// Gives a value the same text form that filter values have: true and the integer 1 both become
// "1". Null, doubles and byte strings have no such form and return nothing.
std::optional<std::string> LobbyText(const MultiplayerValue& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return std::string(*b ? "1" : "0");
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return std::nullopt;
}

}  // namespace platform
