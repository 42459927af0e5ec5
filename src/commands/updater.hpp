#pragma once
// The release-manifest check. Blocking; the dispatcher runs it on the
// command runtime and answers from there.
#include <optional>
#include <string>

#include "zunta/shell/json.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::commands::updater {

struct PlatformWindows {
    std::string exe, msi;
};
struct PlatformMacos {
    std::string dmg, tarball;
};
struct PlatformLinux {
    std::string appimage, deb, rpm;
};

struct ReleasesJson {
    std::string version, release_date, min_version;
    PlatformWindows windows;
    PlatformMacos macos;
    PlatformLinux linux_;
};

Json to_json(const ReleasesJson& r);

// The strict manifest reader: one JSON value, every member present once and a
// string, records as objects or arrays; the error is a decoding failure text.
Result<ReleasesJson> parse_manifest(const std::string& body);

// nullopt when the server answers outside 200-299.
Result<std::optional<ReleasesJson>> check_for_updates();

}  // namespace zunta::commands::updater
