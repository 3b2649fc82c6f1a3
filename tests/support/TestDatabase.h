#pragma once
// A fresh, empty database for one test on the engine named by KADOMEL_TEST_ENGINE:
// "sqlite" (default) in a temporary folder, or "pg" on the server named by KADOMEL_TEST_PG
// (postgresql://user:password@host:port/database), whose tables are all dropped first.
// Without KADOMEL_TEST_PG a PostgreSQL run is skipped, unless KADOMEL_REQUIRE_PG is set (CI):
// then it fails.
#include "data/AppContext.h"
#include "data/TDMdata.h"

#include <functional>
#include <memory>
#include <QTemporaryDir>

class TestDatabase
{
public:
    // Connects a data module of its own and, with createTables, runs CheckTables. Its context stands
    // (AppContext::standing) while it exists, so the windows a test makes alone work on it.
    explicit TestDatabase(bool createTables = true);
    ~TestDatabase();

    // False when the engine is not available here; the test should QSKIP with skipReason().
    bool ok() const { return m_ok; }
    QString skipReason() const { return m_skipReason; }

    TDMdata &module() { return *m_module; }
    AppContext &context() { return *m_context; }
    TEngineDatabase &db() { return *m_module->DataDB; }
    bool isPostgres() const { return m_pg; }
    QString folder() const { return m_dir.path(); }

    // Points a session and database at the same test database (for a second connection).
    void configure(TEngineSession &session, TEngineDatabase &db) const;

    // Two copies of the program at the same moment: `work` runs in two threads, each on a connection
    // of its own that it opens there (a connection belongs to the thread that opens it) with the
    // data module's lock order; `copy` is 0 or 1. The messages of the AppErrors they raised, joined
    // (empty when neither raised).
    QString runInTwoCopies(const std::function<void(TEngineDatabase &db, int copy)> &work) const;

    // The SQLite folder: "DB" inside the test's home folder, where the program looks by default.
    QString localFolder() const;
    // Writes the configuration file's connection section for this test database.
    void writeConnectionSettings() const;

    // Runs statements (lines of one text, ";" between statements) that return no rows.
    void exec(const QStringList &lines);
    void exec(const QString &sql) { exec(QStringList{sql}); }

    // Makes the database one of an earlier version, which records no layout version: the next start
    // decides its layout from its tables. For fixtures that build an earlier layout by hand.
    void forgetLayoutVersion();

    // Runs one statement and returns the first column of the first row (tests' shorthand).
    QVariant scalar(const QString &sql);

    // What every table of the program holds, one line per table: its name, its count of rows and a
    // hash of all their values in primary-key order. Equal fingerprints before and after an action
    // show that it changed nothing stored; a differing line names the table that changed.
    QStringList fingerprint();

    // Runs first in every constructor. The window tests' support sets it so that each test database
    // also starts the message helper afresh in its test mode; rule tests have no messages.
    static std::function<void()> &onCreate();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDMdata> m_module;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<StandingContext> m_standing;
    bool m_ok = false;
    bool m_pg = false;
    QString m_skipReason;
};

// Use at the start of a test slot or initTestCase: skips (or fails in CI) when the engine is missing.
#define KADOMEL_REQUIRE_DB(t)                                                                                \
    do {                                                                                                     \
        if (!(t).ok()) {                                                                                     \
            if (qEnvironmentVariableIsSet("KADOMEL_REQUIRE_PG"))                                             \
                QFAIL(qPrintable((t).skipReason()));                                                         \
            QSKIP(qPrintable((t).skipReason()));                                                             \
        }                                                                                                    \
    } while (0)
