/*
 * Writes a file beside its target as "<target>.part-<pid>" and renames it over the target only
 * once it is complete. The constructor first clears unheld part files and orphaned SQLite journals
 * from the folder, then creates its own part file and holds an exclusive flock on it while it
 * lives. That lock is what makes other processes' cleanup leave the file alone. The caller writes
 * to path() and then calls putInPlace; if that never succeeds, the destructor deletes the part
 * file and its journals.
 */
#include "data/PartFile.h"

#include "data/Engine.h"

#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What SQLite keeps beside a database file while it writes it.
const char *const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// A journal that is not there is skipped, because the result of QFile::remove is ignored.
void removeJournalsOf(const QString &path)
{
    for (const char *suffix : kJournalSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

// True when no writer holds the part file (it was left by a backup that was killed).
bool isAbandoned(const QString &path)
{
    // If a non-blocking exclusive lock succeeds, no writer holds the file. A file that cannot be
    // opened counts as held and is kept.
    const FileDescriptor fd = FileDescriptor::open(path, O_RDONLY);
    return fd.isValid() && flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

// Each process id gives its own part name, so two processes writing the same target never share a
// part file.
PartFile::PartFile(const QString &target)
    : m_target(target), m_path(target + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid()))
{
    removeLeftovers(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
    // Clears a part file with this very process id left by an earlier writer, before this one is
    // created.
    removeWithJournals();
    m_lock = FileDescriptor::open(m_path, O_RDWR | O_CREAT);
    // Another process's isAbandoned fails against this lock for as long as m_lock stays open.
    if (m_lock.isValid())
        flock(m_lock.get(), LOCK_EX | LOCK_NB);
}

PartFile::~PartFile()
{
    // m_done is set only after the rename succeeds, so a failed or skipped putInPlace leaves the
    // part file to be removed here.
    if (!m_done)
        removeWithJournals();
}

void PartFile::removeWithJournals() const
{
    QFile::remove(m_path);
    removeJournalsOf(m_path);
}

void PartFile::putInPlace()
{
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw AppError(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(m_target)));
    m_done = true;
    // Journals are named after the part path, so the rename leaves them behind under that name.
    removeJournalsOf(m_path);
    // Syncing the folder makes the rename itself durable, not just the file's data.
    syncFolder(QFileInfo(m_target).absolutePath());
}

QString PartFile::namingTarget(const QString &text) const
{
    const QString target = QDir::toNativeSeparators(m_target);
    const QString named = QString(text).replace(QDir::toNativeSeparators(m_path), target);
    // Example: "disk full: /b/x.dump.part-42" becomes "disk full: /b/x.dump", but "out of memory"
    // becomes "/b/x.dump を書き込めませんでした" followed by that message.
    return named.contains(target) ? named
                                  : QStringLiteral("%1 を書き込めませんでした\n%2").arg(target, named);
}

void PartFile::removeLeftovers(const QString &folder, const QString &targetName)
{
    // Capture 1 is the name the part file stands for, and capture 2 is the optional journal
    // suffix. Example: "b.sqlite3.part-77-wal" gives "b.sqlite3" and "-wal".
    static const QRegularExpression part(QStringLiteral("^(.+)\\.part-\\d+(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = part.match(name);
        const QString of = m.captured(1);
        if (!m.hasMatch() ||
            !(of == targetName || of.endsWith(QLatin1String(".sqlite3")) ||
              of.endsWith(QLatin1String(".dump")) || of.endsWith(QLatin1String(".restoring"))))
            continue;
        const QString path = dir.filePath(name);
        if (m.captured(2).isEmpty()) {
            if (isAbandoned(path)) {
                QFile::remove(path);
                removeJournalsOf(path);
            }
        } else if (!QFileInfo::exists(dir.filePath(name.left(name.size() - m.captured(2).size())))) {
            QFile::remove(path); // a journal whose part file is gone
        }
    }
}

void PartFile::syncFolder(const QString &folder)
{
    const FileDescriptor fd = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY);
    if (fd.isValid())
        ::fsync(fd.get());
}
