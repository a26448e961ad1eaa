/*
 * Ties clip names to the functions that render them and writes the results as WAV files. WriteAll
 * walks the table in order: it renders an entry, encodes it in memory and hands the bytes to the
 * shared file writer, stopping at the first failure.
 */
#include "soundgen/SoundCatalogue.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/GeneratedFile.h"
#include "soundgen/EffectSounds.h"
#include "soundgen/MusicComposer.h"

namespace tools::soundgen {

using namespace engine;

const std::vector<SoundCatalogue::Entry>& SoundCatalogue::Entries() {
    // Built on the first call and kept, so the returned reference stays valid.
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
        std::string problem;
        const std::string bytes = entry.render().Encode(&problem);
        // Encode signals failure with an empty string; a real recording has at least its header.
        if (bytes.empty()) {
            error = "cannot encode " + file.string() + ": " + problem;
            return false;
        }
        // An empty result means success, otherwise it holds the text for the error.
        if (problem = generated::WriteIfChanged(file, bytes); !problem.empty()) {
            error = "cannot write " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace tools::soundgen
