// Sending documents from the windows on SQLite and PostgreSQL, to a local mail server
// (tests/support/smtp_server.py) over implicit TLS with a login, the password given as the keyring
// would give it: the send dialog with an edited address and with a missing or malformed one, the batch
// window past a bad address and its retry, the lists' 送信 column, and archiving what a report window
// saves as a PDF.
#include "app/ui/TFmain.h"
#include "archive/DocumentArchive.h"
#include "common/Clock.h"
#include "controls/EngineQueryModel.h"
#include "controls/Messages.h"
#include "controls/TDBGridEx.h"
#include "controls/TFlatButton.h"
#include "data/Engine.h"
#include "DocumentFixture.h"
#include "LocalSmtpServer.h"
#include "ModalHelper.h"
#include "report/layouts/DocumentOutput.h"
#include "report/ui/ReportFileDialog.h"
#include "report/ui/TLRseikyusyo.h"
#include "sending/SendLog.h"
#include "sending/ui/MailBatchDialog.h"
#include "sending/ui/MailSendDialog.h"
#include "sending/ui/SendCommand.h"
#include "sending/ui/SendingServer.h"
#include "TestDatabase.h"

#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString user = QStringLiteral("kadomel");
const QString password = QStringLiteral("秘密-pass");

QStringList strings(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

QStringList messageTexts()
{
    QStringList texts;
    for (const Messages::Record &r : Messages::takeHistory())
        texts.append(r.text);
    return texts;
}

} // namespace

class TestSendWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_certificates;
    QTemporaryDir m_pdfs;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<DocumentFixture> f;
    std::unique_ptr<LocalSmtpServer> m_server;

    // A customer with the address given (none when empty) and one invoice of it; the invoice's key.
    int addInvoice(const QString &address, const QString &number)
    {
        const int customer = f->addCustomer();
        if (!address.isEmpty())
            t->exec(QStringLiteral("update Torihikisaki set Mail = '%1' where key = %2")
                        .arg(address)
                        .arg(customer));
        FixtureInvoice invoice;
        invoice.no = number;
        return f->addInvoice(customer, invoice, DocumentFixture::lines(2));
    }

    // The office's settings for the local server: implicit TLS, a login, the sender in copy.
    void setUpMail(bool archivePrinted = false)
    {
        m_server = std::make_unique<LocalSmtpServer>();
        QVERIFY(m_server->start(
            {QStringLiteral("--user"), user, QStringLiteral("--password"), password, QStringLiteral("--cert"),
             m_certificates.filePath(QStringLiteral("server.pem")), QStringLiteral("--key"),
             m_certificates.filePath(QStringLiteral("server.key")), QStringLiteral("--implicit-tls")}));
        MailSettings settings;
        settings.server.host = QStringLiteral("127.0.0.1");
        settings.server.port = m_server->port();
        settings.server.security = SmtpSecurity::ImplicitTls;
        settings.server.user = user;
        settings.server.from = QStringLiteral("eigyo@kadomel.example");
        settings.ownCopy = OwnCopy::Cc;
        settings.archivePrinted = archivePrinted;
        MailSettingsStore::save(t->db(), settings);
    }

    QList<SendRecord> log(int key) { return SendLog::forDocument(t->db(), Numbering::Kind::Seikyu, key); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = LocalSmtpServer::missingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no local mail server to send to: ") + missing));
        QVERIFY(m_certificates.isValid());
        QVERIFY(LocalSmtpServer::makeCertificates(m_certificates.path()));
        // The keyring's part: the password, and the test's own certificate authority.
        SendingServer::setSourceForTests([this](const SmtpServer &server) -> std::optional<SmtpServer> {
            SmtpServer ready = server;
            ready.password = password;
            ready.caFile = m_certificates.filePath(QStringLiteral("ca.pem"));
            ready.timeoutSeconds = 20;
            return ready;
        });
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15)));
    }
    void cleanupTestCase()
    {
        SendingServer::setSourceForTests({});
        Clock::reset();
    }
    void init()
    {
        t = std::make_unique<TestDatabase>();
        KADOMEL_REQUIRE_DB(*t);
        f = std::make_unique<DocumentFixture>(t->db());
        f->addCompany();
        f->addSettings(QStringLiteral("SeikyuSettei"));
        Messages::takeHistory();
    }
    void cleanup()
    {
        m_server.reset();
        f.reset();
        t.reset();
    }

    void sendDialogSendsToTheEditedAddress();
    void sendDialogNamesABadAddress_data();
    void sendDialogNamesABadAddress();
    void changedDocumentAsksTheReasonFirst();
    void batchGoesOnPastABadAddressAndRetriesOnlyIt();
    void listsShowTheSendColumnOnlyWithMailSetUp();
    void savingAPdfArchivesOnlyWithTheSetting_data();
    void savingAPdfArchivesOnlyWithTheSetting();
};

// The customer's address prefilled, changed by the user: the message goes to the new one, with the
// sender in copy and the invoice attached, and the log says sent.
void TestSendWindows::sendDialogSendsToTheEditedAddress()
{
    const int key = addInvoice(QStringLiteral("yamada@example.jp"), QStringLiteral("S-0101"));
    setUpMail();
    MailSendDialog dialog({Numbering::Kind::Seikyu, key});
    QCOMPARE(dialog.ToEdit->text(), QStringLiteral("yamada@example.jp"));
    QCOMPARE(dialog.CopyEdit->text(), QStringLiteral("eigyo@kadomel.example"));
    QVERIFY(dialog.AttachmentLabel->text().endsWith(QStringLiteral(".pdf")));
    dialog.ToEdit->setText(QStringLiteral("keiri@example.jp"));
    dialog.SubjectEdit->setText(QStringLiteral("請求書の送付"));

    QVERIFY2(dialog.SendBTNClick(), qPrintable(messageTexts().join(u'\n')));
    QCOMPARE(m_server->receivedCount(), 1);
    const QJsonObject got = m_server->received(1);
    QCOMPARE(strings(got[QStringLiteral("to")]), QStringList{QStringLiteral("keiri@example.jp")});
    QCOMPARE(strings(got[QStringLiteral("cc")]), QStringList{QStringLiteral("eigyo@kadomel.example")});
    QCOMPARE(got[QStringLiteral("subject")].toString(), QStringLiteral("請求書の送付"));
    const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0].toObject()[QStringLiteral("filename")].toString(),
             dialog.AttachmentLabel->text());
    const QList<SendRecord> records = log(key);
    QCOMPARE(records.size(), 1);
    QVERIFY(records[0].sent);
    QVERIFY(records[0].recipients.contains(QStringLiteral("keiri@example.jp")));
    QVERIFY(records[0].archiveId.has_value());
}

void TestSendWindows::sendDialogNamesABadAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::addRow("customer without address") << QString() << QString() << QStringLiteral("アドレス");
    QTest::addRow("malformed address typed")
        << QStringLiteral("yamada@example.jp") << QStringLiteral("yamada@example")
        << QStringLiteral("yamada@example");
}

// Named before anything is sent: nothing reaches the server, nothing is logged or archived.
void TestSendWindows::sendDialogNamesABadAddress()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    const int key = addInvoice(stored, QStringLiteral("S-0102"));
    setUpMail();
    MailSendDialog dialog({Numbering::Kind::Seikyu, key});
    dialog.ToEdit->setText(typed);
    QVERIFY(!dialog.SendBTNClick());
    const QStringList said = messageTexts();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains(named), qPrintable(said[0]));
    QCOMPARE(m_server->receivedCount(), 0);
    QVERIFY(log(key).isEmpty());
    QVERIFY(DocumentArchive::search(t->db(), {}).isEmpty());
}

// Sent once, then changed: sending it again asks why; cancelling sends nothing, a reason given goes
// with the new version into the archive.
void TestSendWindows::changedDocumentAsksTheReasonFirst()
{
    const int key = addInvoice(QStringLiteral("yamada@example.jp"), QStringLiteral("S-0111"));
    setUpMail();
    {
        MailSendDialog dialog({Numbering::Kind::Seikyu, key});
        QVERIFY2(dialog.SendBTNClick(), qPrintable(messageTexts().join(u'\n')));
    }
    t->exec(QStringLiteral("update Seikyu set SeikyuNo = 'S-0111-2' where key = %1").arg(key));
    for (const QString &answer : {QString(), QStringLiteral("番号の訂正")}) {
        MailSendDialog dialog({Numbering::Kind::Seikyu, key});
        onModal<QInputDialog>([answer](QInputDialog *question) {
            if (answer.isEmpty()) {
                question->reject();
                return;
            }
            question->setTextValue(answer);
            question->accept();
        });
        QCOMPARE(dialog.SendBTNClick(), !answer.isEmpty());
    }
    QCOMPARE(m_server->receivedCount(), 2);
    QCOMPARE(log(key).size(), 2);
    const QList<ArchivedDocument> rows = DocumentArchive::search(t->db(), {});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().entry.reason, QStringLiteral("番号の訂正"));
    QCOMPARE(rows.last().entry.number, QStringLiteral("S-0111-2"));
}

// Three invoices, the second to a malformed address: the others are sent; once the address is
// corrected, 失敗分を再送信 sends that one alone.
void TestSendWindows::batchGoesOnPastABadAddressAndRetriesOnlyIt()
{
    const int first = addInvoice(QStringLiteral("a@example.jp"), QStringLiteral("S-0201"));
    const int bad = addInvoice(QStringLiteral("b@example"), QStringLiteral("S-0202"));
    const int third = addInvoice(QStringLiteral("c@example.jp"), QStringLiteral("S-0203"));
    setUpMail();
    const QList<DocumentRef> documents{
        {Numbering::Kind::Seikyu, first}, {Numbering::Kind::Seikyu, bad}, {Numbering::Kind::Seikyu, third}};
    MailBatchDialog dialog(documents);
    dialog.show();
    QVERIFY(!dialog.RetryBTN->isEnabled());
    dialog.SendBTN->click();
    QVERIFY(!dialog.running());
    QCOMPARE(dialog.ProgressBar->value(), 3);
    QCOMPARE(m_server->receivedCount(), 2);
    QCOMPARE(strings(m_server->received(2)[QStringLiteral("to")]),
             QStringList{QStringLiteral("c@example.jp")});
    QCOMPARE(dialog.unsent(), (QList<DocumentRef>{{Numbering::Kind::Seikyu, bad}}));
    QVERIFY2(dialog.SummaryMemo->toPlainText().contains(QStringLiteral("S-0202")),
             qPrintable(dialog.SummaryMemo->toPlainText()));
    QVERIFY(!log(bad).first().sent);
    QVERIFY(dialog.RetryBTN->isEnabled());

    t->exec(QStringLiteral("update Torihikisaki set Mail = 'b@example.jp' where key = "
                           "(select TorihikisakiKey from Seikyu where key = %1)")
                .arg(bad));
    dialog.RetryBTN->click();
    QCOMPARE(m_server->receivedCount(), 3);
    QCOMPARE(strings(m_server->received(3)[QStringLiteral("to")]),
             QStringList{QStringLiteral("b@example.jp")});
    QVERIFY(dialog.unsent().isEmpty());
    QVERIFY(!dialog.RetryBTN->isEnabled());
    QVERIFY(log(bad).first().sent);
    QCOMPARE(log(first).size(), 1);
    QCOMPARE(log(third).size(), 1);
}

// Without mail set up the invoice list has its own columns only and メール送信 says how to set it up;
// with it, one more, 送信, which
// shows the log of the rows in view.
void TestSendWindows::listsShowTheSendColumnOnlyWithMailSetUp()
{
    const int key = addInvoice(QStringLiteral("a@example.jp"), QStringLiteral("S-0301"));
    t->writeConnectionSettings();
    auto window = std::make_unique<TFmain>();
    window->show();
    QTRY_VERIFY(window->Qseikyu->Active());
    EngineQueryModel *model = window->SeikyuGrid->queryModel();
    const int columns = model->columnCount();
    QVERIFY(!model->addedColumnShown());
    QCOMPARE(window->SeikyuGrid->selectionMode(), QAbstractItemView::SingleSelection);
    Messages::takeHistory();
    QVERIFY(!SendCommand::send(window.get(), {{Numbering::Kind::Seikyu, key}}));
    QCOMPARE(messageTexts(), QStringList{SendCommand::kNotConfigured});

    setUpMail();
    SendRecord record;
    record.kind = Numbering::Kind::Seikyu;
    record.documentKey = key;
    record.sentAt = QDateTime(QDate(2025, 3, 4), QTime(9, 30));
    record.recipients = QStringLiteral("a@example.jp");
    record.sent = true;
    SendLog::append(t->db(), record);
    window->Qseikyu->Close();
    window->Qseikyu->Open();
    QCOMPARE(model->columnCount(), columns + 1);
    QCOMPARE(model->headerData(columns, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("送信"));
    QCOMPARE(model->displayText(0, columns), SendLog::statusText(t->db(), Numbering::Kind::Seikyu, key));
    QVERIFY(model->displayText(0, columns).startsWith(QStringLiteral("送信済")));
    QCOMPARE(window->SeikyuGrid->selectionMode(), QAbstractItemView::ExtendedSelection);
    window.reset();
}

void TestSendWindows::savingAPdfArchivesOnlyWithTheSetting_data()
{
    QTest::addColumn<bool>("archivePrinted");
    QTest::addRow("setting off") << false;
    QTest::addRow("setting on") << true;
}

// PDF保存 of an invoice in its report window: archived, with no recipient, only when the setting
// says so; the same bytes saved again are a second row without a reason asked.
void TestSendWindows::savingAPdfArchivesOnlyWithTheSetting()
{
    QFETCH(bool, archivePrinted);
    const int key = addInvoice(QStringLiteral("a@example.jp"), QStringLiteral("S-0401"));
    setUpMail(archivePrinted);
    for (int time = 1; time <= 2; ++time) {
        TLRseikyusyo window;
        DocumentOutput::selectDocuments(*window.Qseikyu, DocumentOutput::Kind::Seikyu, {key});
        window.Qseikyu->Open();
        window.setDocuments({{Numbering::Kind::Seikyu, key}});
        window.show();
        QTRY_VERIFY(!window.PreviewRunning());
        const QString file = m_pdfs.filePath(QStringLiteral("invoice%1.pdf").arg(time));
        ReportFileDialog::setNextSaveFileName(file);
        window.ActSavePdf->trigger();
        QVERIFY(QFile::exists(file));
    }
    const QList<ArchivedDocument> rows = DocumentArchive::search(t->db(), {});
    QCOMPARE(rows.size(), archivePrinted ? 2 : 0);
    for (const ArchivedDocument &row : rows) {
        QCOMPARE(row.entry.documentKey, key);
        QVERIFY(row.entry.recipient.isEmpty());
        QVERIFY(row.entry.reason.isEmpty());
    }
    QVERIFY(log(key).isEmpty());
}

QTEST_MAIN(TestSendWindows)
#include "tst_sendwindows.moc"
