// Create, rename and delete entries. The existence checks come first, as the
// page expects their texts; the actions themselves never replace or truncate
// an entry that appeared after the check.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "commands/filesystem.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The path without its last component, as a parent folder; none for "/"
// and for a path that is only a name's worth of nothing.
std::optional<std::string> parent_of(const std::string& path) {
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return std::nullopt;  // "/" or ""
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return std::string();  // a bare name: its parent is ""
    size_t pend = slash;
    while (pend > 0 && path[pend - 1] == '/') --pend;
    if (pend == 0) return std::string("/");
    return path.substr(0, pend);
}

std::string strip_trailing_slashes(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    return path.substr(0, end);
}

// Removes everything below the open folder `dir`, never following links:
// each sub-folder is opened with O_NOFOLLOW relative to its parent. Entries
// that vanish meanwhile are not errors. Returns 0 or an errno.
int remove_contents(int dir) {
    int dup = ::dup(dir);
    if (dup < 0) return errno;
    DIR* d = ::fdopendir(dup);
    if (!d) {
        int err = errno;
        ::close(dup);
        return err;
    }
    // Read the whole listing first: removing while reading may skip entries.
    std::vector<std::pair<std::string, unsigned char>> names;
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        names.emplace_back(n, e->d_type);
    }
    int read_err = errno;
    ::closedir(d);
    if (read_err) return read_err;
    for (const auto& [name, type] : names) {
        bool is_dir = type == DT_DIR;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                return errno;
            }
            is_dir = S_ISDIR(st.st_mode);
        }
        if (is_dir) {
            int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                if (errno == ENOENT) continue;
                if (errno == ENOTDIR || errno == ELOOP) {
                    // Replaced by a file or link since the listing: remove it as such.
                    if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
                    continue;
                }
                return errno;
            }
            int err = remove_contents(sub);
            ::close(sub);
            if (err) return err;
            if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return errno;
        } else {
            if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
        }
    }
    return 0;
}

int remove_tree(const std::string& path) {
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errno;
    int err = remove_contents(dir);
    ::close(dir);
    if (err) return err;
    if (::rmdir(path.c_str()) != 0) return errno;
    return 0;
}

}  // namespace

Status create_file(const std::string& path) {
    if (exists(path)) return fail("Ya existe un archivo con ese nombre");
    if (auto parent = parent_of(path); parent && !exists(*parent)) return fail("El directorio padre no existe");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return fail("Ya existe un archivo con ese nombre");
        return fail("Error al crear archivo: " + os_error_text(errno));
    }
    ::close(fd);
    return ok_status();
}

Status create_directory(const std::string& path) {
    if (exists(path)) return fail("Ya existe una carpeta con ese nombre");
    if (::mkdir(path.c_str(), 0777) != 0) {
        if (errno == EEXIST) return fail("Ya existe una carpeta con ese nombre");
        return fail("Error al crear carpeta: " + os_error_text(errno));
    }
    return ok_status();
}

Status rename_path(const std::string& old_path, const std::string& new_path) {
    if (!exists(old_path)) return fail("La ruta original no existe");
    if (exists(new_path)) return fail("Ya existe un elemento con ese nombre");
    if (::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0) return ok_status();
    int err = errno;
    if (err == EEXIST) return fail("Ya existe un elemento con ese nombre");
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // File systems without the no-replace flag.
        if (::rename(old_path.c_str(), new_path.c_str()) == 0) return ok_status();
        err = errno;
    }
    return fail("Error al renombrar: " + os_error_text(err));
}

Status delete_path(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail("La ruta no existe");
    // A link is removed as a link, also when it points at a folder.
    std::string target = strip_trailing_slashes(path);
    struct stat lst;
    bool is_link = ::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (S_ISDIR(st.st_mode) && !is_link) {
        if (int err = remove_tree(target)) return fail("Error al eliminar carpeta: " + os_error_text(err));
        return ok_status();
    }
    if (::unlink(target.c_str()) != 0) {
        const char* prefix = S_ISDIR(st.st_mode) ? "Error al eliminar carpeta: " : "Error al eliminar archivo: ";
        return fail(prefix + os_error_text(errno));
    }
    return ok_status();
}

}  // namespace zunta::commands::filesystem
