#pragma once
// Brings a database to the program's layout by ordered steps. Each step runs once, in one
// transaction together with the row that records its version (SchemaVersion), so that a failed
// step leaves neither its changes nor its record and the next start runs it again; the steps after
// a failure do not run. A database in the current layout is only read: no DDL, no write, no wait
// for another computer's write transaction.
#include <QList>

class SchemaCatalogue;
class TEngineDatabase;

namespace SchemaUpgrade {

struct Step
{
    int version; // the layout the step brings the database to
    const char *name;
    // Whether a database without a recorded version already has what the step makes.
    bool (*done)(const SchemaCatalogue &catalogue);
    // Makes what the catalogue lacks; inside the step's transaction.
    void (*run)(TEngineDatabase &db, const SchemaCatalogue &catalogue);
};

// In the order they run; versions count up from 1.
const QList<Step> &steps();
// The program's layout: the version of the last step.
int currentVersion();

// The version of a database that records none (made before versions were recorded, or empty),
// decided once from its catalogue: that of the last step whose work is there with all before it.
int foundVersion(const SchemaCatalogue &catalogue);

// Runs the steps the database has not had. Two copies starting at the same moment: the second
// waits for the first's step and then finds it recorded. Throws AppError for a database whose
// layout is newer than the program's, before anything is written; EngineError when a step fails.
void bringUpToDate(TEngineDatabase &db);

} // namespace SchemaUpgrade
