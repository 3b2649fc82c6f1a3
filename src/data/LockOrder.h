#pragma once
// The one order in which a transaction takes the tables' locks (TEngineDatabase::LockForNumbering).
// Two computers that take the same two tables in opposite orders would each wait for the other: on a
// server one of them fails with a deadlock. So every write takes its locks in this order, and the
// engine refuses a lock asked for out of it.
#include <QStringList>

namespace LockOrder {

const QStringList &tables();

} // namespace LockOrder
