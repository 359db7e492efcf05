#include "game/data/json_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace game {

namespace {

constexpr std::uintmax_t MAX_DATA_FILE_BYTES = 16u << 20;  // far above any data file of ours

// ".name" for a plain key, else ["..."] quoted and escaped, so a path stays one line.
std::string PathStep(const std::string& key) {
    bool plain = !key.empty() && key.size() <= MAX_QUOTED_BYTES;
    for (const char c : key)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_');
    return plain ? "." + key : "[" + QuotedText(key) + "]";
}

// Builds the document from the parser's events, knowing at each event the JSON path of the
// value being read, so a refusal can name it. Containers on the stack are ancestors of the one
// being filled, and only the innermost one grows, so the pointers stay valid.
class StrictBuilder {
public:
    explicit StrictBuilder(Json& root) : root_(root) {}

    std::string error;  // "<path>: <problem>", set when a handler returns false

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        if (!std::isfinite(v)) return Refuse("number out of range");
        return Put(Json(v));
    }
    bool string(Json::string_t& v) {
        if (v.find('\0') != std::string::npos) return Refuse("text holds a NUL character");
        return Put(Json(std::move(v)));
    }
    bool binary(Json::binary_t&) { return Refuse("binary values are not JSON text"); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        f.keyed = k.find('\0') == std::string::npos;
        if (!f.keyed) return Refuse("a key holds a NUL character");
        // The library would keep the last of two; a file that says two things says neither.
        const bool twice = f.container->contains(k);
        f.key = std::move(k);
        if (twice) return Refuse("the key is given twice in its object");
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // Numbers beyond double range arrive here (406) with the place known; anything else is
        // a syntax error, named by the parser's own position text.
        if (e.id == 406) return Refuse(fmt::format("number out of range ({:.40})", token));
        error = fmt::format("$: malformed JSON ({})", e.what());
        return false;
    }

private:
    struct Frame {
        Json* container;
        std::string key;     // objects: the member being read
        bool keyed = false;  // objects: `key` names it (false before the first key)
    };

    // "$.a[2].b": the path of the value the parser is at.
    std::string Path() const {
        std::string p = "$";
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Json& c = *frames_[i].container;
            if (c.is_object()) {
                if (frames_[i].keyed) p += PathStep(frames_[i].key);
            } else {
                // Below the innermost container the open child is its last element.
                const size_t n = c.size();
                p += fmt::format("[{}]", i + 1 < frames_.size() && n > 0 ? n - 1 : n);
            }
        }
        return p;
    }

    bool Refuse(const std::string& problem) {
        error = Path() + ": " + problem;
        return false;
    }

    Json* Put(Json v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& c = *frames_.back().container;
        if (c.is_array()) {
            c.push_back(std::move(v));
            return &c.back();
        }
        Json& slot = c[frames_.back().key];
        slot = std::move(v);
        return &slot;
    }

    bool Open(Json empty) {
        if (frames_.size() >= static_cast<size_t>(MAX_JSON_DEPTH))
            return Refuse(fmt::format("nested deeper than {} levels", MAX_JSON_DEPTH));
        Json* c = Put(std::move(empty));
        frames_.push_back({c, {}, false});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Frame> frames_;
};

}  // namespace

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
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Fail(path + "." + key, "is out of range");
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Integer(const Json& obj, const std::string& path, const char* key, int& out,
                         int lo, int hi) {
    const Json* v = Field(obj, path, key);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(path + "." + key, "must be an integer");
    // The library keeps non-negative integers unsigned: 2^64 - 1 must not read as -1.
    const bool huge =
        v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
    const int64_t i = huge ? INT64_MAX : v->get<int64_t>();
    if (huge || i < lo || i > hi)
        return Fail(path + "." + key, fmt::format("must be an integer from {} to {}", lo, hi));
    out = static_cast<int>(i);
    return true;
}

bool JsonReader::Text(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) return Fail(path, "must be a string");
    const std::string& s = v.get_ref<const std::string&>();
    if (s.find('\0') != std::string::npos) return Fail(path, "text holds a NUL character");
    out = s;
    return true;
}

bool JsonReader::String(const Json& obj, const std::string& path, const char* key,
                        std::string& out) {
    const Json* v = Field(obj, path, key);
    return v && Text(*v, path + "." + key, out);
}

bool JsonReader::OptionalString(const Json& obj, const std::string& path, const char* key,
                                std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return Text(*it, path + "." + key, out);
}

bool JsonReader::Object(const Json& v, const std::string& path) {
    return v.is_object() || Fail(path, "must be an object");
}

std::string QuotedText(const std::string& text) {
    std::string cut = text.substr(0, MAX_QUOTED_BYTES);
    // Back to a character boundary, so the cut never makes bad UTF-8 of good.
    if (cut.size() < text.size())
        while (!cut.empty() && (static_cast<unsigned char>(text[cut.size()]) & 0xC0) == 0x80)
            cut.pop_back();
    std::string quoted = Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (cut.size() < text.size()) quoted += "...";
    return quoted;
}

bool ParseJsonText(const std::string& text, const std::string& sourceName, Json& doc,
                   std::string& error) {
    // The parser ends the text at a NUL byte, which would let anything after it through.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        error =
            fmt::format("{}: $: a NUL byte at byte {}; the file is not JSON text", sourceName, nul);
        return false;
    }
    Json parsed;
    StrictBuilder builder(parsed);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder, Json::input_format_t::json, true);
    } catch (const std::exception& e) {  // the handlers above report; this is a safety net
        builder.error = fmt::format("$: cannot be read ({})", e.what());
    }
    if (!ok) {
        error = fmt::format("{}: {}", sourceName,
                            builder.error.empty() ? "$: malformed JSON" : builder.error);
        return false;
    }
    doc = std::move(parsed);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    // Opening a FIFO or a device for reading could block or never end: only plain files.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path + ": $: not a regular file";
        return false;
    }
    if (!ec && std::filesystem::exists(status) &&
        std::filesystem::file_size(path, ec) > MAX_DATA_FILE_BYTES && !ec) {
        error = path + ": $: too large for a data file";
        return false;
    }
    // C stdio rather than a file stream: streams bring the locale machinery into the web page.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (!in) {
        error = path + ": $: cannot read the file";
        return false;
    }
    text.clear();
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) {
        text.append(chunk, got);
        if (text.size() > MAX_DATA_FILE_BYTES) {  // grew while being read
            error = path + ": $: too large for a data file";
            return false;
        }
    }
    if (std::ferror(in.get())) {
        error = path + ": $: cannot read the file";
        return false;
    }
    return true;
}

}  // namespace game
