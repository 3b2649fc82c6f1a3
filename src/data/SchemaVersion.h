#pragma once
// The layout version the database records: one row in the program's own table LayoutVersion for
// every upgrade step that has run, with the step's version and when it ran. The highest is the
// layout of the database. A table, the same on both engines, lives in the database file and in a
// server's dump alike, so that a backup carries its version, and its row is written in the very
// transaction of the step it records.
#include "common/AppError.h"

#include <optional>
#include <QString>

class TEngineDatabase;

namespace SchemaVersion {

inline constexpr auto kTable = "LayoutVersion";

// A database (or backup) of a newer layout than the program's, which it leaves alone.
class NewerLayoutError : public AppError
{
public:
    using AppError::AppError;
};

// The version recorded in the database; nothing when no version is recorded (a database made
// before versions were recorded, or an empty one). Reads only, and takes no lock that a writer
// holds, so that a start on a database in the current layout never waits.
std::optional<int> recorded(TEngineDatabase &db);

// Creates the version table when it is missing (inside the caller's transaction).
void ensureTable(TEngineDatabase &db);
// Records that the database now has the layout of `version` (inside the step's transaction).
void record(TEngineDatabase &db, int version, const QString &step);

// Throws NewerLayoutError, naming both versions, when the database's layout `version` is newer than the
// program's `current` one: the program does not know what the newer steps changed, so it leaves
// such a database alone rather than write to it.
void refuseNewer(int version, int current);
// The same for a backup file, before a restore.
void refuseNewerBackup(const QString &file, std::optional<int> version, int current);

} // namespace SchemaVersion
