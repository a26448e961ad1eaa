#include "soundgen/SoundCatalogue.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "soundgen/EffectSounds.h"
#include "soundgen/MusicComposer.h"

namespace engine::soundgen {

namespace {

bool SameBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return old == bytes;
}

}  // namespace

const std::vector<SoundCatalogue::Entry>& SoundCatalogue::Entries() {
    static const std::vector<Entry> entries{
        {"ButtonTapSound", &EffectSounds::ButtonTap},
        {"Close_Button", &EffectSounds::CloseButton},
        {"coin", &EffectSounds::Coin},
        {"find", &EffectSounds::Find},
        {"miss", &EffectSounds::Miss},
        {"tick", &EffectSounds::Tick},
        {"win", &EffectSounds::Win},
        {"lose", &EffectSounds::Lose},
        {"MainManuBG", &MusicComposer::MenuLoop},
        {"GameplayBG", &MusicComposer::DuelLoop},
    };
    return entries;
}

bool SoundCatalogue::WriteAll(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const Entry& entry : Entries()) {
        const std::filesystem::path file = dir / (entry.name + ".wav");
        const std::string bytes = entry.render().Encode();
        if (SameBytes(file, bytes))
            continue;
        // Written beside the target and renamed, so a player never reads half a file.
        const std::filesystem::path partial = file.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                error = "cannot write " + partial.string();
                return false;
            }
        }
        std::filesystem::rename(partial, file, ec);
        if (ec) {
            error = "cannot replace " + file.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace engine::soundgen
