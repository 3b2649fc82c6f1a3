/*
 * Reads and writes the layout version table. recorded() returns the highest version row, or
 * nothing, and takes no lock. ensureTable() creates the table and record() inserts one row per
 * step, both inside the caller's transaction. refuseNewer() and refuseNewerBackup() throw
 * NewerLayoutError when a version is above the program's. SchemaUpgrade calls recorded() first
 * with no lock, then ensureTable(), recorded() and record() while it holds the lock.
 */
#include "data/SchemaVersion.h"

#include "data/Engine.h"

#include <QDateTime>
#include <QDir>

namespace SchemaVersion {

std::optional<int> recorded(TEngineDatabase &db)
{
    // A database without the table has no recorded version; checking first keeps the select off a
    // missing table, and nothing is created here, so this stays a read.
    if (!db.TableExists(QLatin1String(kTable)))
        return std::nullopt;
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("select max(Version) from %1").arg(QLatin1String(kTable)));
    q.Open();
    // max() over an empty table yields one row holding NULL, so a table that exists but has no row
    // also reads as nothing recorded.
    if (q.Field(0).IsNull())
        return std::nullopt;
    return q.Field(0).AsInteger();
}

void ensureTable(TEngineDatabase &db)
{
    // The primary key refuses a step recorded twice: a second copy that ran a step already run
    // would fail and roll its transaction back.
    TEngineQuery q(&db);
    // IF NOT EXISTS lets every step's transaction run this again without failing once the table is
    // there.
    q.addSql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER NOT NULL, Step VARCHAR(60), "
                            "KosinYMD TIMESTAMP, PRIMARY KEY (Version))")
                 .arg(QLatin1String(kTable)));
    q.ExecSQL();
}

void record(TEngineDatabase &db, int version, const QString &step)
{
    TEngineQuery q(&db);
    q.addSql(QStringLiteral("insert into %1 (Version, Step, KosinYMD) values (:Version, :Step, :KosinYMD)")
                 .arg(QLatin1String(kTable)));
    q.ParamByName(QStringLiteral("Version")).setAsInteger(version);
    q.ParamByName(QStringLiteral("Step")).setAsString(step);
    // The local clock's time of the step, kept as a record; nothing in this file reads KosinYMD
    // back.
    q.ParamByName(QStringLiteral("KosinYMD")).setAsDateTime(QDateTime::currentDateTime());
    q.ExecSQL();
}

void refuseNewer(int version, int current)
{
    // Equal versions pass: a database at 6 with a program at 6 returns here, while 7 against 6
    // throws.
    if (version <= current)
        return;
    throw NewerLayoutError(
        QStringLiteral("このデータベースは、このプログラムより新しいバージョンのプログラムで"
                       "使われています（データベースの形式: %1、このプログラムの形式: %2）。\n"
                       "データを損なわないよう、このプログラムでは使用できません。"
                       "新しいバージョンのプログラムを使ってください。")
            .arg(version)
            .arg(current));
}

void refuseNewerBackup(const QString &file, std::optional<int> version, int current)
{
    // A backup that records no version is let through in the same way as one of an older layout.
    if (!version || *version <= current)
        return;
    throw NewerLayoutError(
        QStringLiteral("%1 はこのプログラムより新しいバージョンのプログラムのバックアップのため、"
                       "復元できません（バックアップの形式: %2、このプログラムの形式: %3）。\n"
                       "新しいバージョンのプログラムで復元してください。")
            .arg(QDir::toNativeSeparators(file))
            .arg(*version)
            .arg(current));
}

} // namespace SchemaVersion
