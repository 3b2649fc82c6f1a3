#pragma once
// The 電子保存 window: searches the archive of sent documents by 取引年月日, 取引金額, 取引先 and kind,
// lists the rows found, and for the chosen row opens, prints or saves the PDF exactly as it was
// stored; writes the searched period to a folder for an auditor, and checks that nothing in the
// archive was changed since it was stored.
#include "archive/ArchiveEntry.h"
#include "controls/TForm1.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TDateEdit;
class TEngineDatabase;
class TFlatButton;
namespace DocumentArchive {
struct Criteria;
}

class TFdensiHozon : public TForm1
{
    Q_OBJECT
public:
    explicit TFdensiHozon(QWidget *parent = nullptr);

    // The columns of the table.
    enum Column { Id, Kind, Number, Date, Amount, Customer, ArchivedAt, Recipient, Earlier, Reason, Columns };

    // The rows the last search found, in the table's order.
    const QList<ArchivedDocument> &rows() const { return m_rows; }
    // The row chosen in the table, or nullptr.
    const ArchivedDocument *selectedRow() const;

    TDateEdit *FromYMD = nullptr;
    TDateEdit *ToYMD = nullptr;
    QLineEdit *MinGakuEdit = nullptr;
    QLineEdit *MaxGakuEdit = nullptr;
    QLineEdit *TorihikisakiEdit = nullptr;
    QComboBox *SyuruiCombo = nullptr;
    TFlatButton *KensakuBTN = nullptr;
    QTableWidget *Grid = nullptr;
    TFlatButton *OpenBTN = nullptr;
    TFlatButton *PrintBTN = nullptr;
    QComboBox *PrinterCombo = nullptr;
    TFlatButton *SaveBTN = nullptr;
    TFlatButton *ExportBTN = nullptr;
    TFlatButton *VerifyBTN = nullptr;
    TFlatButton *CloseBTN = nullptr;
    QLabel *RetentionLabel = nullptr;

protected:
    void FormShow() override;

private:
    TEngineDatabase &db() const;
    QLayout *buildCriteria();
    QLayout *buildCommands();
    void buildGrid();
    void showRows(const QList<ArchivedDocument> &rows);

    // The criteria typed; nullopt after a message when a field holds something unusable.
    std::optional<DocumentArchive::Criteria> typedCriteria();
    // The chosen row; nullptr after asking the user to choose one.
    const ArchivedDocument *chosenRow();

    void KensakuBTNClick();
    void OpenBTNClick();
    void PrintBTNClick();
    void SaveBTNClick();
    void ExportBTNClick();
    void VerifyBTNClick();

    QList<ArchivedDocument> m_rows;
};
