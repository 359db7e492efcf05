// clip_library.cpp — the clip table, made once from the clip sets.
#include "content/characters/clip_library.h"

#include "content/characters/creature_clips.h"  // Required for: EnemyClips, BossClips, MonsterClips
#include "content/characters/humanoid.h"        // Required for: HumanoidClips, PlayerClips

namespace content {

namespace {

// Gathers pointers to the clips of the three sets into one table on the first call. They stay
// valid because each set is a shared object made once and handed out by reference. FindClip and
// ClipNames both read this table, so a new clip has to be listed here before it can be found by
// name or baked.
const std::vector<const eng::AnimationClip*>& AllClips() {
    static const std::vector<const eng::AnimationClip*> clips = [] {
        const HumanoidClips& h = PlayerClips();
        const EnemyClips& e = MonsterClips();
        const BossClips& b = BossBodyClips();
        return std::vector<const eng::AnimationClip*>{
            &h.idle,  &h.walk,  &h.run,    &h.punch, &h.heavyPunch, &h.kick, &h.death, &e.idle,
            &e.walk,  &e.run,   &e.attack, &e.death, &e.dummy,      &b.idle, &b.walk,  &b.attack,
            &b.death, &b.straw, &h.sit,    &h.write, &h.lecture,    &h.flee};
    }();
    return clips;
}

}  // namespace

// A linear search: should two clips share a name, the earlier one in the table wins.
const eng::AnimationClip* FindClip(std::string_view name) {
    for (const eng::AnimationClip* c : AllClips())
        if (c->name == name) return c;
    return nullptr;
}

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const eng::AnimationClip* c : AllClips()) n.push_back(c->name);
        return n;
    }();
    return names;
}

}  // namespace content
