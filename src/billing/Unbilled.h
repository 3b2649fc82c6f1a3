#pragma once
// What is unbilled, for the invoice run, its deletion and the receivables alike. A customer's
// delivery notes (Nohin) and payments (Nyukin) dated up to a closing date that no invoice has taken
// yet (SeikyuKey 0) are what an invoice run with that date bills: it counts and sums them, copies
// the notes' lines to the invoice and marks them with the invoice's key. Deleting the invoice gives
// back exactly what it marked. The receivables count as owed on a day what such a run would bill on
// it.
//
// The consumption tax of unbilled notes is computed on their lines: the amounts summed per rate (a line
// without a rate counts at 10) and each rate's tax taken once, never note by note.
//
// The statements of a customer and closing date take them as the parameters :TorihikisakiKey and
// :SeikyuSimebi.
#include "common/ConsumptionTax.h"

#include <optional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TEngineDatabase;
class TEngineQuery;

namespace Unbilled {

enum class Kind { DeliveryNotes, Payments };

// The customer's unbilled documents of the kind up to the closing date as a subquery of one row:
// their number (Kensu) and the sum of their amounts (Gaku, NULL for none), to be joined into a
// statement that reads the customer.
QString countAndSumSql(Kind kind);

// Marks the customer's unbilled documents of the kind up to the closing date with the invoice
// :SeikyuKey. Its rows affected are the documents taken.
QStringList markSql(Kind kind);

// Inserts into the invoice :Key one line for each line of the customer's unbilled notes up to the
// closing date, numbered by the notes' date, key and line. With `withRates` the lines take their
// tax rates along (a line without one at 10); without, the invoice lines have no rate.
QStringList copyLinesSql(bool withRates);

// The lines of the customer's unbilled notes up to the closing date summed per stored rate: rows of
// ZeiRitu (NULL for a line without one) and the sum of Kingaku.
QStringList lineSumsSql();

// The sums per rate of the customer's unbilled notes up to the closing date and their tax, each
// rate's tax computed once: `lineSums`, a statement of lineSumsSql with its customer and closing
// date set, is run and read.
ConsumptionTax::RateSums notesTax(TEngineQuery &lineSums, const ConsumptionTax::Settings &tax);

// Makes the delivery notes and payments the invoice took unbilled again, within the caller's
// transaction.
void release(TEngineDatabase &db, int invoiceKey);

// On a day: the documents dated up to it that no invoice had taken by then, those no invoice has
// taken and those taken by an invoice closed after it. Customer key → the sum of the kind's amounts.
QHash<int, qint64> sumsOnDay(TEngineDatabase &db, Kind kind, const QDate &day);
// Customer key → the tax an invoice run on the day would add to its unbilled notes.
QHash<int, qint64> notesTaxOnDay(TEngineDatabase &db, const QDate &day, const ConsumptionTax::Settings &tax);

} // namespace Unbilled
