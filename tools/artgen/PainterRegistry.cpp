/*
 * Maps shape names to drawing routines and the variants they support. Standard builds the full
 * table once, on first use, and afterwards hands out the same read-only object.
 */
#include "artgen/PainterRegistry.h"

#include <algorithm>

#include "artgen/ControlPainter.h"
#include "artgen/EffectPainter.h"
#include "artgen/EyePainter.h"
#include "artgen/FlagPainter.h"
#include "artgen/FramePainter.h"
#include "artgen/GlyphPainter.h"
#include "artgen/ObjectIconPainter.h"
#include "artgen/SymbolIconPainter.h"

namespace tools::artgen {

using namespace engine;

const PainterRegistry& PainterRegistry::Standard() {
    static const PainterRegistry registry = [] {
        PainterRegistry r;
        // If two painters register the same name, the later call in this list wins.
        FramePainter::Register(r);
        ControlPainter::Register(r);
        GlyphPainter::Register(r);
        ObjectIconPainter::Register(r);
        SymbolIconPainter::Register(r);
        EffectPainter::Register(r);
        FlagPainter::Register(r);
        EyePainter::Register(r);
        return r;
    }();
    return registry;
}

void PainterRegistry::Add(std::string shape, Painter painter, std::vector<std::string> variants) {
    // The whole entry is replaced, so variants from an earlier registration do not linger.
    painters_[std::move(shape)] = {std::move(painter), std::move(variants)};
}

const Painter* PainterRegistry::Find(std::string_view shape) const {
    const auto found = painters_.find(shape);
    // The pointer refers into the map, whose nodes do not move when others are added.
    return found == painters_.end() ? nullptr : &found->second.painter;
}

bool PainterRegistry::Accepts(std::string_view shape, std::string_view variant) const {
    const auto found = painters_.find(shape);
    if (found == painters_.end()) {
        return false;
    }
    // An unknown shape has already failed, even with an empty variant.
    return variant.empty() ||
           std::find(found->second.variants.begin(), found->second.variants.end(), variant) !=
               found->second.variants.end();
}

}  // namespace tools::artgen
