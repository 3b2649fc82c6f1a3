#pragma once
// The search of the archive as the 電子保存 window takes it: the typed amounts read into numbers,
// and criteria that cannot find anything (a 取引年月日 "from" after its "to", a smallest amount above
// the largest) refused with a message that says which fields to correct.
#include "archive/DocumentArchive.h"

#include <optional>
#include <QString>

namespace ArchiveCriteria {

// An amount field: empty is no bound; otherwise a whole number of yen (separators allowed).
// Throws AppError naming the field (`label`) for anything else.
std::optional<int> amount(const QString &text, const QString &label);

// Throws AppError when the criteria contradict themselves.
void check(const DocumentArchive::Criteria &criteria);

} // namespace ArchiveCriteria
