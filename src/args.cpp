/*
 * Converts between the page's JSON and C++ values: a named payload member becomes a typed argument
 * or a framed error text, and a Json value becomes reply text or the wording of a type error. Each
 * extract_command_argument specialization picks a reader and hands it to extract or
 * extract_optional, which find the member, run the reader and frame whatever detail it fails with.
 * Readers therefore return a bare detail and know nothing of the command or key. Search options
 * sent as an object are read again from the raw JSON text, where repeated fields can still be
 * seen. No state is kept between calls.
 */
#include "args.hpp"

#include "common/json_string.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zunta::args {

namespace {

using commands::filesystem::SearchOptions;

// Only the outermost extraction step calls this, so a detail is framed once; a reader that called
// it too would nest one frame inside another.
std::string invalid_args(std::string_view command, std::string_view key, const std::string& detail) {
    std::string s = "invalid args `";
    s += key;
    s += "` for command `";
    s += command;
    s += "`: ";
    s += detail;
    return s;
}

// Value 7 where a flag is wanted gives "invalid type: integer `7`, expected a boolean".
std::string invalid_type(const Json& found, std::string_view expected) {
    std::string s = "invalid type: " + describe_value(found) + ", expected ";
    s += expected;
    return s;
}

// Lower-case digits without leading zeros, so 0x1b is written as "1b". The buffer has ample room
// for an unsigned, which is why ec is not looked at.
void append_hex(std::string& out, unsigned v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
    out.append(buf, end);
}

// Text between double quotes with quotes, backslashes and control
// characters escaped.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // pass the test for control characters below 0x20.
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The continue statements move on to the next byte of the for loop, while break leaves
        // only the switch and goes on to the range checks.
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\0': out += "\\0"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += "\\u{";
            append_hex(out, c);
            out += "}";
        } else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
            // C1 control characters
            out += "\\u{";
            append_hex(out, static_cast<unsigned char>(s[i + 1]));
            out += "}";
            // The second byte is already part of the escape and must not be copied again.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\"";
    return out;
}

// One argument's failure, before the "invalid args" frame is put around it.
template <class T>
using Detail = Result<T>;

// The expected text changes only the error wording, not which values are accepted.
Detail<std::string> read_string(const Json& v, std::string_view expected) {
    if (!v.is_string()) return fail(invalid_type(v, expected));
    return v.get<std::string>();
}

Detail<bool> read_bool(const Json& v) {
    if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
    return v.get<bool>();
}

// Integers pass too, so 7 is read as 7.0; beyond 2^53 an integer may be rounded to the nearest
// double.
Detail<double> read_number(const Json& v) {
    if (!v.is_number()) return fail(invalid_type(v, "f64"));
    return v.get<double>();
}

// Stops at the first element that is not a string and describes that element, without its
// position. An empty array gives an empty list.
Detail<std::vector<std::string>> read_string_list(const Json& v) {
    if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const Json& e : v) {
        if (!e.is_string()) return fail(invalid_type(e, "a string"));
        out.push_back(e.get<std::string>());
    }
    return out;
}

using Member = std::pair<std::string, Json>;

// The members of the top-level "options" object in the order they were
// written, repeats included (a parsed object keeps only one of each).
class OptionsMembers : public nlohmann::json_sax<Json> {
public:
    // Set when an "options" object closes. A later "options" that is not an object, or a parse
    // error, empties it again.
    std::optional<std::vector<Member>> result;

    // Every event handler passes its value to put, open or close; returning true tells the parser
    // to carry on.
    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool v) override { return put(Json(v)); }
    bool number_integer(number_integer_t v) override { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
    bool string(string_t& v) override { return put(Json(std::move(v))); }
    bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool key(string_t& k) override {
        // The key arrives before its value, so it waits in the slot of the innermost open
        // container until put uses it.
        keys_.back() = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Returning false makes sax_parse fail, and options_members then falls back to the parsed
    // object.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        result.reset();
        return false;
    }

private:
    // True while the innermost open container is the direct value of the outer object's "options"
    // key. Anything nested deeper makes the stack longer than two, so its members are not recorded
    // on their own.
    bool in_options() const { return stack_.size() == 2 && stack_[0].is_object() && keys_[0] == "options"; }

    // stack_ and keys_ grow and shrink together: keys_[i] is the pending key of stack_[i], and
    // stays empty for an array.
    bool open(Json v) {
        stack_.push_back(std::move(v));
        keys_.emplace_back();
        return true;
    }

    // The finished container is popped before put runs, so that put sees its parent on top and
    // stores it there like any other value.
    bool close() {
        Json v = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return put(std::move(v));
    }

    bool put(Json v) {
        // The outermost value has no container to go into.
        if (stack_.empty()) return true;
        Json& top = stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return true;
        }
        // Copied here because v is moved into its parent below. For {"regex":true,"regex":false}
        // current_ gets both pairs, while the object built in top keeps only the second.
        if (in_options() && top.is_object()) current_.emplace_back(keys_.back(), v);
        // Back at depth one, the value just completed is that of "options" itself, and current_
        // holds its members.
        if (stack_.size() == 1 && keys_[0] == "options") {
            // The last "options" member is the one the parsed payload holds.
            if (v.is_object())
                result = std::move(current_);
            else
                result.reset();
            // A repeated "options" must start from an empty list, and a moved-from vector is not
            // guaranteed to be empty.
            current_.clear();
        }
        top[keys_.back()] = std::move(v);
        return true;
    }

    // Containers still open, outermost first. Values are built for the whole payload, not just for
    // the options.
    std::vector<Json> stack_;
    std::vector<std::string> keys_;
    std::vector<Member> current_;
};

// Prefers the raw text, scanned for the literal key "options". Without text, or when the scan
// yields no object, the members come from the parsed value, where each key occurs once.
std::vector<Member> options_members(const Json& options, const shell::Payload& payload) {
    if (!payload.json_text.empty()) {
        OptionsMembers sax;
        if (Json::sax_parse(payload.json_text, &sax) && sax.result) return std::move(*sax.result);
    }
    std::vector<Member> members;
    for (const auto& [k, v] : options.items()) members.emplace_back(k, v);
    return members;
}

// The index is shared: it selects the case in read_option_field, the slot in seen, and the
// position in the array form. Reordering the names means reordering all of these.
constexpr const char* kOptionFields[] = {"caseSensitive", "regex", "extensionFilter", "folderFilter"};

// Value number i of the four, in declaration order.
Detail<Unit> read_option_field(int i, const Json& v, SearchOptions& out) {
    // Callers pass 0 to 3, so default is the fourth field. A failure carries the reader's detail
    // without the field's name.
    switch (i) {
        case 0: {
            auto b = read_bool(v);
            if (!b) return fail(b.error());
            out.case_sensitive = b.value();
            break;
        }
        case 1: {
            auto b = read_bool(v);
            if (!b) return fail(b.error());
            out.regex = b.value();
            break;
        }
        case 2: {
            auto l = read_string_list(v);
            if (!l) return fail(l.error());
            out.extension_filter = std::move(l).value();
            break;
        }
        default: {
            auto s = read_string(v, "a string");
            if (!s) return fail(s.error());
            out.folder_filter = std::move(s).value();
            break;
        }
    }
    return Unit{};
}

// Accepts an array of exactly four values by position, or an object with all four fields in any
// order. Unknown fields in an object are ignored.
Detail<SearchOptions> read_search_options(const Json& v, const shell::Payload& payload) {
    SearchOptions out;
    if (v.is_array()) {
        const size_t n = v.size();
        // The length is checked one position at a time, so an earlier bad value is reported first:
        // [5] fails on the type of 5, while [true] fails with "invalid length 1".
        for (int i = 0; i < 4; ++i) {
            if (static_cast<size_t>(i) >= n)
                return fail("invalid length " + std::to_string(i) + ", expected struct SearchOptions with 4 elements");
            if (auto r = read_option_field(i, v[i], out); !r) return fail(r.error());
        }
        // Reached only when the first four values were valid.
        if (n > 4) return fail("invalid length " + std::to_string(n) + ", expected fewer elements in array");
        return out;
    }
    if (!v.is_object()) return fail(invalid_type(v, "struct SearchOptions"));

    bool seen[4] = {false, false, false, false};
    for (const auto& [k, value] : options_members(v, payload)) {
        for (int i = 0; i < 4; ++i) {
            if (k != kOptionFields[i]) continue;
            // Tested before the value is read, so a repeated field is reported as a duplicate even
            // if its second value has the wrong type.
            if (seen[i]) return fail(std::string("duplicate field `") + kOptionFields[i] + "`");
            if (auto r = read_option_field(i, value, out); !r) return fail(r.error());
            seen[i] = true;
        }
    }
    // Reports the first gap in declaration order: {} names caseSensitive. A field set to null is
    // not missing; it has already failed above as a type error.
    for (int i = 0; i < 4; ++i)
        if (!seen[i]) return fail(std::string("missing field `") + kOptionFields[i] + "`");
    return out;
}

// Steps shared by every kind: the bytes payload, then the member's presence.
// Gives the member, nullptr when it is absent, or the detail of a failure.
Detail<const Json*> member(std::string_view command, std::string_view key, const shell::Payload& payload,
                           bool optional) {
    std::string c(command), k(key);
    // Comes before the optional check, so a bytes payload fails even for an argument that may be
    // absent.
    if (payload.is_bytes)
        return fail("command " + c + " expected a value for key " + k + " but the IPC call used a bytes payload");
    const Json& obj = payload.json;
    if (obj.is_object()) {
        auto it = obj.find(k);
        // Points into payload.json and is valid only as long as the payload is.
        if (it != obj.end()) return &*it;
    }
    // A success that holds nullptr, which the optional readers tell apart from a failure. A
    // payload that is not an object ends here or in the error below, like an absent key.
    if (optional) return static_cast<const Json*>(nullptr);
    return fail("command " + c + " missing required key " + k);
}

template <class T, class Read>
Result<T> extract(std::string_view command, std::string_view key, const shell::Payload& payload, Read read) {
    auto m = member(command, key, payload, false);
    if (!m) return fail(invalid_args(command, key, m.error()));
    // No null pointer check is needed, since member fails on an absent key when optional is false.
    // A JSON null does reach the reader, which rejects it as a wrong type.
    auto v = read(*m.value());
    if (!v) return fail(invalid_args(command, key, v.error()));
    return std::move(v).value();
}

// Absent or null: no value.
template <class T, class Read>
Result<std::optional<T>> extract_optional(std::string_view command, std::string_view key, const shell::Payload& payload,
                                          Read read) {
    auto m = member(command, key, payload, true);
    if (!m) return fail(invalid_args(command, key, m.error()));
    const Json* v = m.value();
    // Both cases return before the reader runs, so the reader never has to handle null.
    if (!v || v->is_null()) return std::optional<T>();
    auto r = read(*v);
    if (!r) return fail(invalid_args(command, key, r.error()));
    return std::optional<T>(std::move(r).value());
}

}  // namespace

// Accepts the same values as OwnedText; only the type named in the error differs.
template <>
Result<std::string> extract_command_argument<Text>(std::string_view command, std::string_view key,
                                                   const shell::Payload& payload) {
    return extract<std::string>(command, key, payload,
                                [](const Json& v) { return read_string(v, "a borrowed string"); });
}

template <>
Result<std::string> extract_command_argument<OwnedText>(std::string_view command, std::string_view key,
                                                        const shell::Payload& payload) {
    return extract<std::string>(command, key, payload, [](const Json& v) { return read_string(v, "a string"); });
}

template <>
Result<std::vector<std::string>> extract_command_argument<TextList>(std::string_view command, std::string_view key,
                                                                    const shell::Payload& payload) {
    return extract<std::vector<std::string>>(command, key, payload, read_string_list);
}

template <>
Result<bool> extract_command_argument<Flag>(std::string_view command, std::string_view key,
                                            const shell::Payload& payload) {
    return extract<bool>(command, key, payload, read_bool);
}

template <>
Result<std::optional<bool>> extract_command_argument<OptionalFlag>(std::string_view command, std::string_view key,
                                                                   const shell::Payload& payload) {
    return extract_optional<bool>(command, key, payload, read_bool);
}

template <>
Result<std::optional<std::string>> extract_command_argument<OptionalText>(std::string_view command,
                                                                          std::string_view key,
                                                                          const shell::Payload& payload) {
    // The same steps as extract_optional, written out, so a change to how null or absence is
    // treated there is needed here too. An empty string counts as a value.
    auto m = member(command, key, payload, true);
    if (!m) return fail(invalid_args(command, key, m.error()));
    const Json* v = m.value();
    if (!v || v->is_null()) return std::optional<std::string>();
    auto s = read_string(*v, "a string");
    if (!s) return fail(invalid_args(command, key, s.error()));
    return std::optional<std::string>(std::move(s).value());
}

template <>
Result<double> extract_command_argument<Number>(std::string_view command, std::string_view key,
                                                const shell::Payload& payload) {
    return extract<double>(command, key, payload, read_number);
}

template <>
Result<std::optional<double>> extract_command_argument<OptionalNumber>(std::string_view command, std::string_view key,
                                                                     const shell::Payload& payload) {
    return extract_optional<double>(command, key, payload, read_number);
}

template <>
Result<SearchOptions> extract_command_argument<Options>(std::string_view command, std::string_view key,
                                                        const shell::Payload& payload) {
    // The payload is captured because the object form goes back to its raw text. The lambda runs
    // only inside extract, so the reference stays valid.
    return extract<SearchOptions>(command, key, payload,
                                  [&](const Json& v) { return read_search_options(v, payload); });
}

// Scalars are shown with their value, containers only by kind. Signed and unsigned integers are
// read at their own type, so the full 64-bit range prints correctly, yet both are called
// "integer".
std::string describe_value(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<int64_t>()) + "`";
        case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
        case Json::value_t::number_float: return "floating point `" + format_float(v.get<double>()) + "`";
        case Json::value_t::string: return "string " + quoted(v.get_ref<const std::string&>());
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        case Json::value_t::binary: return "byte array";
        case Json::value_t::discarded: break;
    }
    return "unknown";
}

std::string format_float(double value) {
    // Handled first because the parsing below relies on finding an exponent, which these values do
    // not have.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    // Shortest digits d1d2...dn and exponent e: value = d1.d2...dn * 10^e.
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same value: 1200
    // becomes "1.2e+03".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, end);
    std::string out;
    size_t pos = 0;
    // The sign is set aside so that the layout rules see only digits; negative zero comes out as
    // "-0.0".
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    size_t epos = sci.find('e');
    std::string digits;
    for (size_t i = pos; i < epos; ++i)
        if (sci[i] != '.') digits += sci[i];
    // stoi accepts the sign and leading zeros, so "+03" gives 3.
    int exp = std::stoi(sci.substr(epos + 1));

    const int length = static_cast<int>(digits.size());
    const int kk = exp + 1;       // the decimal point stands after kk digits
    // For 1200 the digits are "12" and exp is 3, so kk is 4 and k is 2: two zeros must follow the
    // digits.
    const int k = kk - length;  // power of ten of the last digit
    // Whole numbers with up to 16 digits before the point: 1e15 has kk 16 and is written out,
    // while 1e16 has kk 17 and takes the exponent form.
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        // The point falls inside the digits: 1.5 has digits "15" and kk 1, giving "1" and "5"
        // around it.
        out += digits.substr(0, static_cast<size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        // Small fractions: 0.001 has kk -2, so two zeros precede the digit. The limit is kk -4, so
        // 1e-5 is written "0.00001" and 1e-6 keeps its exponent.
        out += "0.";
        out.append(static_cast<size_t>(-kk), '0');
        out += digits;
    } else {
        // A single digit gets no point, as in "1e21"; more digits give "1.5e21". kk - 1 is exp
        // again, printed without a plus sign or padding.
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

namespace {

void write_string(std::string_view s, std::string& out) { append_json_string(out, s); }

void write_number_float(double v, std::string& out) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // This overload picks the shorter of fixed and exponent notation, so the text can differ from
    // format_float: 100000.0 is written "1e+05" here and "100000.0" there.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view digits(buf, static_cast<size_t>(end - buf));
    out += digits;
    // A whole value such as 2.0 comes out as "2"; the suffix keeps it a float when the text is
    // parsed again.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

// Appends to out without clearing it, and nested values recurse into the same string. A 64-bit
// integer needs at most 20 characters, so buf always has room and ec is ignored.
void write_json(const Json& v, std::string& out) {
    char buf[32];
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: out += "null"; return;
        case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<int64_t>());
            out.append(buf, end);
            return;
        }
        case Json::value_t::number_unsigned: {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>());
            out.append(buf, end);
            return;
        }
        case Json::value_t::number_float: write_number_float(v.get<double>(), out); return;
        case Json::value_t::string: write_string(v.get_ref<const std::string&>(), out); return;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            // The comma goes before every element but the first, so an empty array gives "[]".
            for (const Json& e : v.get_ref<const Json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                write_json(e, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [k, e] : v.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                // Keys take the same escaping path as string values.
                write_string(k, out);
                out += ':';
                write_json(e, out);
            }
            out += '}';
            return;
        }
        // JSON has no byte type, so the bytes 1 and 255 are written as the array [1,255].
        case Json::value_t::binary: {
            out += '[';
            bool first = true;
            for (uint8_t b : v.get_binary()) {
                if (!first) out += ',';
                first = false;
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(b));
                out.append(buf, end);
            }
            out += ']';
            return;
        }
    }
}

std::string write_json(const Json& v) {
    std::string out;
    write_json(v, out);
    return out;
}

// For bare text that is not held in a Json; it is written just as write_json writes a string
// value.
std::string write_json_string(std::string_view text) {
    std::string out;
    write_string(text, out);
    return out;
}

}  // namespace zunta::args
