/*
 * Turns a JSON list of entity types into configs, refusing the whole file on a fault and naming
 * its place, and picks the animation a config plays for a state. Loading reads the text and passes
 * it to the parser, which hands each entry to a Reader; its checks go down from the type to its
 * meshes and animations. All of them share the Reader's error text: a failed check returns false
 * up the chain, and a set error stops the later stages. The caller's list is emptied first and
 * filled only after every check has passed.
 */
#include "game/crowd/entity_config.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/data/json_reader.h"  // Required for: JsonReader, Json, QuotedText

namespace game {

const StateAnimationData& EntityConfigSO::GetAnimationForState(EntityState state) const {
    // Needs at least one entry, which Reader::Type ensures for parsed configs. An exact match
    // wins, then the Idle entry, then the first one.
    const StateAnimationData* idle = &stateAnimations[0];
    for (const StateAnimationData& a : stateAnimations) {
        if (a.state == state) return a;
        if (a.state == EntityState::Idle) idle = &a;
    }
    return *idle;
}

namespace {

// Fields the animation bake fills; a data file that types them is out of date.
constexpr const char* BAKED_FIELDS[] = {"atlasOffset", "atlasScale", "animLength"};

// Holds the clip list by reference, so that list must outlive the reader.
struct Reader : JsonReader {
    const std::vector<std::string>& knownClips;
    explicit Reader(const std::vector<std::string>& clips) : knownClips(clips) {}

    // Only the mesh: every level draws with the crowd material, and the manager chooses the
    // level by its own distance, so "material" and "maxDistance" of older files are not read.
    bool Lod(const Json& v, const std::string& path, LODLevel& out) {
        if (!Object(v, path)) return false;
        return String(v, path, "mesh", out.mesh);
    }

    bool Animation(const Json& v, const std::string& path, StateAnimationData& out) {
        if (!Object(v, path)) return false;
        std::string stateName;
        if (!String(v, path, "state", stateName)) return false;
        // The name is turned into the enum here, so the lookup and the duplicate check compare
        // values and not text.
        if (!ParseEntityState(stateName.c_str(), out.state))
            return Fail(path + ".state", "unknown state " + QuotedText(stateName));
        for (const char* baked : BAKED_FIELDS)
            if (v.contains(baked))
                return Fail(path + "." + baked,
                            "comes from the animation bake; name only the sourceClip");
        if (!String(v, path, "sourceClip", out.sourceClip)) return false;
        // The name must match a known clip exactly. With an empty clip list every file is refused,
        // since each type needs at least one animation.
        if (std::find(knownClips.begin(), knownClips.end(), out.sourceClip) == knownClips.end())
            return Fail(path + ".sourceClip", "no clip " + QuotedText(out.sourceClip));
        return true;
    }

    bool Type(const Json& v, const std::string& path, int expectedId, EntityConfigSO& out) {
        if (!Object(v, path)) return false;
        if (!Integer(v, path, "id", out.typeId)) return false;
        // The third entry must carry id 2. RequireSpawnedTypes builds on this: the number of
        // entries alone tells which ids exist.
        if (out.typeId != expectedId)
            return Fail(path + ".id",
                        fmt::format("must be {} (its place in the list)", expectedId));
        if (!String(v, path, "name", out.name)) return false;
        const Json* lods = Array(v, path, "lods");
        if (!lods) return false;
        // An exact count keeps the loop below within both the JSON list and the config's fixed set
        // of levels.
        if (lods->size() != MAX_LOD_LEVELS)
            return Fail(path + ".lods", fmt::format("must hold {} entries", MAX_LOD_LEVELS));
        for (int l = 0; l < MAX_LOD_LEVELS; ++l)
            if (!Lod((*lods)[static_cast<size_t>(l)], fmt::format("{}.lods[{}]", path, l),
                     out.lods[l]))
                return false;
        const Json* anims = Array(v, path, "stateAnimations");
        if (!anims) return false;
        if (anims->empty()) return Fail(path + ".stateAnimations", "must not be empty");
        out.stateAnimations.resize(anims->size());
        // Animation must run before StateOnce, which compares the state just read. Entries after
        // `a` still hold defaults at this point.
        for (size_t a = 0; a < anims->size(); ++a)
            if (!Animation((*anims)[a], fmt::format("{}.stateAnimations[{}]", path, a),
                           out.stateAnimations[a]) ||
                !StateOnce(out.stateAnimations, a, path))
                return false;
        return HasIdle(out.stateAnimations, path);
    }

    // A state given twice would play only its first clip.
    bool StateOnce(const std::vector<StateAnimationData>& anims, size_t a,
                   const std::string& path) {
        // Looks only at earlier entries, as the later ones are not read yet; each pair is still
        // compared once, when its second member arrives.
        for (size_t b = 0; b < a; ++b)
            if (anims[b].state == anims[a].state)
                return Fail(fmt::format("{}.stateAnimations[{}].state", path, a),
                            fmt::format("\"{}\" is already given at [{}]",
                                        EntityStateName(anims[a].state), b));
        return true;
    }

    // Idle is what every state without a clip of its own plays.
    bool HasIdle(const std::vector<StateAnimationData>& anims, const std::string& path) {
        for (const StateAnimationData& a : anims)
            if (a.state == EntityState::Idle) return true;
        return Fail(path + ".stateAnimations",
                    "has no \"Idle\" entry, which states without a clip play");
    }

    // The school finds its crowd's type by name, the arena spawns by id: a name given twice
    // would let one stand in for the other.
    bool NameOnce(const std::vector<EntityConfigSO>& types, size_t t) {
        // Type has filled the name at `t` by now, while the names after it are still empty and
        // must stay out of the comparison.
        for (size_t u = 0; u < t; ++u)
            if (types[u].name == types[t].name)
                return Fail(
                    fmt::format("$.types[{}].name", t),
                    fmt::format("{} is already the name of type {}", QuotedText(types[t].name), u));
        return true;
    }
};

// A type the game spawns but the file lacks would play as an invisible crowd.
void RequireSpawnedTypes(Reader& r, size_t count) {
    static constexpr const char* NAMES[REQUIRED_TYPES] = {"the player's type", "the enemy type",
                                                          "the student type"};
    // NAMES is indexed by id, so changing one of these ids without reordering the names fails to
    // compile.
    static_assert(PLAYER_TYPE_ID == 0 && ENEMY_TYPE_ID == 1 && STUDENT_TYPE_ID == 2);
    // Ids equal positions, so the first missing id is the count itself: a file with one type is
    // told that id 1 is missing. One report is enough, hence the return.
    for (size_t id = count; id < static_cast<size_t>(REQUIRED_TYPES); ++id) {
        r.Fail("$.types", fmt::format("{} (id {}) is missing", NAMES[id], id));
        return;
    }
}

}  // namespace

bool ParseEntityConfigs(const std::string& text, const std::string& sourceName,
                        const std::vector<std::string>& knownClips,
                        std::vector<EntityConfigSO>& out, std::string& error) {
    out.clear();
    Json doc;
    if (!ParseJsonText(text, sourceName, doc, error)) return false;
    Reader r(knownClips);
    std::vector<EntityConfigSO> types;
    // When the document is not an object or has no such list, the pointer stays null and the
    // reader's error is reported at the end.
    const Json* list = r.Object(doc, "$") ? r.Array(doc, "$", "types") : nullptr;
    if (list) {
        if (list->empty()) r.Fail("$.types", "must not be empty");
        if (list->size() > MAX_TYPES)
            r.Fail("$.types",
                   fmt::format("holds {} types, at most {} fit", list->size(), MAX_TYPES));
        // After a size fault this makes no types, so the loop below does not run.
        types.resize(r.error.empty() ? list->size() : 0);
        for (size_t t = 0; t < types.size(); ++t)
            if (!r.Type((*list)[t], fmt::format("$.types[{}]", t), static_cast<int>(t), types[t]) ||
                !r.NameOnce(types, t))
                break;
    }
    // Only a list read without a fault is tested for missing types; after a fault the count may be
    // 0 and say nothing about the file.
    if (r.error.empty()) RequireSpawnedTypes(r, types.size());
    if (!r.error.empty()) {
        error = sourceName + ": " + r.error;
        return false;
    }
    // The only place that fills `out`, so a failed parse leaves it empty and never partly filled.
    out = std::move(types);
    return true;
}

bool LoadEntityConfigs(const std::string& path, const std::vector<std::string>& knownClips,
                       std::vector<EntityConfigSO>& out, std::string& error) {
    // Cleared here as well, because a file that cannot be read never reaches the clearing in
    // ParseEntityConfigs.
    out.clear();
    std::string text;
    return ReadTextFile(path, text, error) &&
           ParseEntityConfigs(text, path, knownClips, out, error);
}

}  // namespace game
