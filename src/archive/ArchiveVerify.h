#pragma once
// Checks the whole archive of sent documents: walks the chain in id order, computes each row's PDF
// hash and chain hash again and compares them with the stored ones, and finds the first row that
// no longer matches — a changed byte of a PDF, an edited date, amount, customer or other field, a
// removed row (a gap in the ids, or the last row missing against the chain's recorded head), an
// inserted row (an id out of the running order, or a row after the recorded head), a broken link to
// an earlier version.
#include <optional>
#include <QString>

class TEngineDatabase;

namespace ArchiveVerify {

struct Result
{
    int rows = 0;              // the rows found whole, before the first bad one
    std::optional<int> badRow; // the id of the first row that does not match
    QString problem;           // what is wrong, in Japanese; empty when whole
    bool whole() const { return !badRow; }
    // One line for the user: the rows checked, or the row and what is wrong with it.
    QString text() const;
};

Result verify(TEngineDatabase &db);

} // namespace ArchiveVerify
