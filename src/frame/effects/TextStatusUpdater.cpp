/*
 * An immediate read of the coin total on enabling and the balance notices both end in Show, which
 * turns the number into text. The notice callback receives a kind with each total, so
 * OnGameDataUpdated filters before anything is shown. The saved properties hold the kind alone,
 * under its name from the table.
 */
#include "frame/effects/TextStatusUpdater.h"

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/Text.h"
#include "frame/PlayerRecordPort.h"
#include "frame/Ports.h"

namespace spotdiff {

namespace {

// Writing and reading share this table, so a new kind needs a row here to be saved and loaded by
// name.
constexpr std::array<engine::EnumName<GameDataType>, 2> kKindNames{{
    {"Coin", GameDataType::Coin},
    {"HintPower", GameDataType::HintPower},
}};

}  // namespace

TextStatusUpdater::TextStatusUpdater() {
    ListenWhileEnabled([this] {
        return Port<PlayerRecordPort>().JoinBalances(
            [this](GameDataType kind, int total) { OnGameDataUpdated(kind, total); });
    });
}

void TextStatusUpdater::OnEnable() {
    if (curruntDataType != GameDataType::Coin)
        return;
    // An empty optional leaves the text alone, whereas a total of 0 is a value and shows "0".
    if (const std::optional<int> coins = Port<PlayerRecordPort>().CoinTotal())
        Show(*coins);
}

void TextStatusUpdater::OnGameDataUpdated(GameDataType kind, int total) {
    if (kind == curruntDataType)
        Show(total);
}

void TextStatusUpdater::Show(int total) {
    if (engine::Text* label = curruntText.Get())
        label->SetText(std::to_string(total));
}

void TextStatusUpdater::WriteProperties(nlohmann::json& out) const {
    out["curruntDataType"] =
        std::string(engine::NameOfEnum<GameDataType>(kKindNames, curruntDataType));
}

void TextStatusUpdater::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "TextStatusUpdater");
    reader.Enum<GameDataType>("curruntDataType", curruntDataType, kKindNames);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
