#pragma once
// Opens an attachment as the recipient will see it: written under its own name into a temporary
// folder of this start of the program (removed when it ends) and handed to the desktop's viewer.
#include <QByteArray>
#include <QString>

namespace AttachmentViewer {

// The file written; throws AppError when it cannot be written or no viewer takes it.
QString open(const QString &fileName, const QByteArray &bytes);

} // namespace AttachmentViewer
