#pragma once
// メール送信 of the lists, the report windows and 請求書一括印刷: one document opens the send dialog,
// several the batch window. Where mail is not set up it says how to set it up and does nothing else.
#include "sending/DocumentMail.h"

#include <optional>
#include <QList>
#include <QString>

class QWidget;
class TEngineDatabase;

namespace SendCommand {

inline const QString kNotConfigured =
    QStringLiteral("メール送信が設定されていません。\nメニューの「ﾒｰﾙ」→「送信設定」で送信サーバーと"
                   "送信元を設定してから、もう一度送信してください。");

// True when mail is set up; otherwise the user is told how to set it up.
bool configured(QWidget *parent, TEngineDatabase &db);
// Sends the documents through the send dialog (one) or the batch window (several). True when a
// window was shown, so that the caller reads the send status again.
bool send(QWidget *parent, const QList<DocumentRef> &documents);

// Asks why a document already archived with other contents is sent or archived again (訂正理由);
// nullopt when the user cancelled. An empty reason is not taken.
std::optional<QString> askReason(QWidget *parent, const QString &number);

} // namespace SendCommand
