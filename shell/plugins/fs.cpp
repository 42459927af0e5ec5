// Files the user picked in a dialog: reading and writing text, within the
// paths the grants allow.
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "zunta/shell/plugins.hpp"
#include "support.hpp"
#include "zunta/shell/file_writer.hpp"

namespace zunta::shell {

namespace {

// Reads until end of file instead of trusting a reported size, so files that report size 0, such
// as those in /proc, are read in full.
Result<std::string> read_all(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(os_error_text(errno));
    struct stat st;
    // Opening a folder for reading succeeds on Linux, so it is caught here and reported as a
    // folder before any read. If fstat fails, the read below decides.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return fail(os_error_text(EISDIR));
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            int e = errno;
            close(fd);
            return fail(os_error_text(e));
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return data;
}

Status write_all(const std::string& path, const std::string& data) {
    // The writer returns 0 for success and otherwise an error number, which is turned into text
    // for the page.
    if (int err = write_file_safely(path, data)) return fail(os_error_text(err));
    return ok_status();
}

// Lists one level only, in the order readdir gives, which is not sorted.
Result<Json> read_dir(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return fail(os_error_text(errno));
    Json entries = Json::array();
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat lst, st;
        // Keeps an entry of the root from becoming "//name".
        std::string full = path == "/" ? "/" + name : path + "/" + name;
        // lstat looks at the link itself, while stat below follows it. A link to a folder is thus
        // both isDirectory and isSymlink, and a dangling link is only isSymlink.
        bool is_link = lstat(full.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
        bool have = stat(full.c_str(), &st) == 0;
        // File names can be any bytes, but JSON text must be UTF-8, so invalid bytes are replaced.
        gchar* valid = g_utf8_make_valid(name.c_str(), static_cast<gssize>(name.size()));
        entries.push_back(Json{{"name", valid},
                               {"isDirectory", have && S_ISDIR(st.st_mode)},
                               {"isFile", have && S_ISREG(st.st_mode)},
                               {"isSymlink", is_link}});
        g_free(valid);
    }
    closedir(dir);
    return entries;
}

// The plain form fails if the folder exists or its parent is missing. The recursive form creates
// missing parents and accepts a folder that is already there. In both, the umask narrows the 0777
// mode.
Status make_dir(const std::string& path, bool recursive) {
    if (!recursive) {
        if (mkdir(path.c_str(), 0777) != 0) return fail(os_error_text(errno));
        return ok_status();
    }
    if (g_mkdir_with_parents(path.c_str(), 0777) != 0) return fail(os_error_text(errno));
    return ok_status();
}

class FsPlugin final : public Plugin {
public:
    std::string name() const override { return "fs"; }

    // Goes through fixed steps: known command, supported command, path argument, absolute path,
    // grant check, and only then the file work. Each failing step answers the call and stops, so
    // nothing on disk is touched before the grant check.
    bool handle(const std::string& command, Invocation& inv, const GrantScopes& scopes) override {
        static const char* const kKnown[] = {"exists",
                                             "read_text_file",
                                             "write_text_file",
                                             "read_file",
                                             "read_dir",
                                             "mkdir",
                                             "read_text_file_lines",
                                             "read_text_file_lines_next",
                                             "scope-app-index",
                                             "scope-app-recursive"};
        bool known = false;
        for (const char* k : kKnown) known = known || command == k;
        if (!known) return false;
        // These names belong to the plugin, so they are rejected with an answer instead of being
        // passed over with false.
        if (command == "read_text_file_lines" || command == "read_text_file_lines_next" ||
            command == "scope-app-index" || command == "scope-app-recursive") {
            inv.responder.reject_text(support::kNotSupported);
            return true;
        }

        auto raw = support::required_string(inv, "path");
        if (!raw) {
            inv.responder.reject_text(raw.error());
            return true;
        }
        auto path = support::absolute_path(raw.value());
        if (!path) {
            inv.responder.reject_text(path.error());
            return true;
        }
        // The grant is checked on the same absolute path that the commands below use, not on the
        // text the page sent.
        if (!scopes.allows("path", path.value())) {
            // The message quotes the path as the page wrote it.
            inv.responder.reject_text("forbidden path: " + raw.value());
            return true;
        }
        const std::string& p = path.value();

        if (command == "exists") {
            struct stat st;
            // stat follows links, so a dangling link counts as missing, as does a path that cannot
            // be reached for lack of permission.
            inv.responder.resolve_json(Json(stat(p.c_str(), &st) == 0));
        } else if (command == "read_text_file") {
            auto data = read_all(p);
            if (!data) {
                inv.responder.reject_text(data.error());
            } else {
                // Text the page can show: bytes that are not UTF-8 become U+FFFD.
                gchar* valid = g_utf8_make_valid(data.value().data(), static_cast<gssize>(data.value().size()));
                // The text is copied into a string before the GLib buffer is freed.
                inv.responder.resolve_json(Json(std::string(valid)));
                g_free(valid);
            }
        } else if (command == "read_file") {
            auto data = read_all(p);
            if (!data) {
                inv.responder.reject_text(data.error());
            } else {
                Json bytes = Json::array();
                // Bytes go out as a list of numbers: "Hi" becomes [72, 105]. The unsigned type
                // makes byte 0xFF 255, not -1.
                for (unsigned char c : data.value()) bytes.push_back(c);
                inv.responder.resolve_json(bytes);
            }
        } else if (command == "write_text_file") {
            const Json* contents = support::member(inv, "contents");
            // Checked before writing, so a bad argument leaves an existing file unchanged.
            if (!contents || !contents->is_string())
                inv.responder.reject_text(support::invalid_args(inv, "contents", "expected a string"));
            else
                support::answer(inv.responder, write_all(p, contents->get_ref<const std::string&>()));
        } else if (command == "read_dir") {
            support::answer(inv.responder, read_dir(p));
        } else {  // mkdir
            bool recursive = false;
            if (const Json* options = support::member(inv, "options")) {
                auto r = support::optional_bool(inv, *options, "recursive");
                if (!r) {
                    inv.responder.reject_text(r.error());
                    return true;
                }
                // Without the option only the last folder of the path is created.
                recursive = r.value().value_or(false);
            }
            support::answer(inv.responder, make_dir(p, recursive));
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace zunta::shell
