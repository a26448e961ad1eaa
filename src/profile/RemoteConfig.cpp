/*
 * Fills the remotely controlled fields in three layers: the constructor writes the built-in values
 * of the key tables, coming up lays the stored copies over them, and a successful fetch applies
 * the service's values and renews the copies for later launches. Restoring and applying both walk
 * an ordered list of steps through RunStep, because some steps hand fields that earlier steps have
 * set to the adverts or the home screen. Fetch continuations carry only a shared link and post
 * back to the main loop, where fields change. The typed readers consult the service only for keys
 * in remoteConfigKeys, so that list has to be refreshed before the apply steps run.
 */
#include "profile/RemoteConfig.h"

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "engine/Numbers.h"
#include "engine/SettingsStore.h"
#include "frame/AdvertsPort.h"
#include "frame/HomeScreenPort.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"
#include "platform/RemoteSettingsService.h"

namespace spotdiff {

// Shared with the service's thread: what a readiness notice or a fetch continuation needs, so
// that neither touches the controller itself (which may be gone by the time they run).
struct RemoteConfig::ServiceLink {
    engine::MainLoop* loop = nullptr;
    engine::Ref<RemoteConfig> self;  // read only on the main loop
    // A copy taken when coming up, so the readiness notice need not read the controller. A later
    // change of dataRefreshTimeSpan reaches FetchDataAsync but not this copy.
    std::chrono::seconds cacheAge{0};
};

namespace {

constexpr std::string_view kMultiplayerEnabledSetting = "is_multiplayer_enabled";

// Exact comparison over the whole list; an empty list holds nothing, which sends the readers to
// their defaults.
bool Holds(const std::vector<std::string>& keys, std::string_view key) {
    for (const std::string& fetched : keys) {
        if (fetched == key)
            return true;
    }
    return false;
}

// Needs a current engine: the pointer is dereferenced without a check.
engine::SettingsStore& Settings() {
    return engine::Engine::Current()->Settings();
}

// A table value as the field's type. The tables write each value in its field's type; the
// numeric cross-conversions only keep a row written as 3 for a float field working.
template <typename T>
T As(const RemoteValue& value) {
    // The conversion never fails. A text row on a number field gives zero, a number row on a text
    // field gives an empty text, and a fractional number loses its fraction in an integer field.
    return std::visit(
        [](const auto& held) -> T {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if constexpr (std::is_same_v<Held, std::string>)
                    return held;
                else
                    return std::string();
            } else if constexpr (std::is_same_v<Held, std::string>) {
                return T{};
            } else {
                return static_cast<T>(held);
            }
        },
        value);
}

// All or nothing: one element that does not parse rejects the whole text, so a caller never sees
// half a list. For "150,1" the first comma is at 3, giving 150; the next search starts at 4, finds
// no comma, takes 1 and returns both.
template <typename T>
std::optional<std::vector<T>> ParseList(std::string_view text) {
    std::vector<T> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // After a trailing comma start equals the text's length, which substr still accepts; the
        // empty element then goes to the number parser like any other. An empty text likewise
        // counts as one empty element, not as an empty list.
        const std::string_view element = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::optional<T> value;
        if constexpr (std::is_same_v<T, float>)
            value = engine::ParseFloat(element);
        else
            value = engine::ParseInt(element);
        if (!value)
            return std::nullopt;
        out.push_back(*value);
        if (comma == std::string_view::npos)
            return out;
        start = comma + 1;
    }
}

// The parsed companion list of `text` for the row's list, or nullopt when the text does not
// parse. `keep` is set when the list is to stay as it is (an empty text of a row that allows
// it).
struct ParsedList {
    // False only when a text had to become a list and did not parse; the vectors are then empty
    // and must not be taken over.
    bool ok = true;
    bool keep = false;
    // At most one of the two vectors is filled, the one matching the row's list.
    std::vector<int32_t> ints;
    std::vector<float> floats;
};

ParsedList ParseFor(const RemoteKey& row, const RemoteFieldRef& ref, std::string_view text) {
    ParsedList parsed;
    // A plain text or number row has no companion list, so any text is accepted and there is
    // nothing to take over.
    if (!ref.intList && !ref.floatList) {
        parsed.keep = true;
        return parsed;
    }
    // Without this an empty text would go to the parser as a single empty element.
    if (row.emptyTextKeepsList && text.empty()) {
        parsed.keep = true;
        return parsed;
    }
    if (ref.floatList) {
        auto list = RemoteConfig::ParseFloatList(text);
        parsed.ok = list.has_value();
        if (list)
            parsed.floats = std::move(*list);
    } else {
        auto list = RemoteConfig::ParseIntList(text);
        parsed.ok = list.has_value();
        if (list)
            parsed.ints = std::move(*list);
    }
    return parsed;
}

// Call only when `ok` is set: after a failed parse `keep` is false and the vectors are empty, so
// the field's list would be wiped. The vectors are moved out, so a result can be taken once.
void TakeList(const RemoteFieldRef& ref, ParsedList& parsed) {
    if (parsed.keep)
        return;
    if (ref.floatList)
        *ref.floatList = std::move(parsed.floats);
    else if (ref.intList)
        *ref.intList = std::move(parsed.ints);
}

}  // namespace

// Touches neither the settings nor the service. It has to come before any restore, since a missing
// stored copy falls back to the value the field already has.
RemoteConfig::RemoteConfig() {
    for (const RemoteKey* row : AllKeys()) {
        const RemoteFieldRef ref = row->field(*this);
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                *field = As<T>(row->builtIn);
                if constexpr (std::is_same_v<T, std::string>) {
                    // The list is derived from the text just written, so both start out in
                    // agreement. A built-in text that does not parse leaves the list as it was
                    // constructed.
                    ParsedList parsed = ParseFor(*row, ref, *field);
                    if (parsed.ok)
                        TakeList(ref, parsed);
                }
            },
            ref.value);
    }
}

// --- Tables. ---

const std::vector<const RemoteKey*>& RemoteConfig::AllKeys() {
    // Collected on first use and kept for the whole run. The entries point into the tables' own
    // vectors, so a table must not grow or be rebuilt afterwards.
    static const std::vector<const RemoteKey*> rows = [] {
        std::vector<const RemoteKey*> all;
        for (const auto* table :
             {&RemoteDuelKeyTable(), &RemoteLevelKeyTable(), &RemoteRewardKeyTable(),
              &RemoteAdKeyTable(), &RemoteChapterKeyTable()}) {
            for (const RemoteKey& row : *table)
                all.push_back(&row);
        }
        return all;
    }();
    return rows;
}

const RemoteKey* RemoteConfig::FindKey(std::string_view key) {
    // The transparent comparison allows a lookup by string_view without building a string. emplace
    // ignores a key already present, so of two rows with the same key the earlier one in AllKeys
    // order is found.
    static const std::map<std::string, const RemoteKey*, std::less<>> byKey = [] {
        std::map<std::string, const RemoteKey*, std::less<>> map;
        for (const RemoteKey* row : AllKeys())
            map.emplace(row->key, row);
        return map;
    }();
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

// Names the order entries that are actions rather than keys. A new action needs a branch in
// RunStep as well as an entry here.
bool RemoteConfig::IsNamedStep(std::string_view entry) {
    return entry == kDifficultyRule || entry == kAdPacingHandOver || entry == kAdPacingRecompute ||
           entry == kHomeScreenLockAndNotice;
}

std::optional<std::vector<int32_t>> RemoteConfig::ParseIntList(std::string_view text) {
    return ParseList<int32_t>(text);
}

std::optional<std::vector<float>> RemoteConfig::ParseFloatList(std::string_view text) {
    return ParseList<float>(text);
}

// --- Coming up. ---

void RemoteConfig::Awake() {
    ClaimIfFree(this);
    // Number texts are parsed and printed by engine::Numbers in en-US rules whatever the
    // thread's locale, so there is no culture to set here.
    auto link = std::make_shared<ServiceLink>();
    // The link is filled completely before joining, because from then on the notice may read it on
    // the service's thread.
    link->loop = &engine::Engine::Current()->Loop();
    link->self = this;
    link->cacheAge = dataRefreshTimeSpan;
    link_ = link;
    // The callback captures the link and not `this`, so a late notice cannot reach a destroyed
    // controller. The subscription lives in readiness_ until OnDestroy.
    readiness_ = Port<ServicesPort>().JoinServicesInitialized(
        [link = link_] { OnFirebaseInitialized(link); });
    RestoreAtOnce();
    StartCoroutine(RestoreAtFirstFrame());
}

// Ends the readiness subscription only. A fetch already under way keeps its own share of the link,
// and the check on `self` in the posted part deals with a controller that is gone.
void RemoteConfig::OnDestroy() {
    readiness_.Reset();
}

// Changes the field and its setting together; ApplyKey goes through here so that the two cannot
// drift apart.
void RemoteConfig::is_multiplayer_enabled(bool value) {
    _is_multiplayer_enabled = value;
    Settings().SetInt(kMultiplayerEnabledSetting, value ? 1 : 0);
}

// Runs inside Awake, before it returns. A stored list text that does not parse ends the pass, and
// the keys after it keep the values they have.
void RemoteConfig::RestoreAtOnce() {
    for (const RemoteOrderStep& step : AtOnceRestoreOrder()) {
        if (!RunStep(step, false))
            return;
    }
}

engine::Routine RemoteConfig::RestoreAtFirstFrame() {
    co_await engine::WaitForSeconds(0);
    for (const RemoteOrderStep& step : FirstFrameRestoreOrder()) {
        if (!RunStep(step, false))
            co_return;
    }
}

// A stored value counts only for a player not marked as new: 2 with the new-user flag at 0 gives
// 2, the same 2 with the flag at 1 gives 0, and a missing value reads as -1 and also gives 0.
void RemoteConfig::ApplyDifficultyRule() {
    const engine::SettingsStore& settings = Settings();
    const int valueSet = settings.GetInt("LevelDifficultyValueSet", -1);
    const bool newUser = settings.GetInt("NewUserNewLevelDifficulty", 0) == 1;
    abtest_level_difficulty = (newUser || valueSet < 0) ? 0 : valueSet;
}

// Shared by restore and apply. Named actions are tested before keys and do the same in both
// passes; for a key, `applying` picks the direction. The result is false only when a list text did
// not parse, and each caller then stops its pass.
bool RemoteConfig::RunStep(const RemoteOrderStep& step, bool applying) {
    if (step.name == kDifficultyRule) {
        ApplyDifficultyRule();
    } else if (step.name == kAdPacingHandOver) {
        // Passes on the fields as they are now, so in an order list this entry belongs after the
        // keys it reads.
        Port<AdvertsPort>().SetAdFrequency(after_first_review_ads_frequency, ads_Type);
    } else if (step.name == kAdPacingRecompute) {
        Port<AdvertsPort>().RecomputeAttemptBased();
    } else if (step.name == kHomeScreenLockAndNotice) {
        Port<HomeScreenPort>().SetFunmodeButtonLock();
        if (FirebaseServerDataReceived.HasListeners())
            FirebaseServerDataReceived.Raise();
    } else if (const RemoteKey* row = FindKey(step.name)) {
        return applying ? ApplyKey(*row) : RestoreKey(*row, step.throughReader);
    }
    // An unknown entry is a fault of the order lists (the tests check them); skipping it keeps
    // the keys after it working.
    return true;
}

// Brings back one field from its stored copy or, with `throughReader`, from the fetched values. It
// writes no setting.
bool RemoteConfig::RestoreKey(const RemoteKey& row, bool throughReader) {
    const RemoteFieldRef ref = row.field(*this);
    if (throughReader) {
        // Only text rows are handled this way; other types are left alone and count as restored.
        // Until the key has been fetched the reader returns the default, so event_popup_freq
        // becomes its built-in "2,5" even if its stored copy says otherwise.
        if (auto* text = std::get_if<std::string*>(&ref.value)) {
            std::string value = GetStringValue(row.key, As<std::string>(row.builtIn));
            ParsedList parsed = ParseFor(row, ref, value);
            if (!parsed.ok)
                return false;
            **text = std::move(value);
            TakeList(ref, parsed);
        }
        return true;
    }
    // A row without a stored copy keeps its current value, and the pass goes on.
    if (row.storedCopy.empty())
        return true;
    engine::SettingsStore& settings = Settings();
    bool ok = true;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                // The attempt count's setting belongs to the ad attempt counter: without it the
                // count is the built-in one, whatever the field was given before coming up.
                const int32_t fallback =
                    row.key == kAttemptCountKey ? As<int32_t>(row.builtIn) : *field;
                *field = settings.GetInt(row.storedCopy, fallback);
            } else if constexpr (std::is_same_v<T, float>) {
                *field = settings.GetFloat(row.storedCopy, *field);
            } else if constexpr (std::is_same_v<T, bool>) {
                *field = settings.GetInt(row.storedCopy, *field ? 1 : 0) != 0;
            } else {
                // Without a stored text the field's own text comes back and is parsed again, which
                // renews the list from it.
                std::string value = settings.GetString(row.storedCopy, *field);
                ParsedList parsed = ParseFor(row, ref, value);
                // Nothing has been written yet, so the text and its list still match each other.
                if (!parsed.ok) {
                    ok = false;
                    return;
                }
                *field = std::move(value);
                TakeList(ref, parsed);
            }
        },
        ref.value);
    // The counter learns its limit here at start-up, before any fetch has been applied.
    if (ok && row.key == kAttemptCountKey)
        Port<AdvertsPort>().SetAttemptCountToShowAd(ads_frequency_attempt);
    return ok;
}

// Tells a bad number apart from a missing one. A key that was not fetched is not unreadable: the
// caller's default applies to it. A fetched key whose text does not convert returns true, and
// ApplyKey then leaves the field alone.
bool RemoteConfig::FetchedNumberIsUnreadable(std::string_view key, bool integer) const {
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (!service || !Holds(remoteConfigKeys, key))
        return false;
    const std::string text = service->Value(key).value_or(std::string());
    if (integer)
        return !engine::ParseInt(text).has_value();
    // Two cases are refused: a magnitude beyond the float range, such as 1e39, and a zero that
    // came from a failed conversion. For "abc" the service gives 0 and the strict parse fails, so
    // 1.0 stands in and the text is unreadable; for "0.0" both give zero and the value is
    // accepted.
    const double value = platform::RemoteSettingsService::ToDouble(text);
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return true;
    // The service reads every text it cannot convert as 0; a true zero reads as zero here too.
    return value == 0.0 && engine::ParseDouble(text).value_or(1.0) != 0.0;
}

// Takes one fetched value into its field and its stored copy. Unreadable numbers are skipped and
// the pass continues; an unparsable list text returns false and ends it.
bool RemoteConfig::ApplyKey(const RemoteKey& row) {
    const RemoteFieldRef ref = row.field(*this);
    const bool fetched = row.fetchDefaultKind != RemoteFetchDefault::NotFetched;
    // Settles what a fetch lacking the key does. auto_delete_chapter_cap is built in as 5 but
    // differs with 10, so such a fetch sets and stores 10; a SameAsBuiltIn row goes back to its
    // built-in value, dropping an earlier restored one. For CurrentValue rows this choice goes
    // unused, as the field itself is the default.
    const RemoteValue& fallback =
        row.fetchDefaultKind == RemoteFetchDefault::Differs ? row.fetchDefault : row.builtIn;
    const bool keepCurrent = row.fetchDefaultKind == RemoteFetchDefault::CurrentValue;
    engine::SettingsStore& settings = Settings();
    bool ok = true;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            const T fetchDefault = keepCurrent ? *field : As<T>(fallback);
            if constexpr (std::is_same_v<T, int32_t>) {
                // A row that is not fetched skips the reading but still reaches the store step,
                // which writes its current value to the copy.
                if (fetched) {
                    if (FetchedNumberIsUnreadable(row.key, true))
                        return;  // keeps its value and its stored copy
                    *field = static_cast<int32_t>(GetLongValue(row.key, fetchDefault));
                }
                if (row.key == kAttemptCountKey) {
                    // The counter keeps the stored copy itself.
                    Port<AdvertsPort>().SetAttemptCountToShowAd(*field);
                } else if (!row.storedCopy.empty()) {
                    // Written even when the value is only the default, so a later launch restores
                    // what this fetch settled.
                    settings.SetInt(row.storedCopy, *field);
                }
            } else if constexpr (std::is_same_v<T, float>) {
                if (fetched) {
                    if (FetchedNumberIsUnreadable(row.key, false))
                        return;
                    *field = static_cast<float>(GetDoubleValue(row.key, fetchDefault));
                }
                if (!row.storedCopy.empty())
                    settings.SetFloat(row.storedCopy, *field);
            } else if constexpr (std::is_same_v<T, bool>) {
                const bool value = fetched ? GetBoolValue(row.key, fetchDefault) : *field;
                // Recognised by the field's address. The setter writes the setting by its own
                // name, so the row's stored copy is not used for this field.
                if (field == &_is_multiplayer_enabled) {
                    is_multiplayer_enabled(value);
                } else {
                    *field = value;
                    if (!row.storedCopy.empty())
                        settings.SetInt(row.storedCopy, value ? 1 : 0);
                }
            } else {
                std::string value = fetched ? GetStringValue(row.key, fetchDefault) : *field;
                // A list is parsed before anything is written: a text that does not parse
                // leaves the field, its list and its stored copy as they were, so a bad fetch
                // never reaches the copies that later launches restore.
                ParsedList parsed = ParseFor(row, ref, value);
                // Returning false also keeps the later entries of the apply order from running,
                // the named actions among them.
                if (!parsed.ok) {
                    ok = false;
                    return;
                }
                *field = std::move(value);
                TakeList(ref, parsed);
                // The field is stored, not `value`, which was moved from above.
                if (!row.storedCopy.empty())
                    settings.SetString(row.storedCopy, *field);
            }
        },
        ref.value);
    return ok;
}

// Gives way once before the first step, so FetchAllKeys finishes before any field changes. The
// values are read from the service during these steps, not when the routine is created.
engine::Routine RemoteConfig::InitializeServerVariables() {
    co_await engine::WaitForSeconds(0);
    for (const RemoteOrderStep& step : ApplyOrder()) {
        if (!RunStep(step, true))
            co_return;
    }
}

// --- Fetch. ---

void RemoteConfig::OnFirebaseInitialized(const std::shared_ptr<const ServiceLink>& link) {
    // May run on the service's thread; it works from the link alone.
    RequestFetch(link, link->cacheAge);
}

// Returns an empty future, on which waiting is not allowed, when there is no service, no link
// (before Awake) or the request throws. Callers have to check valid() first.
std::shared_future<void> RemoteConfig::RequestFetch(const std::shared_ptr<const ServiceLink>& link,
                                                    std::chrono::seconds cacheAge) {
    platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (!service || !link)
        return {};
    try {
        // The continuation owns a share of the link, so the link outlives the controller for as
        // long as the fetch runs.
        return service->FetchAsync(cacheAge, [link, service] { CompleteFetch(link, *service); });
    } catch (const std::exception&) {
        // Nothing was queued; the next occasion (a new play session) asks again.
        return {};
    }
}

// Uses the refresh span as it is now, unlike the first fetch, which uses the copy in the link.
std::shared_future<void> RemoteConfig::FetchDataAsync() {
    return RequestFetch(link_, dataRefreshTimeSpan);
}

std::shared_future<void> RemoteConfig::InitializeFirebaseRemoteConfig() {
    return FetchDataAsync();
}

// Entry for a caller that already has a finished fetch; before Awake there is no link and nothing
// happens.
void RemoteConfig::FetchComplete(const platform::RemoteSettingsService& service) {
    if (link_)
        CompleteFetch(link_, service);
}

// The part that may run off the main loop: it reads the service's status and posts, and touches no
// field.
void RemoteConfig::CompleteFetch(const std::shared_ptr<const ServiceLink>& link,
                                 const platform::RemoteSettingsService& service) {
    const platform::RemoteFetchStatus status = service.LastFetchStatus();
    if (status == platform::RemoteFetchStatus::Failure) {
        // The reason is only of interest to a debugger; a failed fetch changes nothing.
        (void)service.LastFetchFailureReason();
        return;
    }
    // Any other status means there is no new result to apply, so nothing is posted.
    if (status != platform::RemoteFetchStatus::Success)
        return;
    // The controller is looked up only when the posted call runs on the main loop, since it may be
    // destroyed between posting and running.
    link->loop->Post([link] {
        if (RemoteConfig* config = link->self.Get())
            config->OnFetchSucceeded();
    });
}

void RemoteConfig::OnFetchSucceeded() {
    // Looked up afresh because the service may have gone by the time the posted call runs.
    platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (!service)
        return;
    // Activation comes first: fetched values can be read only once activated, and FetchAllKeys
    // takes its key list right after.
    service->Activate();
    FetchAllKeys();
    Port<ServicesPort>().RemoteSettingsReady();
}

void RemoteConfig::FetchAllKeys() {
    // Replaces the whole list, so a key dropped by the service falls back to its default again.
    // Without a service the previous list stays.
    if (const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current())
        remoteConfigKeys = service->Keys();
    StartCoroutine("InitializeServerVariables", InitializeServerVariables());
    // Raised while the apply routine is still waiting: it says that the keys are known, not that
    // the fields already hold the new values.
    isServiceReady = true;
}

// --- Readers. ---

std::string RemoteConfig::GetStringValue(std::string_view key,
                                         std::string_view defaultValue) const {
    // Both conditions matter: a key the service knows but which is absent from the list of the
    // last fetch still gives the default.
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (service && Holds(remoteConfigKeys, key))
        return service->GetString(key);
    return std::string(defaultValue);
}

bool RemoteConfig::GetBoolValue(std::string_view key, bool defaultValue) const {
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (service && Holds(remoteConfigKeys, key))
        return service->GetBool(key);
    return defaultValue;
}

// Reads as 64 bits; ApplyKey narrows the result to the 32-bit field after checking that the text
// parses as an integer.
int64_t RemoteConfig::GetLongValue(std::string_view key, int64_t defaultValue) const {
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (service && Holds(remoteConfigKeys, key))
        return service->GetLong(key);
    return defaultValue;
}

double RemoteConfig::GetDoubleValue(std::string_view key, double defaultValue) const {
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (service && Holds(remoteConfigKeys, key))
        return service->GetDouble(key);
    return defaultValue;
}

// Has no default parameter: nullopt means the key was not fetched, which a caller can tell from a
// fetched but empty value.
std::optional<std::vector<uint8_t>> RemoteConfig::GetByteArrayValue(std::string_view key) const {
    const platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
    if (service && Holds(remoteConfigKeys, key))
        return service->GetBytes(key);
    return std::nullopt;
}

}  // namespace spotdiff
