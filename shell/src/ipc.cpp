// The command channel: POST ipc://localhost/<name> from the app's own page.
#include <atomic>
#include <cstring>

#include "core.hpp"
#include "window_impl.hpp"

namespace zunta::shell {

// The state behind a Responder, shared by its copies. The first answer wins, and later ones are
// dropped; it goes to the sink if there is one, else to the kept request.
struct Responder::Impl {
    WebKitURISchemeRequest* request = nullptr;  // kept with a reference until answered
    ReplySink sink;
    std::string command;
    std::atomic<bool> answered{false};

    ~Impl() {
        // A reply handle dropped without an answer must not leave the page's
        // promise pending forever.
        if (!answered.exchange(true)) deliver(400, Json("Command " + command + " ended without an answer").dump());
    }

    // Called once at most, since both callers first flip the answered flag. That exchange is
    // atomic, so two threads answering together cannot both get here.
    void deliver(int status, std::string body) {
        if (sink) {
            sink(status, std::move(body));
            return;
        }
        if (!request) return;
        struct Reply {
            WebKitURISchemeRequest* request;
            int status;
            std::string body;
        };
        // The reference to the request moves into the Reply, which the destroy callback releases.
        // The queued reply does not point back to this object, so it may outlive it, as it must
        // when the destructor sends it.
        auto* reply = new Reply{request, status, std::move(body)};
        request = nullptr;
        // Runs at once on the GTK thread, otherwise queues to it.
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* r = static_cast<Reply*>(data);
                finish_command_request(r->request, r->status, r->body);
                return G_SOURCE_REMOVE;
            },
            reply,
            [](gpointer data) {
                auto* r = static_cast<Reply*>(data);
                g_object_unref(r->request);
                delete r;
            });
    }

    void answer(int status, std::string body) {
        if (answered.exchange(true)) return;
        deliver(status, std::move(body));
    }
};

// The request stays null here, so answers go to the sink, in the thread that gives them.
Responder Responder::from_sink(std::string command, ReplySink sink) {
    auto impl = std::make_shared<Impl>();
    impl->sink = std::move(sink);
    impl->command = std::move(command);
    return Responder(std::move(impl));
}

// Takes text that is already JSON and passes it on unchanged, unlike resolve_json, which encodes a
// value.
void Responder::resolve(std::string json_body) {
    if (impl_) impl_->answer(200, std::move(json_body));
}
void Responder::resolve_json(const Json& value) {
    if (impl_) impl_->answer(200, value.dump());
}
void Responder::reject(const Json& error_value) {
    if (impl_) impl_->answer(400, error_value.dump());
}
// Turns true before the reply is delivered, so it does not tell that the page has received it.
bool Responder::answered() const { return impl_ && impl_->answered.load(); }

// Uses up no reference of the caller's: the request stays theirs to release. The body is copied
// into the GBytes, so it need not outlive the call.
void finish_command_request(WebKitURISchemeRequest* request, int status, const std::string& body) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, status, status == 200 ? "OK" : "Bad Request");
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Without it the page cannot read any reply, errors included.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", kAppOrigin);
    // The response takes over the headers, which is why they are not released below.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

namespace {

std::string read_body(WebKitURISchemeRequest* request) {
    std::string body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream) return body;
    char buffer[16384];
    for (;;) {
        gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (n <= 0) break;
        body.append(buffer, static_cast<size_t>(n));
    }
    // The body stream was handed over with a reference of its own.
    g_object_unref(stream);
    return body;
}

bool is_octet_stream(const char* content_type) {
    // 24 is the length of the type's name, so parameters after it are accepted, as is upper or
    // lower case.
    return content_type && g_ascii_strncasecmp(content_type, "application/octet-stream", 24) == 0;
}

}  // namespace

// Checks where the request comes from, builds the invocation from its body, then hands it to a
// plugin or to the app's handler. From the moment the Responder exists each way out leads to a
// reply, if only the one its last copy sends when dropped.
void AppCore::handle_command_request(WebKitURISchemeRequest* request) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    // "/greet" gives "greet"; a null path gives an empty name.
    std::string name = percent_decode_component(path && *path == '/' ? path + 1 : (path ? path : ""));

    auto impl = std::make_shared<Responder::Impl>();
    // This reference keeps the request alive for a handler that answers after this function has
    // returned.
    impl->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    impl->command = name;
    Responder responder(impl);

    // The origin is checked before anything else, the body included: frames
    // with other origins reach this handler too, CORS only hides the reply.
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    WindowImpl* window = window_for_view(webkit_uri_scheme_request_get_web_view(request));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // A missing Origin header is refused like a wrong one, as is a view that belongs to no known
    // window.
    if (!origin || std::strcmp(origin, kAppOrigin) != 0 || !window || !method || std::strcmp(method, "POST") != 0) {
        responder.reject_text("Command " + name + " not allowed from this origin");
        return;
    }

    Invocation inv;
    inv.command = name;
    inv.window_label = window->label();
    inv.app = handle();
    // A copy sharing the same state: a handler may keep it and answer later, while rejections
    // below still reach the same request.
    inv.responder = responder;

    std::string body = read_body(request);
    const char* content_type = headers ? soup_message_headers_get_one(headers, "Content-Type") : nullptr;
    if (is_octet_stream(content_type)) {
        inv.payload.is_bytes = true;
        inv.payload.bytes = std::move(body);
    } else if (body.empty()) {
        // A command sent without arguments looks to its handler like one sent with an empty
        // object.
        inv.payload.json = Json::object();
        inv.payload.json_text = "{}";
    } else {
        try {
            inv.payload.json = Json::parse(body);
            // Moved only after parsing has succeeded, so the handler gets both the parsed value
            // and the text as sent.
            inv.payload.json_text = std::move(body);
        } catch (const std::exception& e) {
            responder.reject_text("invalid JSON arguments for command " + name + ": " + e.what());
            return;
        }
    }

    try {
        static constexpr std::string_view prefix = "plugin:";
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // Passed as local because the origin check above has already let through the app's own
            // page only.
            auto scopes = context.grants.check(name, inv.window_label, true);
            if (!scopes) {
                responder.reject_text("Command " + name + " not allowed by ACL");
                return;
            }
            auto bar = name.find('|');
            Plugin* plugin = nullptr;
            if (bar != std::string::npos) {
                std::string plugin_name = name.substr(prefix.size(), bar - prefix.size());
                // The loop does not stop at a match, so of two plugins with one name the later is
                // used.
                for (auto& p : plugins)
                    if (p->name() == plugin_name) plugin = p.get();
            }
            // Without a '|' the plugin is still null, and the test stops before the substr. For
            // "plugin:fs|read" the plugin is handed "read" and the scopes found above.
            if (!plugin || !plugin->handle(name.substr(bar + 1), inv, *scopes))
                responder.reject_text("Command " + name + " not found");
            // A plugin command never falls through to the app's handler, even when no plugin takes
            // it.
            return;
        }
        if (!handler || !handler(inv)) responder.reject_text("Command " + name + " not found");
    } catch (const std::exception& e) {
        // Has no effect if the handler answered before it threw.
        responder.reject_text(e.what());
    }
}

}  // namespace zunta::shell
