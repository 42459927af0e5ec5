#include "zunta/shell/file_writer.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace zunta::shell {

namespace {

// The replacing rename cannot be made here; the caller writes in place.
constexpr int kInPlace = -1;

int write_fully(int fd, const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

int pwrite_fully(int fd, const char* p, size_t left, off_t at) {
    while (left > 0) {
        ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

int read_fully(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out.append(buf, static_cast<size_t>(n));
    }
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The names of the file's extended attributes; asked again when the list
// grew between sizing it and reading it.
int list_xattrs(int fd, std::vector<std::string>& names) {
    std::string buf;
    for (;;) {
        ssize_t n = ::flistxattr(fd, nullptr, 0);
        if (n < 0) return errno == ENOTSUP ? 0 : errno;
        if (n == 0) return 0;
        buf.resize(static_cast<size_t>(n));
        n = ::flistxattr(fd, buf.data(), buf.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return errno;
        buf.resize(static_cast<size_t>(n));
        break;
    }
    for (size_t i = 0; i < buf.size();) {
        size_t end = buf.find('\0', i);
        if (end == std::string::npos) end = buf.size();
        if (end > i) names.emplace_back(buf, i, end - i);
        i = end + 1;
    }
    return 0;
}

int get_xattr(int fd, const std::string& name, std::string& value) {
    for (;;) {
        ssize_t n = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (n < 0) return errno;
        value.resize(static_cast<size_t>(n));
        if (n == 0) return 0;
        n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return errno;
        value.resize(static_cast<size_t>(n));
        return 0;
    }
}

// Extended attributes, ACLs and security labels of `from` onto `to`. A name
// that cannot be set counts only when the new file does not already carry
// the same value (a security label the folder gives anyway).
bool copy_xattrs(int from, int to) {
    std::vector<std::string> names;
    if (list_xattrs(from, names) != 0) return false;
    std::string value, present;
    for (const auto& name : names) {
        if (get_xattr(from, name, value) != 0) return false;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        if (get_xattr(to, name, present) != 0 || present != value) return false;
    }
    return true;
}

// A new file: nothing of it is left behind when its write fails.
int create_new(const std::string& path, std::string_view content) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno;
    int err = write_fully(fd, content.data(), content.size());
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlink(path.c_str());
    return err;
}

// Writes through a temporary file in the target's folder and renames it over
// the target. Returns 0, or kInPlace when the new file could not be made or
// could not be given all that identifies the old one.
int replace(const std::string& target, const struct stat& st, std::string_view content) {
    int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (old < 0) return kInPlace;  // its attributes cannot be read to be copied
    std::string name = target.substr(target.rfind('/') + 1);
    std::string tmp = folder_of(target) + "." + name + ".zunta-save-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        ::close(old);
        return kInPlace;  // no room for a new entry, or a folder we may not write
    }
    bool good = write_fully(fd, content.data(), content.size()) == 0;
    if (good && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only an owner we could not give back matters.
        struct stat now;
        good = ::fstat(fd, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid;
    }
    good = good && ::fchmod(fd, st.st_mode & 07777) == 0;
    // After the mode: setting an access ACL also sets the mode's group bits.
    good = good && copy_xattrs(old, fd);
    good = good && ::fsync(fd) == 0;
    good = ::close(fd) == 0 && good;
    ::close(old);
    if (good && ::rename(tmp.c_str(), target.c_str()) == 0) return 0;
    ::unlink(tmp.c_str());
    return kInPlace;  // also a file mounted on its own, which no rename replaces
}

// A copy of the old bytes outside the file's own filesystem, synced, to put
// back if the overwrite fails part-way.
struct Backup {
    std::string bytes;
    std::string path;
    ~Backup() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

int keep_backup(const std::string& target, Backup& backup) {
    int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return errno;
    int err = read_fully(in, backup.bytes);
    ::close(in);
    if (err) return err;
    const char* dir = std::getenv("TMPDIR");
    std::string tmp = std::string(dir && *dir ? dir : "/tmp") + "/zunta-save-backup-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    backup.path = tmp;
    err = write_fully(fd, backup.bytes.data(), backup.bytes.size());
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

// Overwrites the file's bytes where they are, once the new ones are sure to
// fit: the length is reserved first, or else the old bytes are kept to be
// put back. Nothing is written when neither can be done.
int overwrite(const std::string& target, std::string_view content) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && content.size() > limit.rlim_cur)
        return EFBIG;
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return err;
    }
    Backup backup;
    if (!content.empty() &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size())) != 0) {
        int err = errno;
        if (err != EOPNOTSUPP && err != ENOSYS) {
            ::close(fd);
            return err;  // no room for the new length: the file stays as it is
        }
        if (int berr = keep_backup(target, backup)) {
            ::close(fd);
            return berr;
        }
    }
    int err = pwrite_fully(fd, content.data(), content.size(), 0);
    if (!err && static_cast<off_t>(content.size()) < st.st_size &&
        ::ftruncate(fd, static_cast<off_t>(content.size())) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (err && !backup.path.empty()) {
        // The old length fitted before, so the old bytes fit again.
        if (pwrite_fully(fd, backup.bytes.data(), backup.bytes.size(), 0) == 0 &&
            ::ftruncate(fd, static_cast<off_t>(backup.bytes.size())) == 0)
            (void)::fsync(fd);
    }
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

}  // namespace

int write_file_safely(const std::string& path, std::string_view content, struct stat* written) {
    struct stat st;
    std::string target = path;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        // A dangling link is written through to a new file at its target.
        char resolved[PATH_MAX];
        resolved[0] = '\0';
        if (ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved - 1); n > 0) {
            resolved[n] = '\0';
            target = resolved[0] == '/' ? std::string(resolved) : folder_of(path) + resolved;
        }
        int err = create_new(target, content);
        if (err) return err;
    } else {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return EINVAL;
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) return errno;
        target = resolved;
        // A file we may not write stays refused, although its folder would
        // let a new file replace it.
        int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (probe < 0) return errno;
        ::close(probe);
        // A file with several names is written in place to keep them one file.
        if (st.st_nlink != 1 || replace(target, st, content) != 0) {
            if (int err = overwrite(target, content)) return err;
        }
    }
    if (written && ::stat(target.c_str(), written) != 0) return errno;
    return 0;
}

}  // namespace zunta::shell
