/*
 * Builds the 電子保存 window and connects its buttons to the archive, the printer module, the export
 * and the check. FormShow fills the retention label and the printer list, then shows every row;
 * each search replaces m_rows and the table's rows together, so a table row number is also an
 * index into m_rows. Open, print and save read the chosen row's PDF from the database by its id
 * when clicked, not from the list. Export takes only the typed period; the check runs over the
 * whole archive and then points to the failing row in the list.
 */
#include "archive/ui/TFdensiHozon.h"

#include "archive/ArchiveCriteria.h"
#include "archive/ArchiveExport.h"
#include "archive/ArchiveVerify.h"
#include "archive/DocumentArchive.h"
#include "archive/ui/StoredPdfPrinter.h"
#include "common/AppError.h"
#include "common/DisplayFormat.h"
#include "common/ZeroDate.h"
#include "controls/EntryFields.h"
#include "controls/FileChoice.h"
#include "controls/Messages.h"
#include "controls/TDateEdit.h"
#include "controls/TFlatButton.h"
#include "controls/WaitCursor.h"
#include "data/AppContext.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTableWidget>
#include <QUrl>

namespace {

// The filter of the save dialog in SaveBTNClick.
const QString kPdfFilter = QStringLiteral("PDFファイル (*.pdf)");

QString headerOf(TFdensiHozon::Column column)
{
    // The captions follow the order of the Column enum; a column added to the enum needs its
    // caption at the same place here.
    static const QStringList headers{QStringLiteral("保存番号"), QStringLiteral("種類"),
                                     QStringLiteral("番号"),     QStringLiteral("取引年月日"),
                                     QStringLiteral("取引金額"), QStringLiteral("取引先"),
                                     QStringLiteral("保存日時"), QStringLiteral("送付先"),
                                     QStringLiteral("以前の版"), QStringLiteral("訂正理由")};
    return headers.at(column);
}

QStringList cellsOf(const ArchivedDocument &row)
{
    const ArchiveEntry &e = row.entry;
    // One text per column, in Column order, because showRows reads it by column number. The
    // customer cell is the code and the name joined by a space, and 以前の版 stays empty for a row
    // without an earlier version.
    return {QString::number(row.id),
            ArchiveKind::caption(e.kind),
            e.number,
            formatDate(DisplayFormat::kDate, e.date),
            formatNumber(DisplayFormat::kInteger, e.amount),
            QStringLiteral("%1 %2").arg(e.customerCode).arg(e.customerName),
            formatDateTime(u"yyyy/mm/dd hh:nn:ss", row.archivedAt),
            e.recipient,
            row.previousVersion ? QString::number(*row.previousVersion) : QString(),
            e.reason};
}

// The name a row's PDF is offered under: the one the export gives it.
QString fileNameOf(const ArchivedDocument &row)
{
    const ArchiveEntry &e = row.entry;
    return ArchiveExport::fileName(e.date, e.customerName, e.amount, ArchiveKind::caption(e.kind), e.number);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file untouched. A write of fewer bytes than the PDF holds
    // counts as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("%1 に書き込めません（%2）")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A date field: empty means no bound.
QDate boundOf(const TDateEdit *field)
{
    const QDate date = field->date();
    // An empty date field reports kZeroDate; it becomes a null QDate, which the Criteria treat as
    // no bound.
    return date == kZeroDate ? QDate() : date;
}

TFlatButton *commandButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new TFlatButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *amountField(const char *name, QWidget *parent)
{
    // Digits only, up to ten of them. The text becomes a number only in typedCriteria, through
    // ArchiveCriteria::amount.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    EntryFields::setUp(edit, EntryFields::Kind::Digits);
    edit->setMaxLength(10);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(110);
    return edit;
}

} // namespace

// The criteria go above, the table takes all the spare height (stretch 1), and the commands go
// below.
TFdensiHozon::TFdensiHozon(QWidget *parent) : TForm1(QStringLiteral("FdensiHozon"), parent)
{
    setWindowTitle(QStringLiteral("電子保存"));
    bodyLayout()->addLayout(buildCriteria());
    buildGrid();
    bodyLayout()->addWidget(Grid, 1);
    bodyLayout()->addLayout(buildCommands());
    resize(1120, 560);
}

TEngineDatabase &TFdensiHozon::db() const
{
    return context().db();
}

QLayout *TFdensiHozon::buildCriteria()
{
    auto *grid = new QGridLayout;
    FromYMD = new TDateEdit(QStringLiteral("FromYMD"), this);
    ToYMD = new TDateEdit(QStringLiteral("ToYMD"), this);
    MinGakuEdit = amountField("MinGakuEdit", this);
    MaxGakuEdit = amountField("MaxGakuEdit", this);
    TorihikisakiEdit = new QLineEdit(this);
    TorihikisakiEdit->setObjectName(QStringLiteral("TorihikisakiEdit"));
    TorihikisakiEdit->setPlaceholderText(QStringLiteral("コードまたは名前の一部"));
    EntryFields::setUp(TorihikisakiEdit, EntryFields::Kind::Text, QStringLiteral("Torihikisaki"),
                       QStringLiteral("TorihikisakiNM"));
    SyuruiCombo = new QComboBox(this);
    SyuruiCombo->setObjectName(QStringLiteral("SyuruiCombo"));
    // Item 0, すべて, carries no data and means any kind. Every other item holds the kind's name as
    // its data, which typedCriteria turns back into a kind with fromName.
    SyuruiCombo->addItem(QStringLiteral("すべて"));
    for (const QString &name : ArchiveKind::names())
        SyuruiCombo->addItem(ArchiveKind::caption(*ArchiveKind::fromName(name)), name);
    KensakuBTN = commandButton("KensakuBTN", QStringLiteral("検　索"), this);
    connect(KensakuBTN, &QPushButton::clicked, this, &TFdensiHozon::KensakuBTNClick);

    grid->addWidget(new QLabel(QStringLiteral("取引年月日"), this), 0, 0);
    grid->addWidget(FromYMD, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("～"), this), 0, 2);
    grid->addWidget(ToYMD, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("取引金額"), this), 0, 4);
    grid->addWidget(MinGakuEdit, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("～"), this), 0, 6);
    grid->addWidget(MaxGakuEdit, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("取引先"), this), 1, 0);
    grid->addWidget(TorihikisakiEdit, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("種類"), this), 1, 4);
    grid->addWidget(SyuruiCombo, 1, 5);
    grid->addWidget(KensakuBTN, 1, 7);
    grid->setColumnStretch(8, 1);
    return grid;
}

void TFdensiHozon::buildGrid()
{
    // The table starts with one column per Column value and no rows; showRows sets the rows.
    Grid = new QTableWidget(0, Columns, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    for (int c = 0; c < Columns; ++c)
        Grid->setHorizontalHeaderItem(c, new QTableWidgetItem(headerOf(Column(c))));
    // The table is read-only, and a click selects one whole row, so selectedRow always sees at
    // most one row.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click first selects the row, so OpenBTNClick finds it through chosenRow; the cell's
    // coordinates that the signal sends are not used.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TFdensiHozon::OpenBTNClick);
}

QLayout *TFdensiHozon::buildCommands()
{
    auto *row = new QHBoxLayout;
    OpenBTN = commandButton("OpenBTN", QStringLiteral("PDFを開く"), this);
    PrintBTN = commandButton("PrintBTN", QStringLiteral("印　刷"), this);
    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    PrinterCombo->setMinimumWidth(140);
    SaveBTN = commandButton("SaveBTN", QStringLiteral("PDF保存"), this);
    ExportBTN = commandButton("ExportBTN", QStringLiteral("書き出し"), this);
    VerifyBTN = commandButton("VerifyBTN", QStringLiteral("整合性チェック"), this);
    CloseBTN = commandButton("CloseBTN", QStringLiteral("閉じる"), this);
    RetentionLabel = new QLabel(this);
    RetentionLabel->setObjectName(QStringLiteral("RetentionLabel"));
    connect(OpenBTN, &QPushButton::clicked, this, &TFdensiHozon::OpenBTNClick);
    connect(PrintBTN, &QPushButton::clicked, this, &TFdensiHozon::PrintBTNClick);
    connect(SaveBTN, &QPushButton::clicked, this, &TFdensiHozon::SaveBTNClick);
    connect(ExportBTN, &QPushButton::clicked, this, &TFdensiHozon::ExportBTNClick);
    connect(VerifyBTN, &QPushButton::clicked, this, &TFdensiHozon::VerifyBTNClick);
    // Closing goes straight to QDialog::close and runs no check of its own.
    connect(CloseBTN, &QPushButton::clicked, this, &QDialog::close);
    for (QWidget *w : std::initializer_list<QWidget *>{OpenBTN, PrintBTN, PrinterCombo, SaveBTN})
        row->addWidget(w);
    row->addSpacing(16);
    row->addWidget(ExportBTN);
    row->addWidget(VerifyBTN);
    row->addStretch(1);
    row->addWidget(RetentionLabel);
    row->addSpacing(16);
    row->addWidget(CloseBTN);
    return row;
}

void TFdensiHozon::FormShow()
{
    TForm1::FormShow();
    Messages::guarded(this, [this] {
        // The retention period is read each time the window is shown, so a change made by another
        // computer shows up here.
        RetentionLabel->setText(QStringLiteral("保存年限 %1 年").arg(DocumentArchive::retentionYears(db())));
        PrinterCombo->clear();
        PrinterCombo->addItems(StoredPdfPrinter::printers());
        // With no printer the combo is disabled and empty. A print then passes an empty name, and
        // StoredPdfPrinter::print answers with its no-printer message.
        PrinterCombo->setEnabled(PrinterCombo->count() > 0);
        // Empty criteria set no bound, so the window opens with every row of the archive.
        showRows(DocumentArchive::search(db(), {}));
    });
}

void TFdensiHozon::showRows(const QList<ArchivedDocument> &rows)
{
    // m_rows is replaced before the table is filled, so selectedRow never sees a table row without
    // its list entry.
    m_rows = rows;
    Grid->clearContents();
    Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = cellsOf(rows[r]);
        for (int c = 0; c < Columns; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            // The numeric columns (保存番号, 取引金額, 以前の版) are right-aligned.
            if (c == Id || c == Amount || c == Earlier)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
    }
    Grid->resizeColumnsToContents();
    // A long address or reason is read in its cell's tip; the other columns stay in sight.
    for (const int c : {int(Customer), int(Recipient), int(Reason)})
        Grid->setColumnWidth(c, qMin(Grid->columnWidth(c), 180));
    // The first row is selected, so Open, Print and Save work without a click.
    if (!rows.isEmpty())
        Grid->selectRow(0);
    setStatusText(1, QStringLiteral("%1 件").arg(rows.size()));
}

std::optional<DocumentArchive::Criteria> TFdensiHozon::typedCriteria()
{
    // A date that cannot be normalized stops here, before anything else is read.
    if (!FromYMD->normalize() || !ToYMD->normalize())
        return std::nullopt;
    std::optional<DocumentArchive::Criteria> criteria;
    // criteria is set only as the lambda's last step. When ArchiveCriteria::amount or check
    // throws, the result stays nullopt.
    Messages::guarded(this, [&] {
        DocumentArchive::Criteria c;
        c.from = boundOf(FromYMD);
        c.to = boundOf(ToYMD);
        c.minAmount = ArchiveCriteria::amount(MinGakuEdit->text(), QStringLiteral("取引金額の下限"));
        c.maxAmount = ArchiveCriteria::amount(MaxGakuEdit->text(), QStringLiteral("取引金額の上限"));
        c.customer = TorihikisakiEdit->text().trimmed();
        // Index 0 is すべて, so kind stays empty and the search takes every kind.
        if (SyuruiCombo->currentIndex() > 0)
            c.kind = ArchiveKind::fromName(SyuruiCombo->currentData().toString());
        ArchiveCriteria::check(c);
        criteria = c;
    });
    return criteria;
}

const ArchivedDocument *TFdensiHozon::selectedRow() const
{
    const QModelIndexList chosen = Grid->selectionModel()->selectedRows();
    // Checking against m_rows' size keeps a table row beyond the list from being read.
    if (chosen.isEmpty() || chosen.first().row() >= m_rows.size())
        return nullptr;
    return &m_rows[chosen.first().row()];
}

const ArchivedDocument *TFdensiHozon::chosenRow()
{
    const ArchivedDocument *row = selectedRow();
    // Open, Print and Save all come through here, so a click with no row selected only shows this
    // notice.
    if (!row)
        Messages::information(this, QStringLiteral("文書を一覧から選んでください。"));
    return row;
}

void TFdensiHozon::KensakuBTNClick()
{
    const std::optional<DocumentArchive::Criteria> criteria = typedCriteria();
    // On failed criteria the table keeps the rows of the previous search.
    if (!criteria)
        return;
    Messages::guarded(this, [&] {
        WaitCursor busy;
        showRows(DocumentArchive::search(db(), *criteria));
    });
}

// The stored bytes go to a file of the computer's temporary folder for the PDF viewer; the file
// stays, since the viewer may read it after this window has closed.
void TFdensiHozon::OpenBTNClick()
{
    const ArchivedDocument *row = chosenRow();
    if (!row)
        return;
    Messages::guarded(this, [&] {
        // mkpath also succeeds when the folder already exists. The same folder is reused each
        // time.
        const QDir folder(QDir::temp().filePath(QStringLiteral("kadomel-densihozon")));
        if (!QDir().mkpath(folder.path()))
            throw AppError(QStringLiteral("一時フォルダ %1 を作成できません")
                               .arg(QDir::toNativeSeparators(folder.path())));
        // The id prefix keeps apart two rows whose export names are alike. For example, row 12 is
        // written as "12_" followed by its export name. Opening the same row again overwrites its
        // file.
        const QString path = folder.filePath(QStringLiteral("%1_%2").arg(row->id).arg(fileNameOf(*row)));
        writeFile(path, DocumentArchive::pdf(db(), row->id));
        // A failed open shows the path, so the user can still open the file by hand.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            Messages::error(this, QStringLiteral("PDF を表示するアプリケーションが見つかりません。\n%1")
                                      .arg(QDir::toNativeSeparators(path)));
    });
}

void TFdensiHozon::PrintBTNClick()
{
    const ArchivedDocument *row = chosenRow();
    if (!row)
        return;
    Messages::guarded(this, [&] {
        // The PDF is read before the wait cursor appears. The cursor's scope ends before any
        // message, so it is back to normal while the user reads the message.
        const QByteArray pdf = DocumentArchive::pdf(db(), row->id);
        // The job is titled with the same name the export gives the file.
        const QString title = fileNameOf(*row);
        std::optional<QString> refusal;
        {
            WaitCursor busy;
            refusal = StoredPdfPrinter::print(PrinterCombo->currentText(), title, pdf);
        }
        if (refusal)
            Messages::error(this, *refusal);
        else
            setStatusText(1, QStringLiteral("%1 を印刷しました").arg(title));
    });
}

void TFdensiHozon::SaveBTNClick()
{
    const ArchivedDocument *row = chosenRow();
    if (!row)
        return;
    // FileChoice::save returns an empty path when the dialog is cancelled.
    QString path = FileChoice::save(this, QStringLiteral("PDF保存"), fileNameOf(*row), kPdfFilter);
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".pdf", so "請求書" is saved as "請求書.pdf". A name with any
    // other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    Messages::guarded(this, [&] {
        writeFile(path, DocumentArchive::pdf(db(), row->id));
        setStatusText(1, QStringLiteral("%1 に保存しました").arg(QDir::toNativeSeparators(path)));
    });
}

void TFdensiHozon::ExportBTNClick()
{
    // Only the period reaches the export. The other fields are still checked, so an unusable
    // amount stops the export too.
    const std::optional<DocumentArchive::Criteria> criteria = typedCriteria();
    if (!criteria)
        return;
    const QString folder = FileChoice::folder(this, QStringLiteral("書き出し先のフォルダ"));
    if (folder.isEmpty())
        return;
    Messages::guarded(this, [&] {
        int written = 0;
        {
            WaitCursor busy;
            setStatusText(1, QStringLiteral("書き出しています..."));
            // exportTo returns the number of PDFs written, which the closing message reports.
            written = ArchiveExport::exportTo(db(), criteria->from, criteria->to, folder);
        }
        // The progress text is cleared once the wait cursor has gone, before the result is shown.
        setStatusText(1, QString());
        Messages::information(this, QStringLiteral("%1 件の PDF と index.csv を %2 に書き出しました。")
                                        .arg(written)
                                        .arg(QDir::toNativeSeparators(folder)));
    });
}

void TFdensiHozon::VerifyBTNClick()
{
    Messages::guarded(this, [this] {
        ArchiveVerify::Result result;
        {
            WaitCursor busy;
            setStatusText(1, QStringLiteral("整合性を確認しています..."));
            result = ArchiveVerify::verify(db());
        }
        setStatusText(1, QString());
        if (result.whole()) {
            Messages::information(this, result.text());
            return;
        }
        // When the archive is not whole, result.badRow names the failing row's id. The loop stops
        // at its first match in the rows listed.
        QString text = result.text();
        int shown = -1;
        for (int r = 0; r < m_rows.size() && shown < 0; ++r)
            if (m_rows[r].id == *result.badRow)
                shown = r;
        if (shown >= 0) {
            Grid->selectRow(shown);
            // The row is selected and scrolled into view. When the last search did not list it,
            // the message says so.
            Grid->scrollToItem(Grid->item(shown, 0));
        } else {
            text += QStringLiteral("\n（この行は検索結果に表示されていません）");
        }
        Messages::warning(this, text);
    });
}
