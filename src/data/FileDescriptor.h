#pragma once
// A file descriptor owned by one object and closed when it goes: the lock files beside a database,
// a backup's part file and folder, held for as long as their lock is needed.
#include <QString>

class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    // open(2) of the path with O_CLOEXEC added; not valid when the file cannot be opened.
    static FileDescriptor open(const QString &path, int flags, unsigned mode = 0666);

    bool isValid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release();

private:
    int m_fd = -1;
};
