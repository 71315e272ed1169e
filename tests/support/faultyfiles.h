#pragma once

// Real file faults for tests: a small or read-only tmpfs in a mount namespace of the test's
// own, a limit on the size of the files the test writes, and a guard for a reader that a
// named pipe would block.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

/// Moves the calling thread, which runs the tests, into a mount namespace of its own, once.
/// Empty when that worked, else why not, for QSKIP. Mounts made afterwards are private to
/// the test and vanish with it.
inline QString usePrivateMounts()
{
    static const QString why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("a private mount namespace needs root (CAP_SYS_ADMIN): ") +
                   qt_error_string(errno);
        // Without this a mount could spread back to the shared namespace it came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("the mounts cannot be made private: ") + qt_error_string(errno);
        return QString();
    }();
    return why;
}

/// A tmpfs of a few pages mounted over a folder while the object lives; call
/// usePrivateMounts() first.
class SmallTmpfs
{
public:
    /// A tmpfs of size bytes, rounded up to whole pages of 4 KiB, over folder.
    SmallTmpfs(const QString &folder, qint64 size) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            m_mounted = true;
        else
            m_error = qt_error_string(errno);
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    QString errorString() const { return m_error; }

    /// Makes the file system read-only; false with errorString() when that failed.
    bool remountReadOnly()
    {
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return true;
        m_error = qt_error_string(errno);
        return false;
    }

    /// Writes the file name until the system refuses with ENOSPC, so that no page is left
    /// free; false with errorString() when it stopped for another reason.
    bool fill(const QString &name)
    {
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            m_error = qt_error_string(errno);
            return false;
        }
        const QByteArray block(4096, 'f');
        ssize_t written = 0;
        do
            written = ::write(fd, block.constData(), size_t(block.size()));
        while (written > 0);
        const int code = errno;
        ::close(fd);
        if (written < 0 && code == ENOSPC)
            return true;
        m_error = qt_error_string(code);
        return false;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

/// Limits the size of the regular files this process writes while the object lives: a write
/// beyond the limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

/// Opens a named pipe for writing once a reader has waited on it for the given time, so that
/// a reader the pipe blocks gets an empty file and the test goes on to fail instead of
/// hanging.
class PipeWatchdog
{
public:
    PipeWatchdog(const QString &pipe, std::chrono::milliseconds patience)
        : m_pipe(QFile::encodeName(pipe)), m_thread([this, patience] { watch(patience); })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

private:
    void watch(std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
            return;
        // Succeeds only while a reader has the pipe open, which it then lets go.
        const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

/// A folder "disk" in parent for a test of a faulty file system, with a tmpfs of tmpfsBytes
/// over it (none for 0). skip says why this machine can give no private mount, for QSKIP;
/// error why the folder or the mount failed.
struct DiskFolder
{
    QString path;
    std::unique_ptr<SmallTmpfs> tmpfs;
    QString skip;
    QString error;
};

inline DiskFolder makeDiskFolder(const QString &parent, qint64 tmpfsBytes)
{
    DiskFolder disk;
    disk.path = parent + QStringLiteral("/disk");
    if (!QDir().mkdir(disk.path)) {
        disk.error = QStringLiteral("cannot make ") + disk.path;
        return disk;
    }
    if (tmpfsBytes == 0)
        return disk;
    disk.skip = usePrivateMounts();
    if (!disk.skip.isEmpty())
        return disk;
    disk.tmpfs = std::make_unique<SmallTmpfs>(disk.path, tmpfsBytes);
    if (!disk.tmpfs->isMounted())
        disk.error = disk.tmpfs->errorString();
    return disk;
}
