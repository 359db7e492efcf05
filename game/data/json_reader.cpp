#include "game/data/json_reader.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace game {

bool JsonReader::Fail(const std::string& path, const std::string& problem) {
    if (error.empty()) error = path + ": " + problem;
    return false;
}

const Json* JsonReader::Field(const Json& obj, const std::string& path, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        Fail(path, fmt::format("missing field \"{}\"", key));
        return nullptr;
    }
    return &*it;
}

const Json* JsonReader::Array(const Json& obj, const std::string& path, const char* key) {
    const Json* v = Field(obj, path, key);
    if (v && !v->is_array()) {
        Fail(path + "." + key, "must be an array");
        return nullptr;
    }
    return v;
}

bool JsonReader::Number(const Json& obj, const std::string& path, const char* key, float& out) {
    const Json* v = Field(obj, path, key);
    if (!v) return false;
    if (!v->is_number()) return Fail(path + "." + key, "must be a number");
    out = v->get<float>();
    return true;
}

bool JsonReader::Integer(const Json& obj, const std::string& path, const char* key, int& out) {
    const Json* v = Field(obj, path, key);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(path + "." + key, "must be an integer");
    const int64_t i = v->get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return Fail(path + "." + key, "is out of range");
    out = static_cast<int>(i);
    return true;
}

bool JsonReader::String(const Json& obj, const std::string& path, const char* key,
                        std::string& out) {
    const Json* v = Field(obj, path, key);
    if (!v) return false;
    if (!v->is_string()) return Fail(path + "." + key, "must be a string");
    out = v->get<std::string>();
    return true;
}

bool JsonReader::OptionalString(const Json& obj, const std::string& path, const char* key,
                                std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(path + "." + key, "must be a string");
    out = it->get<std::string>();
    return true;
}

bool JsonReader::Object(const Json& v, const std::string& path) {
    return v.is_object() || Fail(path, "must be an object");
}

bool ParseJsonText(const std::string& text, const std::string& sourceName, Json& doc,
                   std::string& error) {
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = fmt::format("{}: $: malformed JSON ({})", sourceName, e.what());
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": $: cannot read the file";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace game
