/*
 * Fetches a release manifest over HTTPS with libcurl and decodes it into a ReleasesJson.
 * check_for_updates runs the transfer, on_body gathers the answer in a Transfer, and
 * parse_manifest feeds the text through TreeBuilder into a Node tree, which Record then reads
 * member by member. Decoding errors travel as exceptions inside parse_manifest and leave it as a
 * failed Result. The caller sees one of three outcomes: a manifest, an empty optional for an
 * answer outside 200-299, or a failure with a message.
 */
#include "commands/updater.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace zunta::commands::updater {

namespace {

// Both limits are long because curl_easy_setopt is variadic and reads its numeric options as long;
// an int would not be converted.
constexpr long kTimeoutMs = 10'000;
constexpr long kMaxRedirects = 10;

// Thrown by the readers below and caught in parse_manifest, so it does not leave that function.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A parsed JSON value that keeps every member of an object, repeated names
// included, so that the reader can refuse a record member given twice.
struct Node {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    // Filled for strings only. Booleans and numbers keep just their kind, which is enough to name
    // them in an error.
    std::string text;
    std::vector<Node> items;
    std::vector<std::pair<std::string, Node>> members;

    Node() = default;
    explicit Node(Kind k) : kind(k) {}
};

// The names go into the "invalid type" messages, which is why an array is a "sequence" and an
// object a "map".
const char* kind_name(Node::Kind k) {
    switch (k) {
        case Node::Null: return "null";
        case Node::Bool: return "boolean";
        case Node::Number: return "number";
        case Node::String: return "string";
        case Node::Array: return "sequence";
        case Node::Object: return "map";
    }
    return "value";
}

// Receives the parser's events and builds the Node tree under root. stack_ holds the arrays and
// objects still open, innermost last; a handler that returns false ends the parse.
class TreeBuilder : public nlohmann::json_sax<Json> {
public:
    Node root;

    bool null() override { return put(Node{}); }
    bool boolean(bool) override { return put(Node(Node::Bool)); }
    bool number_integer(number_integer_t) override { return put(Node(Node::Number)); }
    bool number_unsigned(number_unsigned_t) override { return put(Node(Node::Number)); }
    bool number_float(number_float_t, const string_t&) override { return put(Node(Node::Number)); }
    bool string(string_t& s) override {
        Node n(Node::String);
        n.text = s;
        return put(std::move(n));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Node::Object); }
    bool key(string_t& k) override {
        // Adds the member with a null value at once; the value event that follows fills it through
        // slot(). A repeated name gets its own entry instead of replacing the earlier one.
        stack_.back()->members.emplace_back(k, Node{});
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Node::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }
    std::string error;

private:
    // Finds where the next value belongs: the root when nothing is open, a new item in an open
    // array, or the member key() has just added to an open object. Calling it on an array appends
    // an item, so it must run once per value.
    Node* slot() {
        if (stack_.empty()) return &root;
        Node* top = stack_.back();
        if (top->kind == Node::Array) return &top->items.emplace_back();
        return &top->members.back().second;
    }
    bool put(Node n) {
        *slot() = std::move(n);
        return true;
    }
    bool open(Node::Kind kind) {
        Node* n = slot();
        n->kind = kind;
        // The pointer stays valid while it is on the stack: the vector holding this node belongs
        // to its parent, and that vector grows only after this node has been closed and popped.
        stack_.push_back(n);
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    std::vector<Node*> stack_;
};

// A record given as an object (names looked up, others skipped) or as an
// array of its members in declaration order.
class Record {
public:
    // Checks the shape before any member is read. An array must have exactly the expected count,
    // which keeps the indexes used in member() in range: five items for the manifest give "invalid
    // length 5, expected struct ReleasesJson with 6 elements".
    Record(const Node& node, const char* type, size_t members) : node_(node) {
        if (node.kind == Node::Array) {
            if (node.items.size() != members)
                throw DecodeError("invalid length " + std::to_string(node.items.size()) + ", expected " + type +
                                  " with " + std::to_string(members) + " elements");
        } else if (node.kind != Node::Object) {
            throw DecodeError(std::string("invalid type: ") + kind_name(node.kind) + ", expected " + type);
        }
    }

    // The index counts for the array form and the name for the object form, so both must describe
    // the same member. The object scan goes on after a match, as that is how a second member of
    // the same name is noticed.
    const Node& member(const char* name, size_t index) const {
        if (node_.kind == Node::Array) return node_.items[index];
        const Node* found = nullptr;
        for (const auto& [k, v] : node_.members) {
            if (k != name) continue;
            if (found) throw DecodeError(std::string("duplicate field `") + name + "`");
            found = &v;
        }
        if (!found) throw DecodeError(std::string("missing field `") + name + "`");
        return *found;
    }

    std::string text(const char* name, size_t index) const {
        const Node& v = member(name, index);
        if (v.kind != Node::String)
            throw DecodeError(std::string("invalid type: ") + kind_name(v.kind) + ", expected a string");
        return v.text;
    }

private:
    // Only a reference, so the Node tree has to outlive the Record; in parse_manifest the tree is
    // a local declared before its records.
    const Node& node_;
};

}  // namespace

// Refuses a leading byte-order mark itself because the JSON parser would skip it. Members are read
// in declaration order, so the first bad one decides the message.
Result<ReleasesJson> parse_manifest(const std::string& body) {
    try {
        // A byte-order mark is not white space.
        if (body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0xEF &&
            static_cast<unsigned char>(body[1]) == 0xBB && static_cast<unsigned char>(body[2]) == 0xBF)
            throw DecodeError("expected value at line 1 column 1");
        TreeBuilder tree;
        // Strict parsing also rejects anything but white space after the value. The fallback text
        // serves a parse that ended without parse_error() being called.
        if (!Json::sax_parse(body, &tree, nlohmann::detail::input_format_t::json, /*strict=*/true))
            throw DecodeError(tree.error.empty() ? "invalid JSON" : tree.error);

        Record doc(tree.root, "struct ReleasesJson", 6);
        ReleasesJson r;
        r.version = doc.text("version", 0);
        r.release_date = doc.text("releaseDate", 1);
        r.min_version = doc.text("minVersion", 2);
        Record w(doc.member("windows", 3), "struct ReleasePlatform", 2);
        r.windows.exe = w.text("exe", 0);
        r.windows.msi = w.text("msi", 1);
        Record m(doc.member("macos", 4), "struct ReleaseMac", 2);
        r.macos.dmg = m.text("dmg", 0);
        r.macos.tarball = m.text("tarball", 1);
        Record l(doc.member("linux", 5), "struct ReleaseLinux", 3);
        r.linux_.appimage = l.text("appimage", 0);
        r.linux_.deb = l.text("deb", 1);
        r.linux_.rpm = l.text("rpm", 2);
        return r;
    } catch (const DecodeError& e) {
        return fail(std::string("error decoding response body: ") + e.what());
    } catch (const Json::exception& e) {
        return fail(std::string("error decoding response body: ") + e.what());
    }
}

Json to_json(const ReleasesJson& r) {
    Json j = Json::object();
    j["version"] = r.version;
    j["releaseDate"] = r.release_date;
    j["minVersion"] = r.min_version;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array.
    j["windows"] = Json{{"exe", r.windows.exe}, {"msi", r.windows.msi}};
    j["macos"] = Json{{"dmg", r.macos.dmg}, {"tarball", r.macos.tarball}};
    j["linux"] = Json{{"appimage", r.linux_.appimage}, {"deb", r.linux_.deb}, {"rpm", r.linux_.rpm}};
    return j;
}

namespace {

// Trailing slashes are dropped from the server, so the result has a single one before
// releases.json. With ZUNTA_TEST_HOOKS defined, a non-empty environment variable replaces the
// built-in server.
std::string manifest_url() {
    std::string server = ZUNTA_RELEASE_SERVER;
#ifdef ZUNTA_TEST_HOOKS
    if (const char* s = std::getenv("ZUNTA_TEST_RELEASE_SERVER"); s && *s) server = s;
#endif
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + "/releases.json";
}

// Shared by check_for_updates and on_body, which gets its address through CURLOPT_WRITEDATA; it
// must stay in place until the transfer ends.
struct Transfer {
    CURL* curl = nullptr;
    std::string body;
    bool unsuccessful_status = false;
};

long status_of(CURL* curl) {
    // curl writes this value through a long pointer, so the type must be long. It remains 0 when
    // no response has arrived.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// The body of an answer outside 200-299 is not read: the transfer stops at its first byte.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    long code = status_of(t->curl);
    if (code < 200 || code > 299) {
        // Returning 0 makes curl report a write error, and this flag tells check_for_updates that
        // the stop was deliberate.
        t->unsuccessful_status = true;
        return 0;
    }
    // The body may arrive in several pieces without a terminating zero, so each is appended by
    // length. Any return value other than that length would abort the transfer.
    t->body.append(data, size * count);
    return size * count;
}

std::string curl_error_text(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail && *detail) {
        text += ": ";
        text += detail;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    return text;
}

}  // namespace

// An unsuccessful status is not an error here but an empty optional; network, TLS and decoding
// problems are failures.
Result<std::optional<ReleasesJson>> check_for_updates() {
    static std::once_flag global_init;
    // curl_easy_init would otherwise run the global setup itself, which is not safe in general
    // when several threads start at once.
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Transfer t;
    t.curl = curl_easy_init();
    if (!t.curl) return fail("failed to create the HTTP client");
    struct Cleanup {
        CURL* c;
        ~Cleanup() { curl_easy_cleanup(c); }
    } cleanup{t.curl};

    // Starts out empty so that curl_error_text can leave out the detail when curl supplies none.
    char errbuf[CURL_ERROR_SIZE] = {0};
    const std::string url = manifest_url();
    curl_easy_setopt(t.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(t.curl, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which would affect the whole process when other
    // threads are running.
    curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.curl, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, 1L);
    // An eleventh redirect ends the transfer with an error, so it is reported as a failure and not
    // as an empty optional.
    curl_easy_setopt(t.curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A redirect never leaves HTTPS: a downgraded manifest could name other downloads.
    curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t);
#ifdef ZUNTA_TEST_HOOKS
    if (const char* ca = std::getenv("ZUNTA_TEST_CA_FILE"); ca && *ca) curl_easy_setopt(t.curl, CURLOPT_CAINFO, ca);
#endif

    CURLcode rc = curl_easy_perform(t.curl);
    // Must come before the check of rc: when on_body stops the transfer, rc holds a write error
    // that would otherwise be returned as a failure.
    if (t.unsuccessful_status) return std::optional<ReleasesJson>{};
    if (rc != CURLE_OK) return fail(curl_error_text(rc, errbuf));
    // Covers answers without a body, for which on_body may not have run: an empty 404 ends here.
    // An empty 204 passes and then fails in parse_manifest, as empty text is not JSON.
    long code = status_of(t.curl);
    if (code < 200 || code > 299) return std::optional<ReleasesJson>{};

    auto manifest = parse_manifest(t.body);
    if (!manifest) return fail(manifest.error());
    return std::optional<ReleasesJson>(std::move(manifest.value()));
}

}  // namespace zunta::commands::updater
