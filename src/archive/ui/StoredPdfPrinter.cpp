/*
 * Prints a stored PDF through the CUPS client library, or hands it to a test sink when one is set.
 * print checks the sink first, then whether a printer is named, and only then runs one job: create
 * it, start its single PDF document, write the bytes, finish. Any refusal becomes a Japanese
 * message that ends with the server's last error text.
 */
#include "archive/ui/StoredPdfPrinter.h"

#include <cups/cups.h>
#include <QPrinterInfo>

namespace StoredPdfPrinter {
namespace {

// A function-local static, so there is one sink for the whole program; it stays empty until
// setTestSink fills it.
Sink &testSink()
{
    static Sink sink;
    return sink;
}

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

QString refused(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。\n%2").arg(printer, lastError());
}

// One job with one document; the server's status after each request tells whether it took it.
std::optional<QString> sendJob(const QString &printer, const QString &title, const QByteArray &pdf)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    // cupsCreateJob gives 0 when the server refuses; any other value is the job id that the later
    // calls use.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        return refused(printer);
    // The last argument 1 marks this as the job's last document. On a refusal the job just created
    // is cancelled, so it is not left open on the server.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return refused(printer);
    }
    const bool written =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE;
    const bool finished =
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!written || !finished)
        return refused(printer);
    return std::nullopt;
}

} // namespace

QStringList printers()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // The default printer is moved to the front only when the list holds it; otherwise the list is
    // returned as the system gave it.
    if (names.removeAll(preferred) > 0)
        names.prepend(preferred);
    return names;
}

std::optional<QString> print(const QString &printer, const QString &title, const QByteArray &pdf)
{
    // The sink is checked before the printer name, so tests run even on a computer without
    // printers.
    if (testSink())
        return testSink()(printer, pdf);
    if (printer.isEmpty())
        return QStringLiteral("プリンタが設定されていません。"
                              "印刷するには、コンピュータにプリンタを追加してください"
                              "（PDF保存でファイルにすることはできます）。");
    return sendJob(printer, title, pdf);
}

void setTestSink(Sink sink)
{
    testSink() = std::move(sink);
}

} // namespace StoredPdfPrinter
