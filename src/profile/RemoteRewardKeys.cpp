/*
 * Builds the table that ties each remote reward key to its field in RemoteRewardKeys and to its
 * built-in value. A row carries an accessor that takes a RemoteConfig, so the table holds no
 * player state and needs no controller to exist while it is built. Most rows go through one helper
 * that fixes the storage and restore rules; a key with other rules calls RemoteRow directly. The
 * finished table is built once and then shared read-only by its callers.
 */
#include "profile/RemoteRewardKeys.h"

#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

using R = RemoteRewardKeys;
constexpr auto kSame = RemoteFetchDefault::SameAsBuiltIn;

// Every key of this family is fetched with its built-in as the default, stored under the key
// followed by "_pp" and read back at the first frame; the social-login reward alone is neither
// stored nor restored.
RemoteKey Row(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
              RemoteValue builtIn) {
    // Must be built before the next statement: key is moved from there, and the order in which
    // arguments are evaluated is not fixed. For "boost_coin_value" this gives
    // "boost_coin_value_pp".
    std::string storedCopy = key + "_pp";
    return RemoteRow(std::move(key), std::move(field), std::move(builtIn), kSame, {},
                     std::move(storedCopy), kRestoreFirstFrame);
}

std::vector<RemoteKey> BuildTable() {
    // Each built-in is written in the type of its field: std::string, float with the f suffix, or
    // int. Rows with RemoteListField name two fields, the text and its parsed list. The three
    // Hint_Power_Shop texts run in parallel, one element per pack, so they must keep equal
    // lengths: the third pack is 7 hints for 500 coins with a 20 percent tag.
    return {
        Row("Star_Reward_Coin_Hint", RemoteField<&R::Star_Reward_Coin_Hint>, std::string("200,1")),
        Row("star_full_value", RemoteField<&R::star_full_value>, 0.93f),
        Row("StarFill_Max_value", RemoteField<&R::StarFill_Max_value>, 0.15f),
        Row("StarFill_calculate", RemoteField<&R::StarFill_calculate>, 200.0f),
        Row("bonusModeCoinValue", RemoteField<&R::bonusModeCoinValue>, 10),
        Row("funmode_night_coin_value", RemoteField<&R::funmode_night_coin_value>, 5),
        Row("funmode_speed_coin_value", RemoteField<&R::funmode_speed_coin_value>, 5),
        Row("funmode_robot_coin_value", RemoteField<&R::funmode_robot_coin_value>, 5),
        Row("boost_coin_value", RemoteField<&R::boost_coin_value>, 150),
        Row("boost_video_extra_timer", RemoteField<&R::boost_video_extra_timer>, 30.0f),
        Row("boost_video_extra_Hint", RemoteField<&R::boost_video_extra_Hint>, 1),
        Row("boost_startbutton_delay", RemoteField<&R::boost_startbutton_delay>, 2.0f),
        Row("boost_start_notnow_count", RemoteField<&R::boost_start_notnow_count>, 3),
        Row("dailyReward_coin_hint",
            RemoteListField<&R::dailyReward_coin_hint, &R::dailyReward_coin_hint_List>,
            std::string("0,0,0,0,0,1,1,1,1")),
        Row("dailyReward_coin_range", RemoteField<&R::dailyReward_coin_range>,
            std::string("50,150")),
        Row("dailyReward_hint_value",
            RemoteListField<&R::dailyReward_hint_value, &R::dailyReward_hint_value_List>,
            std::string("1,1,2,3")),
        Row("shopscreen_video_coin_value", RemoteField<&R::shopscreen_video_coin_value>, 100),
        Row("purchase_video_hint_count", RemoteField<&R::purchase_video_hint_count>, 1),
        Row("Hint_Power_Shop_Hint_Value",
            RemoteListField<&R::Hint_Power_Shop_Hint_Value, &R::Hint_Power_Shop_Hint_List>,
            std::string("1,3,7,12")),
        Row("Hint_Power_Shop_Coin_Value",
            RemoteListField<&R::Hint_Power_Shop_Coin_Value, &R::Hint_Power_Shop_Coin_List>,
            std::string("100,250,500,1000")),
        Row("Hint_Power_Shop_SaveTag_Value",
            RemoteListField<&R::Hint_Power_Shop_SaveTag_Value, &R::Hint_Power_Shop_SaveTag_List>,
            std::string("0,0,20,20")),
        // Not stored: until a fetch arrives in a run, the login pays the built-in amount.
        RemoteRow("fb_login_reward", RemoteField<&R::fb_login_reward>, 100, kSame, {}, "",
                  kRestoreNever),
        Row("default_coin_value", RemoteField<&R::default_coin_value>, 50),
        Row("default_Hint_value", RemoteField<&R::default_Hint_value>, 7),
        Row("Achievements_Task1_Coin", RemoteField<&R::Achievements_Task1_Coin>, 25),
        Row("Achievements_Task2_Coin", RemoteField<&R::Achievements_Task2_Coin>, 50),
        Row("Achievements_Task3_Coin", RemoteField<&R::Achievements_Task3_Coin>, 75),
    };
}

}  // namespace

const std::vector<RemoteKey>& RemoteRewardKeyTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost no rebuild.
    static const std::vector<RemoteKey> table = BuildTable();
    return table;
}

}  // namespace spotdiff
