#pragma once
// Archiving what a report window printed or saved as a PDF, when the mail settings ask for it
// (MailSettings::archivePrinted): each document's PDF, rendered as for sending, is appended to the
// archive with no recipient. A document archived before with other contents asks for the reason;
// cancelling leaves that one out. With the setting off nothing happens.
#include "sending/DocumentMail.h"

#include <QList>

class QWidget;
class TEngineDatabase;

namespace PrintArchiving {

// The documents archived (none when the setting is off).
int archive(QWidget *parent, TEngineDatabase &db, const QList<DocumentRef> &documents);

} // namespace PrintArchiving
