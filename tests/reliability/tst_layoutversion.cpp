// The layout version the database records: a start on a database in the current layout only reads,
// one of an earlier layout gets each missing step once, a failed step leaves nothing behind, two
// copies starting at once on an old database run each step once, and a database (or backup) of a
// newer layout is refused with nothing written, by the window program and kadomel-cli alike.
#include "data/Backup.h"
#include "data/Schema.h"
#include "data/SchemaCatalogue.h"
#include "data/SchemaUpgrade.h"
#include "data/SchemaVersion.h"
#include "Programs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// How the test builds a database as an earlier version of the program left it.
enum class Earlier { Empty, BeforeHonorific, BeforeTaxColumns, BeforeOwnIndexes, BeforeArchive, BeforeMail };

void runOn(TEngineDatabase &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

} // namespace

Q_DECLARE_METATYPE(Earlier)

class TestLayoutVersion : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    QList<int> recordedVersions()
    {
        QList<int> versions;
        TEngineQuery q(&t->db());
        q.addSql(QStringLiteral("select Version from LayoutVersion order by Version"));
        q.Open();
        for (; !q.Eof(); q.Next())
            versions.append(q.Field(0).AsInteger());
        return versions;
    }

    int foundVersion() { return SchemaUpgrade::foundVersion(SchemaCatalogue::read(t->db())); }

    // The program's tables as an earlier version left them, recording no version. Each layout lacks
    // what the one after it has.
    void makeEarlier(Earlier layout)
    {
        t->forgetLayoutVersion();
        for (const Schema::Table &table : Schema::mailTables())
            t->exec(QStringLiteral("drop table %1").arg(QLatin1String(table.name)));
        if (layout == Earlier::BeforeMail)
            return;
        for (const Schema::Table &table : Schema::archiveTables())
            t->exec(QStringLiteral("drop table %1").arg(QLatin1String(table.name)));
        if (layout == Earlier::BeforeArchive)
            return;
        if (layout == Earlier::Empty) {
            for (const Schema::Table &table : Schema::tables())
                t->exec(QStringLiteral("drop table %1").arg(QLatin1String(table.name)));
            return;
        }
        for (const Schema::Table &table : Schema::tables())
            for (const Schema::Index &index : table.ownIndexes)
                t->exec(QStringLiteral("drop index %1").arg(Schema::indexName(table, index)));
        if (layout == Earlier::BeforeOwnIndexes)
            return;
        for (const Schema::Table &table : Schema::tables())
            for (const Schema::Column &column : table.taxColumns)
                t->exec(QStringLiteral("alter table %1 drop column %2")
                            .arg(QLatin1String(table.name), QLatin1String(column.name)));
        if (layout == Earlier::BeforeTaxColumns)
            return;
        t->exec(QStringLiteral("alter table Torihikisaki drop column Keisyo"));
    }

    QVariant schemaVersion()
    {
        return t->isPostgres() ? QVariant() : t->scalar(QStringLiteral("PRAGMA schema_version"));
    }

    // A copy of the program that starts on the test database and may write nothing: its session is
    // read-only (PostgreSQL refuses any DDL or write then; SQLite's query_only does the same).
    struct ReadOnlyStart
    {
        TDMdata data;
        explicit ReadOnlyStart(const TestDatabase &t)
        {
            t.configure(data.Session1, *data.DataDB);
            data.DataDB->Open();
            runOn(*data.DataDB, t.isPostgres() ? QStringLiteral("set default_transaction_read_only = on")
                                               : QStringLiteral("PRAGMA query_only = 1"));
        }
    };

    void recordNewerVersion()
    {
        TEngineTransaction transaction(t->db());
        SchemaVersion::record(t->db(), SchemaUpgrade::currentVersion() + 1, QStringLiteral("newer"));
        transaction.commit();
    }

    QString newerMessageNumbers() const
    {
        return QStringLiteral("%1、このプログラムの形式: %2")
            .arg(SchemaUpgrade::currentVersion() + 1)
            .arg(SchemaUpgrade::currentVersion());
    }

private Q_SLOTS:
    void init()
    {
        t = databaseForCli();
        KADOMEL_REQUIRE_DB(*t);
    }
    void cleanup() { t.reset(); }

    // The usual start: another computer holds a write transaction on every table meanwhile (an invoice
    // run), and the starting copy's session may not write. The start reads the version, finds it
    // current and ends: no DDL (SQLite's schema_version stays; the server would refuse any DDL of
    // the read-only session, and a CREATE … IF NOT EXISTS would wait for the writer's locks), no write.
    void aCurrentDatabaseIsOnlyRead()
    {
        const QVariant before = schemaVersion();
        const QList<int> recorded = recordedVersions();
        QCOMPARE(recorded.last(), SchemaUpgrade::currentVersion());
        TEngineSession session;
        TEngineDatabase writer(&session, QStringLiteral("Writer"));
        t->configure(session, writer);
        writer.Open();
        writer.StartTransaction();
        QStringList tables{QLatin1String(SchemaVersion::kTable)};
        for (const Schema::Table &table : Schema::tables())
            tables.append(QLatin1String(table.name));
        for (const QString &table : tables)
            runOn(writer, t->isPostgres() ? QStringLiteral("lock table %1 in row exclusive mode").arg(table)
                                          : QStringLiteral("delete from %1 where 1 = 0").arg(table));
        {
            ReadOnlyStart start(*t);
            try {
                start.data.CheckTables();
            } catch (const AppError &e) {
                QFAIL(qPrintable(e.message()));
            }
        }
        writer.Commit();
        QCOMPARE(schemaVersion(), before);
        QCOMPARE(recordedVersions(), recorded);
    }

    void everyEarlierLayoutIsBroughtUpToDate_data()
    {
        QTest::addColumn<Earlier>("layout");
        QTest::addColumn<int>("found");
        QTest::addColumn<QList<int>>("recorded"); // the version found (none for 0), then each step run
        QTest::addRow("an empty database") << Earlier::Empty << 0 << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::addRow("before the customers' honorific")
            << Earlier::BeforeHonorific << 1 << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::addRow("before the tax columns")
            << Earlier::BeforeTaxColumns << 2 << QList<int>{2, 3, 4, 5, 6};
        QTest::addRow("before the program's own indexes")
            << Earlier::BeforeOwnIndexes << 3 << QList<int>{3, 4, 5, 6};
        QTest::addRow("before the archive") << Earlier::BeforeArchive << 4 << QList<int>{4, 5, 6};
        QTest::addRow("before sending by mail") << Earlier::BeforeMail << 5 << QList<int>{5, 6};
    }
    void everyEarlierLayoutIsBroughtUpToDate()
    {
        QFETCH(Earlier, layout);
        QFETCH(int, found);
        QFETCH(QList<int>, recorded);
        makeEarlier(layout);
        QCOMPARE(foundVersion(), found);
        t->module().CheckTables();
        QCOMPARE(recordedVersions(), recorded);
        QCOMPARE(foundVersion(), SchemaUpgrade::currentVersion()); // everything there
        const QVariant upToDate = schemaVersion();
        t->module().CheckTables();
        QCOMPARE(schemaVersion(), upToDate);
        QCOMPARE(recordedVersions(), recorded);
    }

    // A step that fails leaves neither its changes nor its record, and the steps after it do not run;
    // the next start runs it again.
    void aFailedStepLeavesNothingAndStopsTheSteps()
    {
        makeEarlier(Earlier::BeforeHonorific);
        t->exec(QStringLiteral("insert into Torihikisaki (key, TorihikisakiNM) values (1, 'A社')"));
        if (t->isPostgres()) {
            runOn(t->db(),
                  QStringLiteral("create or replace function kadomel_test_fail() returns trigger as "
                                 "$$ begin raise exception 'injected failure'; end $$ language plpgsql"));
            runOn(t->db(), QStringLiteral("create trigger fail_honorific before update on Torihikisaki "
                                          "for each row execute function kadomel_test_fail()"));
        } else {
            runOn(t->db(), QStringLiteral("create trigger fail_honorific before update on Torihikisaki "
                                          "begin select raise(abort, 'injected failure'); end"));
        }
        QVERIFY_THROWS_EXCEPTION(EngineError, t->module().CheckTables());
        QCOMPARE(recordedVersions(), QList<int>{1});
        QCOMPARE(foundVersion(), 1); // no honorific, no tax columns
        t->exec(QStringLiteral("drop trigger fail_honorific%1")
                    .arg(t->isPostgres() ? QStringLiteral(" on Torihikisaki") : QString()));
        t->module().CheckTables();
        QCOMPARE(recordedVersions(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(t->scalar(QStringLiteral("select Keisyo from Torihikisaki")).toString(),
                 QStringLiteral("御中"));
    }

    // Two computers starting at the same moment on an old database: each step runs once (a second
    // run would fail on the recorded version's key or on the columns already there).
    void twoCopiesStartingAtOnceRunEachStepOnce()
    {
        for (int round = 0; round < 3; ++round) {
            makeEarlier(Earlier::BeforeTaxColumns);
            const QString errors =
                t->runInTwoCopies([](TEngineDatabase &db, int) { SchemaUpgrade::bringUpToDate(db); });
            QCOMPARE(errors, QString());
            QCOMPARE(recordedVersions(), (QList<int>{2, 3, 4, 5, 6}));
            QCOMPARE(foundVersion(), SchemaUpgrade::currentVersion());
        }
    }

    // A database that a newer version of the program has upgraded: the start says so, naming both
    // versions, and writes nothing (not even the steps the database seems to lack).
    void aNewerDatabaseIsRefusedAndNotWritten()
    {
        recordNewerVersion();
        t->exec(QStringLiteral("drop index Mitumori_ListIDX"));
        const QStringList stored = t->fingerprint();
        const QVariant before = schemaVersion();
        {
            ReadOnlyStart start(*t);
            try {
                start.data.CheckTables();
                QFAIL("a database of a newer layout was used");
            } catch (const SchemaVersion::NewerLayoutError &e) {
                QVERIFY2(e.message().contains(newerMessageNumbers()), qPrintable(e.message()));
            }
        }
        QCOMPARE(schemaVersion(), before);
        QCOMPARE(t->fingerprint(), stored);
        QCOMPARE(recordedVersions().last(), SchemaUpgrade::currentVersion() + 1);
        QCOMPARE(foundVersion(), 3); // the index of layout 4 is still missing
    }

    // Both programs refuse it: kadomel-cli before its command writes, the window program at its start.
    void bothProgramsRefuseANewerDatabase()
    {
        recordNewerVersion();
        t->exec(QStringLiteral(
            "insert into Torihikisaki (key, TorihikisakiNM, SeikyuSimebi) values (1, 'A社', 31)"));
        t->exec(
            QStringLiteral("insert into Nohin (key, NohinNo, Hiduke, TorihikisakiKey, Kingaku, SeikyuKey) "
                           "values (1, 'N-1', '2026-01-10', 1, 100, 0)"));
        const QStringList stored = t->fingerprint();
        const Finished cli =
            runCli(*t, {QStringLiteral("invoice-run"), QStringLiteral("--closing"),
                        QStringLiteral("2026/01/31"), QStringLiteral("--customer"), QStringLiteral("1")});
        QVERIFY2(cli.exitCode > 0, qPrintable(cli.err));
        QVERIFY2(cli.err.contains(newerMessageNumbers()), qPrintable(cli.err));
        QCOMPARE(t->fingerprint(), stored);

        QProcess window;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KADOMEL_HOME"), t->folder());
        window.setProcessEnvironment(env);
        window.start(QStringLiteral(KADOMEL_PROGRAM), {QStringLiteral("--check-start")});
        const Finished started = finish(window);
        QCOMPARE(started.exitCode, 1);
        QVERIFY2(started.err.contains(newerMessageNumbers()), qPrintable(started.err));
        QCOMPARE(t->fingerprint(), stored);
    }

    // A backup taken by a newer version is refused before the database is touched; an earlier
    // version's backup is brought to the current layout (see tst_backup).
    void aNewerBackupIsRefusedBeforeTheRestore()
    {
        recordNewerVersion();
        const QString file =
            QDir(t->folder())
                .filePath(t->isPostgres() ? QStringLiteral("newer.dump") : QStringLiteral("newer.sqlite3"));
        Backup::take(t->db(), file);
        t->exec(QStringLiteral("delete from LayoutVersion where Version > %1")
                    .arg(SchemaUpgrade::currentVersion()));
        const QStringList stored = t->fingerprint();
        QVERIFY_THROWS_EXCEPTION(SchemaVersion::NewerLayoutError, Backup::checkRestorable(t->db(), file));
        try {
            Backup::restore(t->module(), file);
            QFAIL("a newer backup was restored");
        } catch (const SchemaVersion::NewerLayoutError &e) {
            QVERIFY2(e.message().contains(
                         QStringLiteral("バックアップの形式: %1").arg(SchemaUpgrade::currentVersion() + 1)),
                     qPrintable(e.message()));
        }
        QCOMPARE(t->fingerprint(), stored);
        QCOMPARE(recordedVersions().last(), SchemaUpgrade::currentVersion());
    }
};

QTEST_GUILESS_MAIN(TestLayoutVersion)
#include "tst_layoutversion.moc"
