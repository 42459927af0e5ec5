#pragma once
// One command call from a page and the handle that answers it.
#include <functional>
#include <memory>
#include <string>

#include "zunta/shell/json.hpp"

namespace zunta::shell {

class AppHandle;

struct Payload {
    bool is_bytes = false;
    Json json;          // the parsed argument value when !is_bytes
    std::string json_text;  // the body as sent when !is_bytes: members given twice are visible only here
    std::string bytes;  // the raw body when is_bytes
};

// Answers exactly once; later answers are ignored. May be moved to and used
// from any thread: the reply is handed to the GTK thread, and a reply for a
// view that is gone is dropped.
class Responder {
public:
    Responder() = default;
    struct Impl;
    explicit Responder(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    // A responder that hands its one reply to `sink` on the answering thread
    // (tests, and callers outside a web view). A handle dropped unanswered
    // replies 400 "Command <command> ended without an answer".
    using ReplySink = std::function<void(int status, std::string body)>;
    static Responder from_sink(std::string command, ReplySink sink);

    void resolve(std::string json_body);     // status 200, body as given
    void resolve_json(const Json& value);    // status 200, value.dump()
    void reject(const Json& error_value);    // status 400, error_value.dump()
    void reject_text(const std::string& text) { reject(Json(text)); }
    bool answered() const;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace zunta::shell
