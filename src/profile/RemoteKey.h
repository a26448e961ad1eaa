#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace spotdiff {

class RemoteConfig;

// One typed value of a remote setting: integer keys are held in 32 bits, decimal keys as floats,
// list keys as their comma-separated text, and one key is a bool.
using RemoteValue = std::variant<int32_t, float, std::string, bool>;

// What a successful fetch that lacks the key applies.
enum class RemoteFetchDefault {
    SameAsBuiltIn,  // the built-in value
    Differs,        // `RemoteKey::fetchDefault`
    CurrentValue,   // the field keeps what it holds (and that value is stored again)
    NotFetched,     // the apply step never asks the service for this key
};

// When a stored copy is read back at start-up; both flags may be set.
struct RemoteRestore {
    bool atOnce = false;      // when the controller comes up
    bool firstFrame = false;  // one frame later
};

// Pointers into one live controller's fields for one key. Exactly one of the scalar pointers is
// set; a list key also points at its companion list, which holds the parsed elements of the text.
struct RemoteFieldRef {
    std::variant<int32_t*, float*, std::string*, bool*> value;
    std::vector<int32_t>* intList = nullptr;
    std::vector<float>* floatList = nullptr;
};

// One row of a key table. The tables are the single place where a key's field, type, defaults,
// stored copy and restore moment are written down; the controller's mechanics read them.
struct RemoteKey {
    std::string key;  // the remote key (for all but a few keys also the field's name)
    std::function<RemoteFieldRef(RemoteConfig&)> field;
    RemoteValue builtIn;
    RemoteFetchDefault fetchDefaultKind = RemoteFetchDefault::SameAsBuiltIn;
    RemoteValue fetchDefault;  // meaningful only for `Differs`
    std::string storedCopy;    // settings key written by the apply step; empty = not stored
    RemoteRestore restored;
    // List keys only: an empty text leaves the companion list as it is instead of counting as a
    // list with one empty (unparsable) element.
    bool emptyTextKeepsList = false;
};

// --- Helpers for writing the key tables. ---
//
// The setting fields live in one plain struct per family of keys, and `RemoteConfig` derives from
// every family, so a family's member pointer reaches the field of a live controller. A table row
// then reads, for example:
//   {"Multiplayer_NoOfRound", RemoteField<&RemoteDuelKeys::Multiplayer_NoOfRound>, 3,
//    RemoteFetchDefault::SameAsBuiltIn, {}, "Multiplayer_NoOfRound_pp", kRestoreFirstFrame},
//   {"AIRematchCapRange",
//    RemoteListField<&RemoteDuelKeys::AIRematchCapRange, &RemoteDuelKeys::AIRematchCapRange_List>,
//    std::string("2,4"), RemoteFetchDefault::SameAsBuiltIn, {}, "AIRematchCapRange_pp",
//    kRestoreFirstFrame},
// The row functions are instantiated where the table is built, with the controller complete.

// One row, column by column: key, field, built-in, fetch default, the default when it differs,
// stored copy (empty: none) and restore moment.
inline RemoteKey RemoteRow(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
                           RemoteValue builtIn, RemoteFetchDefault fetchDefault,
                           RemoteValue differing, std::string storedCopy, RemoteRestore restored) {
    RemoteKey row;
    row.key = std::move(key);
    row.field = std::move(field);
    row.builtIn = std::move(builtIn);
    row.fetchDefaultKind = fetchDefault;
    row.fetchDefault = std::move(differing);
    row.storedCopy = std::move(storedCopy);
    row.restored = restored;
    return row;
}

inline constexpr RemoteRestore kRestoreNever{false, false};
inline constexpr RemoteRestore kRestoreAtOnce{true, false};
inline constexpr RemoteRestore kRestoreFirstFrame{false, true};
inline constexpr RemoteRestore kRestoreBoth{true, true};

namespace remote_key_detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Family = C;
    using Type = T;
};
template <auto Member, class Config>
auto& FieldIn(Config& config) {
    using Family = typename MemberOf<decltype(Member)>::Family;
    return static_cast<Family&>(config).*Member;
}
}  // namespace remote_key_detail

// A scalar field (int32_t, float, std::string or bool).
template <auto Member, class Config = RemoteConfig>
RemoteFieldRef RemoteField(Config& config) {
    return RemoteFieldRef{&remote_key_detail::FieldIn<Member>(config)};
}

// A list key: its text field and the companion list of parsed elements (int32_t or float).
template <auto Text, auto List, class Config = RemoteConfig>
RemoteFieldRef RemoteListField(Config& config) {
    RemoteFieldRef ref{&remote_key_detail::FieldIn<Text>(config)};
    auto& list = remote_key_detail::FieldIn<List>(config);
    if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::vector<float>>) {
        ref.floatList = &list;
    } else {
        ref.intList = &list;
    }
    return ref;
}

}  // namespace spotdiff
