// json_reader.h — reading data files strictly, with a clear message for the first problem.
//
// Every loader of the game's data files reads through here. ParseJsonText builds the document
// itself and refuses, naming the JSON path of the value: a number beyond double range (even in
// a field nobody reads), text holding a NUL character, a key given twice in one object, nesting
// deeper than MAX_JSON_DEPTH, a NUL byte anywhere in the text (after the document too) and
// malformed JSON. A UTF-8 byte order mark at the start is skipped. JsonReader then walks the
// document keeping the path of each value in hand
// ("$.types[1].lods") and refuses integers outside the field's range, numbers that do not fit
// a float and text with a NUL, so every refusal reads "<path>: <problem>". No JSON library
// exception leaves this module.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace game {

using Json = nlohmann::json;

constexpr int MAX_JSON_DEPTH = 64;  // objects and arrays open at once; data files need a few

struct JsonReader {
    std::string error;  // first problem found ("<path>: <problem>"), "" while none

    bool Fail(const std::string& path, const std::string& problem);
    // The member `key` of an object; a missing member fails.
    const Json* Field(const Json& obj, const std::string& path, const char* key);
    const Json* Array(const Json& obj, const std::string& path, const char* key);
    // A finite number that fits a float.
    bool Number(const Json& obj, const std::string& path, const char* key, float& out);
    // An integer in [lo, hi]; "1.0", 2^63 and beyond, and values outside the range fail.
    bool Integer(const Json& obj, const std::string& path, const char* key, int& out,
                 int lo = std::numeric_limits<int>::min(),
                 int hi = std::numeric_limits<int>::max());
    bool String(const Json& obj, const std::string& path, const char* key, std::string& out);
    // An optional string member; absent leaves `out` alone.
    bool OptionalString(const Json& obj, const std::string& path, const char* key,
                        std::string& out);
    bool Object(const Json& v, const std::string& path);

private:
    bool Text(const Json& v, const std::string& path, std::string& out);
};

// A text from a data file as a refusal may show it: in double quotes, JSON-escaped (a line
// break or control character never splits the message), bad UTF-8 replaced, at most
// MAX_QUOTED_BYTES of it followed by "...".
constexpr size_t MAX_QUOTED_BYTES = 64;
std::string QuotedText(const std::string& text);

// Parses `text` strictly (see above); on failure `error` = "<sourceName>: <path>: <problem>",
// for a syntax error "<sourceName>: $: malformed JSON (...)".
bool ParseJsonText(const std::string& text, const std::string& sourceName, Json& doc,
                   std::string& error);
// Reads a whole file; on failure `error` = "<path>: $: cannot read the file".
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace game
