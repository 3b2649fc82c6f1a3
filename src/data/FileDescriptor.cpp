/*
 * Carries out single ownership of a descriptor: a move hands it over and leaves the source at -1,
 * and reset closes any descriptor held before taking the new one.
 */
#include "data/FileDescriptor.h"

#include <fcntl.h>
#include <QFile>
#include <unistd.h>

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

FileDescriptor FileDescriptor::open(const QString &path, int flags, unsigned mode)
{
    // O_CLOEXEC keeps started child processes from inheriting the descriptor; a failed open stores
    // -1, so isValid() is false.
    return FileDescriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode));
}

void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
