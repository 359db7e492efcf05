// sound_effects.h — the game's sound effects, synthesised.
//
// Each effect name the game plays has a recipe and a few variants (a different seed and small
// changes of pitch, length or colour), so repeated plays do not sound identical. The samples are
// mono at synth::RATE, start and end at 0, peak below 1 and hold no partial near or above the
// rate's Nyquist limit. The school's hallway murmur is made here too, to be looped.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace content {

struct EffectRecipe {
    const char* name;  // the preset name gameplay passes ("BladeWhoosh", ...)
    int variants;      // clips made for it
};

// Every effect, in a fixed order.
std::span<const EffectRecipe> EffectRecipes();
// Variant `variant` (0-based) of the effect `name`; empty for an unknown name or variant.
std::vector<float> SynthesizeEffect(std::string_view name, int variant);
// Students talking in the halls: a few seconds, mono, starting and ending at 0, to be looped.
std::vector<float> SynthesizeHallwayMurmur();

}  // namespace content
