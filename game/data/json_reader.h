// json_reader.h — reading data files with a clear message for the first problem.
//
// Walks a parsed JSON document keeping the JSON path of each value in hand ("$.types[1].lods"),
// so every refusal names the place and the problem. Parse and ReadFile turn a text or a file
// into a document or "<file>: $: <problem>". Loaders of the game's data files build on it.
// Depends on nlohmann-json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace game {

using Json = nlohmann::json;

struct JsonReader {
    std::string error;  // first problem found ("<path>: <problem>"), "" while none

    bool Fail(const std::string& path, const std::string& problem);
    // The member `key` of an object; a missing member fails.
    const Json* Field(const Json& obj, const std::string& path, const char* key);
    const Json* Array(const Json& obj, const std::string& path, const char* key);
    bool Number(const Json& obj, const std::string& path, const char* key, float& out);
    bool Integer(const Json& obj, const std::string& path, const char* key, int& out);
    bool String(const Json& obj, const std::string& path, const char* key, std::string& out);
    // An optional string member; absent leaves `out` alone.
    bool OptionalString(const Json& obj, const std::string& path, const char* key,
                        std::string& out);
    bool Object(const Json& v, const std::string& path);
};

// Parses `text`; on failure `error` = "<sourceName>: $: malformed JSON (...)".
bool ParseJsonText(const std::string& text, const std::string& sourceName, Json& doc,
                   std::string& error);
// Reads a whole file; on failure `error` = "<path>: $: cannot read the file".
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace game
