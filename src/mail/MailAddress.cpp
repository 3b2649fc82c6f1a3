/*
 * Checks the shape of addresses without any lookup: a single @ that is not first, printable ASCII
 * free of header delimiters, and a domain of two or more labels, none empty and none starting or
 * ending with a hyphen.
 */
#include "mail/MailAddress.h"

#include "common/AppError.h"

namespace {

bool isAllowedCharacter(QChar c)
{
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
        return false; // space, control characters and anything outside ASCII
    return !QStringLiteral("<>()[],;:\"\\").contains(c);
}

bool isWellFormedDomain(const QString &domain)
{
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

} // namespace

bool isWellFormedMailAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // at is -1 with no @ and 0 with a leading one; a second @ makes lastIndexOf differ from it.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')))
        return false;
    for (QChar c : address) {
        if (!isAllowedCharacter(c))
            return false;
    }
    return isWellFormedDomain(address.mid(at + 1));
}

void checkMailAddresses(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        if (!isWellFormedMailAddress(address))
            throw AppError(QStringLiteral("メールアドレス「%1」の形が正しくありません").arg(address));
    }
}
