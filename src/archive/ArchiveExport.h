#pragma once
// The archive of a period written to a folder for an auditor who works without the program: each
// PDF as "yyyymmdd_取引先_金額_種類_番号.pdf" and an index, index.csv (UTF-8 with its byte-order mark,
// as the program's other CSV files), naming each file with its row's fields and hashes.
#include <QDate>
#include <QString>

class TEngineDatabase;

namespace ArchiveExport {

// The file name of a row's PDF; characters a file name cannot hold (/ \ : * ? " < > | and control
// characters) become "_".
QString fileName(const QDate &date, const QString &customer, int amount, const QString &kindCaption,
                 const QString &number);

// Writes the PDFs of the rows dated from `from` to `to` and index.csv into `folder` (made when
// missing). Two rows of one name (a document sent twice) get "_2", "_3" before ".pdf". Returns the
// number of PDFs written. Throws AppError when a file cannot be written.
int exportTo(TEngineDatabase &db, const QDate &from, const QDate &to, const QString &folder);

} // namespace ArchiveExport
