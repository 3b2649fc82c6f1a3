#include "data/SchemaUpgrade.h"

#include "data/Engine.h"
#include "data/Schema.h"
#include "data/SchemaCatalogue.h"
#include "data/SchemaVersion.h"

namespace SchemaUpgrade {
namespace {

void exec(TEngineDatabase &db, const QString &sql)
{
    TEngineQuery q(&db);
    q.addSql(sql);
    q.ExecSQL();
}

bool hasTable(const SchemaCatalogue &catalogue, const Schema::Table &table)
{
    return catalogue.hasTable(QLatin1String(table.name));
}

// 1. The tables of a fresh database, each made whole in the current layout with its indexes and
// tax columns, so that the later steps find nothing to add to it.
bool hasEveryTable(const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        if (!hasTable(catalogue, table))
            return false;
    return true;
}

void createMissingTables(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        if (!hasTable(catalogue, table))
            exec(db, Schema::creationScript(table, db.dialect()));
}

// 2. The customers' honorific, which an older customer table lacks: every customer gets "御中".
bool hasHonorific(const SchemaCatalogue &catalogue)
{
    return catalogue.hasColumn(QStringLiteral("Torihikisaki"), QStringLiteral("Keisyo"));
}

void addHonorific(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    if (hasHonorific(catalogue))
        return;
    exec(db, QStringLiteral("ALTER TABLE Torihikisaki ADD Keisyo CHARACTER VARYING(4)"));
    exec(db, QStringLiteral("UPDATE Torihikisaki Set Keisyo = '御中' where Keisyo is null or Keisyo = ''"));
}

// 3. The columns of the consumption-tax option. The rows keep their values and read as the option
// off (NULL).
bool hasTaxColumns(const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        for (const Schema::Column &column : table.taxColumns)
            if (!catalogue.hasColumn(QLatin1String(table.name), QLatin1String(column.name)))
                return false;
    return true;
}

void addTaxColumns(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        for (const Schema::Column &column : table.taxColumns)
            if (!catalogue.hasColumn(QLatin1String(table.name), QLatin1String(column.name)))
                exec(db, Schema::addColumnSql(table, column, db.dialect()));
}

// 4. The program's own indexes (after the tax columns: one of them covers them).
bool hasOwnIndexes(const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        for (const Schema::Index &index : table.ownIndexes)
            if (!catalogue.hasIndex(Schema::indexName(table, index)))
                return false;
    return true;
}

void createOwnIndexes(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::tables())
        for (const Schema::Index &index : table.ownIndexes)
            if (!catalogue.hasIndex(Schema::indexName(table, index)))
                exec(db, Schema::indexSql(table, index));
}

// 5. The archive of sent documents with its settings row's table (empty; the first archived
// document makes the row).
bool hasArchive(const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::archiveTables())
        if (!hasTable(catalogue, table))
            return false;
    return true;
}

void createArchive(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::archiveTables())
        if (!hasTable(catalogue, table))
            exec(db, Schema::creationScript(table, db.dialect()));
}

// 6. Sending by mail: the office's settings, the templates and the send log (all empty: sending is
// not set up until the settings are saved).
bool hasMailTables(const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::mailTables())
        if (!hasTable(catalogue, table))
            return false;
    return true;
}

void createMailTables(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    for (const Schema::Table &table : Schema::mailTables())
        if (!hasTable(catalogue, table))
            exec(db, Schema::creationScript(table, db.dialect()));
}

// The database's version, read under the layout lock. A database without one gets the version
// its catalogue shows recorded now, once.
int versionUnderLock(TEngineDatabase &db, const SchemaCatalogue &catalogue)
{
    if (const std::optional<int> version = SchemaVersion::recorded(db))
        return *version;
    const int found = foundVersion(catalogue);
    if (found > 0)
        SchemaVersion::record(db, found, QStringLiteral("found"));
    return found;
}

// One step in its transaction; returns the database's version afterwards.
int runOnce(TEngineDatabase &db, const Step &step)
{
    TEngineTransaction transaction(db);
    // On a server, copies starting at once wait here for each other (on SQLite the write
    // transaction already holds the database); the second then reads the first's record.
    db.LockForNumbering(QLatin1String(SchemaVersion::kTable));
    SchemaVersion::ensureTable(db);
    const SchemaCatalogue catalogue = SchemaCatalogue::read(db);
    int version = versionUnderLock(db, catalogue);
    SchemaVersion::refuseNewer(version, currentVersion());
    if (version < step.version) {
        step.run(db, catalogue);
        SchemaVersion::record(db, step.version, QLatin1String(step.name));
        version = step.version;
    }
    transaction.commit();
    return version;
}

} // namespace

const QList<Step> &steps()
{
    static const QList<Step> all{
        {1, "tables", hasEveryTable, createMissingTables},
        {2, "customer honorific", hasHonorific, addHonorific},
        {3, "tax columns", hasTaxColumns, addTaxColumns},
        {4, "own indexes", hasOwnIndexes, createOwnIndexes},
        {5, "archive", hasArchive, createArchive},
        {6, "mail", hasMailTables, createMailTables},
    };
    return all;
}

int currentVersion()
{
    return steps().last().version;
}

int foundVersion(const SchemaCatalogue &catalogue)
{
    int version = 0;
    for (const Step &step : steps()) {
        if (!step.done(catalogue))
            break;
        version = step.version;
    }
    return version;
}

void bringUpToDate(TEngineDatabase &db)
{
    std::optional<int> version = SchemaVersion::recorded(db);
    if (version == currentVersion())
        return; // the usual start: two reads
    if (version)
        SchemaVersion::refuseNewer(*version, currentVersion());
    for (const Step &step : steps())
        if (!version || step.version > *version)
            version = runOnce(db, step);
}

} // namespace SchemaUpgrade
