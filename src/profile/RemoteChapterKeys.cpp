#include "profile/RemoteChapterKeys.h"

#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

using C = RemoteChapterKeys;
constexpr auto kSame = RemoteFetchDefault::SameAsBuiltIn;
constexpr auto kCurrent = RemoteFetchDefault::CurrentValue;

// A key stored under the key followed by "_pp".
RemoteKey Stored(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
                 RemoteValue builtIn, RemoteFetchDefault fetchDefault, RemoteValue differing,
                 RemoteRestore restored) {
    std::string storedCopy = key + "_pp";
    return RemoteRow(std::move(key), std::move(field), std::move(builtIn), fetchDefault,
                     std::move(differing), std::move(storedCopy), restored);
}

// The common case: fetched with its built-in as the default and read back at the first frame.
RemoteKey FirstFrame(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
                     int32_t builtIn) {
    return Stored(std::move(key), std::move(field), builtIn, kSame, {}, kRestoreFirstFrame);
}

std::vector<RemoteKey> BuildTable() {
    return {
        // Beyond the columns: restored last of all the first-frame restores. A fetch that lacks
        // the key lowers the count from 200 to 40, and the stored 40 holds at later launches.
        Stored("noofchapter_episode", RemoteField<&C::noofchapter_episode>, 200,
               RemoteFetchDefault::Differs, 40, kRestoreFirstFrame),
        RemoteRow("nooflevel_chapter_episode", RemoteField<&C::nooflevel_chapter_episode>, 25,
                  RemoteFetchDefault::NotFetched, {}, "", kRestoreNever),
        FirstFrame("nooflevel_download_slot", RemoteField<&C::nooflevel_download_slot>, 25),
        // Beyond the columns: the key differs from the field. The fetched "abtest_episode" goes
        // into the staging field and its copy is named after that field; `abtest_episode`
        // itself only changes when the chapter screen takes the staged value over.
        RemoteRow("abtest_episode", RemoteField<&C::abtest_episodemanage>, 0, kSame, {},
                  "abtest_episodemanage_pp", kRestoreFirstFrame),
        // Read back both when the controller comes up and again at the first frame.
        Stored("delete_flow_enable", RemoteField<&C::delete_flow_enable>, 0, kSame, {},
               kRestoreBoth),
        Stored("auto_delete_flow_enable", RemoteField<&C::auto_delete_flow_enable>, 0, kSame, {},
               kRestoreBoth),
        FirstFrame("delete_chapter_cap", RemoteField<&C::delete_chapter_cap>, 10),
        Stored("auto_delete_chapter_cap", RemoteField<&C::auto_delete_chapter_cap>, 5,
               RemoteFetchDefault::Differs, 10, kRestoreBoth),
        FirstFrame("free_memory_limit", RemoteField<&C::free_memory_limit>, 500),
        FirstFrame("free_memory_lower_limit", RemoteField<&C::free_memory_lower_limit>, 200),
        FirstFrame("Funmode_UnlockAfterLevels", RemoteField<&C::Funmode_UnlockAfterLevels>, 20),
        FirstFrame("event_unlockafterLevels", RemoteField<&C::event_unlockafterLevels>, 25),
        // Beyond the columns, for the next three: stored under the bare key, which their readers
        // read directly, and never read back from that copy. At the first frame the restore
        // sets each through the fetched-value reader with its built-in text as the default, so
        // before any fetch of the run they keep their built-in texts.
        RemoteRow("event_popup_freq", RemoteField<&C::event_popup_freq>, std::string("2,5"), kSame,
                  {}, "event_popup_freq", kRestoreNever),
        RemoteRow("event_reward_coin_hint", RemoteField<&C::event_reward_coin_hint>,
                  std::string("200,1"), kSame, {}, "event_reward_coin_hint", kRestoreNever),
        // Not fetched: the apply step writes the field's current value to the copy.
        RemoteRow("app_lauch_fb_freq", RemoteField<&C::app_lauch_fb_freq>, std::string("5,10"),
                  RemoteFetchDefault::NotFetched, {}, "app_lauch_fb_freq", kRestoreNever),
        // The copy's name differs from the key.
        RemoteRow("eap_inappudpate_sessioncount", RemoteField<&C::eap_inappudpate_sessioncount>, 5,
                  kCurrent, {}, "EAP_InAppUpdate_SessionCount", kRestoreFirstFrame),
        Stored("abtest_levelcomplete_doublereward_ux",
               RemoteField<&C::abtest_levelcomplete_doublereward_ux>, 0, kCurrent, {},
               kRestoreFirstFrame),
        FirstFrame("facebookShow", RemoteField<&C::facebookShow>, 0),
    };
}

}  // namespace

const std::vector<RemoteKey>& RemoteChapterKeyTable() {
    static const std::vector<RemoteKey> table = BuildTable();
    return table;
}

}  // namespace spotdiff
