#include "game/crowd/entity_config.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace game {

using nlohmann::json;

const StateAnimationData& EntityConfigSO::GetAnimationForState(EntityState state) const {
    for (const StateAnimationData& a : stateAnimations)
        if (a.state == state) return a;
    return stateAnimations[0];
}

namespace {

// Walks the document keeping the JSON path of the value in hand, so every problem names it.
struct Reader {
    std::string error;  // first problem found, "" while none

    bool Fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = path + ": " + problem;
        return false;
    }

    const json* Field(const json& obj, const std::string& path, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fail(path, fmt::format("missing field \"{}\"", key));
            return nullptr;
        }
        return &*it;
    }

    bool Number(const json& obj, const std::string& path, const char* key, float& out) {
        const json* v = Field(obj, path, key);
        if (!v) return false;
        if (!v->is_number()) return Fail(path + "." + key, "must be a number");
        out = v->get<float>();
        return true;
    }

    bool Integer(const json& obj, const std::string& path, const char* key, int& out) {
        const json* v = Field(obj, path, key);
        if (!v) return false;
        if (!v->is_number_integer()) return Fail(path + "." + key, "must be an integer");
        out = v->get<int>();
        return true;
    }

    bool String(const json& obj, const std::string& path, const char* key, std::string& out) {
        const json* v = Field(obj, path, key);
        if (!v) return false;
        if (!v->is_string()) return Fail(path + "." + key, "must be a string");
        out = v->get<std::string>();
        return true;
    }

    const json* Array(const json& obj, const std::string& path, const char* key) {
        const json* v = Field(obj, path, key);
        if (v && !v->is_array()) {
            Fail(path + "." + key, "must be an array");
            return nullptr;
        }
        return v;
    }

    bool Lod(const json& v, const std::string& path, LODLevel& out) {
        if (!v.is_object()) return Fail(path, "must be an object");
        return String(v, path, "mesh", out.mesh) && String(v, path, "material", out.material) &&
               Number(v, path, "maxDistance", out.maxDistance);
    }

    bool Animation(const json& v, const std::string& path, StateAnimationData& out) {
        if (!v.is_object()) return Fail(path, "must be an object");
        std::string stateName;
        if (!String(v, path, "state", stateName)) return false;
        if (!ParseEntityState(stateName.c_str(), out.state))
            return Fail(path + ".state", fmt::format("unknown state \"{}\"", stateName));
        if (!Number(v, path, "atlasOffset", out.atlasOffset) ||
            !Number(v, path, "atlasScale", out.atlasScale) ||
            !Number(v, path, "animLength", out.animLength))
            return false;
        if (!(out.animLength > 0)) return Fail(path + ".animLength", "must be above 0");
        if (out.atlasScale < 0) return Fail(path + ".atlasScale", "must not be negative");
        if (auto it = v.find("sourceClip"); it != v.end()) {
            if (!it->is_string()) return Fail(path + ".sourceClip", "must be a string");
            out.sourceClip = it->get<std::string>();
        }
        return true;
    }

    bool Type(const json& v, const std::string& path, int expectedId, EntityConfigSO& out) {
        if (!v.is_object()) return Fail(path, "must be an object");
        if (!Integer(v, path, "id", out.typeId)) return false;
        if (out.typeId != expectedId)
            return Fail(path + ".id",
                        fmt::format("must be {} (its place in the list)", expectedId));
        if (!String(v, path, "name", out.name)) return false;
        const json* lods = Array(v, path, "lods");
        if (!lods) return false;
        if (lods->size() != MAX_LOD_LEVELS)
            return Fail(path + ".lods", fmt::format("must hold {} entries", MAX_LOD_LEVELS));
        for (int l = 0; l < MAX_LOD_LEVELS; ++l)
            if (!Lod((*lods)[static_cast<size_t>(l)], fmt::format("{}.lods[{}]", path, l),
                     out.lods[l]))
                return false;
        const json* anims = Array(v, path, "stateAnimations");
        if (!anims) return false;
        if (anims->empty()) return Fail(path + ".stateAnimations", "must not be empty");
        out.stateAnimations.resize(anims->size());
        for (size_t a = 0; a < anims->size(); ++a)
            if (!Animation((*anims)[a], fmt::format("{}.stateAnimations[{}]", path, a),
                           out.stateAnimations[a]))
                return false;
        return true;
    }
};

}  // namespace

bool ParseEntityConfigs(const std::string& text, const std::string& sourceName,
                        std::vector<EntityConfigSO>& out, std::string& error) {
    out.clear();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = fmt::format("{}: $: malformed JSON ({})", sourceName, e.what());
        return false;
    }
    Reader r;
    std::vector<EntityConfigSO> types;
    if (!doc.is_object()) {
        r.Fail("$", "must be an object");
    } else if (const json* list = r.Array(doc, "$", "types")) {
        if (list->empty()) r.Fail("$.types", "must not be empty");
        if (list->size() > MAX_TYPES)
            r.Fail("$.types",
                   fmt::format("holds {} types, at most {} fit", list->size(), MAX_TYPES));
        types.resize(r.error.empty() ? list->size() : 0);
        for (size_t t = 0; t < types.size(); ++t)
            if (!r.Type((*list)[t], fmt::format("$.types[{}]", t), static_cast<int>(t), types[t]))
                break;
    }
    if (!r.error.empty()) {
        error = sourceName + ": " + r.error;
        return false;
    }
    out = std::move(types);
    return true;
}

bool LoadEntityConfigs(const std::string& path, std::vector<EntityConfigSO>& out,
                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.clear();
        error = path + ": $: cannot read the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseEntityConfigs(text.str(), path, out, error);
}

}  // namespace game
