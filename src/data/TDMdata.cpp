/*
 * Creates the program's session and its one database object, owned by this module, and hands the
 * table check to SchemaUpgrade.
 */
#include "data/TDMdata.h"

#include "data/LockOrder.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

TDMdata::TDMdata(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMdata"));
    Session1.Active = false; // nothing is open until start-up has applied the configuration
    DataDB = new TEngineDatabase(&Session1, QStringLiteral("DataDB"), this);
    DataDB->setLockOrder(LockOrder::tables());
}

TDMdata::~TDMdata()
{
    DataDB->Close();
}

void TDMdata::CheckTables(const std::function<void(const QString &)> &status)
{
    // Every table's status text is sent before the upgrade runs, even when the database is already
    // current.
    if (status)
        for (const Schema::Table &table : Schema::tables())
            status(QString::fromUtf8(table.statusText));
    SchemaUpgrade::bringUpToDate(*DataDB);
}
