/*
 * Reads the amount fields of an archive search into whole yen, and refuses criteria whose bounds
 * contradict each other. Both functions report through AppError, with a message that names the
 * field or shows the two clashing values.
 */
#include "archive/ArchiveCriteria.h"

#include "common/AppError.h"
#include "common/DisplayFormat.h"

namespace ArchiveCriteria {

std::optional<int> amount(const QString &text, const QString &label)
{
    QString digits = text.trimmed();
    // Commas are dropped before parsing, so "12,000" reads as 12000. A field of only spaces and
    // commas means no bound.
    digits.remove(QLatin1Char(','));
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int yen = digits.toInt(&ok);
    // toInt accepts a leading plus, so "+5" is refused here by hand. Text that is not a number, or
    // a number beyond int range, fails through ok.
    if (!ok || digits.startsWith(QLatin1Char('+')))
        throw AppError(QStringLiteral("%1「%2」は金額として読めません。円単位の整数で入力してください。")
                           .arg(label, text.trimmed()));
    return yen;
}

void check(const DocumentArchive::Criteria &c)
{
    // Each comparison runs only when both of its sides are set, so a single bound leaves the range
    // open on the other side.
    if (c.from.isValid() && c.to.isValid() && c.from > c.to)
        throw AppError(QStringLiteral("取引年月日の開始（%1）が終了（%2）より後です。")
                           .arg(c.from.toString(QStringLiteral("yyyy/MM/dd")),
                                c.to.toString(QStringLiteral("yyyy/MM/dd"))));
    if (c.minAmount && c.maxAmount && *c.minAmount > *c.maxAmount)
        throw AppError(QStringLiteral("取引金額の下限（%1 円）が上限（%2 円）より大きいです。")
                           .arg(formatNumber(DisplayFormat::kInteger, *c.minAmount),
                                formatNumber(DisplayFormat::kInteger, *c.maxAmount)));
}

} // namespace ArchiveCriteria
