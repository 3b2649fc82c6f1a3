#pragma once
// The data module: owns the one session and database of the program and checks the tables at start.
#include "data/Engine.h"

#include <functional>
#include <memory>
#include <QObject>

class TDMdata : public QObject
{
    Q_OBJECT
public:
    explicit TDMdata(QObject *parent = nullptr);
    ~TDMdata() override;

    TEngineSession Session1;
    TEngineDatabase *DataDB; // named "DataDB", owned by the module

    // Brings the database to the program's layout (SchemaUpgrade): a database in the current layout is
    // only read, an older one gets the steps it has not had, and one of a newer layout than the
    // program's is refused (AppError) before anything is written to it. Each table's text goes to the
    // status callback first. Throws EngineError when a step fails.
    void CheckTables(const std::function<void(const QString &)> &status = {});
};
