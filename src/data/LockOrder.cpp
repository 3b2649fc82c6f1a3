#include "data/LockOrder.h"

#include "data/Schema.h"
#include "data/SchemaVersion.h"

namespace LockOrder {

const QStringList &tables()
{
    static const QStringList order{
        // An upgrade step of the layout takes it alone, before it changes any table.
        QLatin1String(SchemaVersion::kTable),
        // The own company and the masters: a document or payment registers or checks its customer
        // before it numbers itself, and the invoice run locks the customers before what it bills.
        QStringLiteral("JisyaJyoho"),
        QStringLiteral("Torihikisaki"),
        QStringLiteral("Syohin"),
        QStringLiteral("Address"),
        // Each document kind: its header (numbering and deletion), then its lines and its settings,
        // which a save reads after it has numbered the header.
        QStringLiteral("Mitumori"),
        QStringLiteral("MitumoriMesai"),
        QStringLiteral("MitumoriSettei"),
        // Delivery notes and payments before invoices: the invoice run holds both while it writes
        // the invoice that bills them.
        QStringLiteral("Nohin"),
        QStringLiteral("NohinMesai"),
        QStringLiteral("NohinSettei"),
        QStringLiteral("Nyukin"),
        QStringLiteral("RyosyusyouSettei"),
        QStringLiteral("Seikyu"),
        QStringLiteral("SeikyuMesai"),
        QStringLiteral("SeikyuSettei"),
        // The archive of sent documents last: a document is archived once it is made, perhaps in
        // the transaction that made it. Its settings row (the chain's head, the retention) is
        // written only under this lock.
        QLatin1String(Schema::kArchiveTable),
        // The send log after the archive: a document sent is archived and logged in one transaction.
        // The mail settings and templates are written alone, each in a transaction of its own.
        QLatin1String(Schema::kSendLogTable),
        QLatin1String(Schema::kMailSettingsTable),
        QLatin1String(Schema::kMailTemplateTable),
    };
    return order;
}

} // namespace LockOrder
