/*
 * Writes the bytes into a temporary folder shared by every call of this run, asks the desktop to
 * open the file, and returns its path.
 */
#include "sending/ui/AttachmentViewer.h"

#include "common/AppError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace AttachmentViewer {

QString open(const QString &fileName, const QByteArray &bytes)
{
    // The viewer reads the file after this returns, so it stays until the program ends.
    static QTemporaryDir folder;
    // Only the final name part is kept, so the file always lands in the folder. The same name
    // again truncates and overwrites the earlier file.
    const QString path = folder.filePath(QFileInfo(fileName).fileName());
    QFile file(path);
    // A short write or a failed flush throws before the viewer is asked.
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("PDFファイル「%1」を一時フォルダに書き込めませんでした。")
                           .arg(QDir::toNativeSeparators(path)));
    file.close();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw AppError(QStringLiteral("PDFファイル「%1」を開くアプリケーションが見つかりません。")
                           .arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace AttachmentViewer
