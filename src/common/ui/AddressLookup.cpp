/*
 * Fills an address field from the postal code typed in another field. lookUpAddress reads the code
 * and goes on only when searchCode yields one. lookUp then checks that postal data is loaded, and
 * either takes a single match directly or lets the user pick one in a dialog when there are
 * several. takeAddress writes the result, and the whole lookup runs inside Messages::guarded.
 */
#include "common/ui/AddressLookup.h"

#include "common/ui/TFyubinSel.h"
#include "controls/Messages.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "masters/PostalLookup.h"

#include <QLineEdit>

namespace {

void takeAddress(QLineEdit *Jyusyo1, const QString &address)
{
    Jyusyo1->setText(address);
    // The user asked for the address: it counts as typed, so closing the window asks first.
    Q_EMIT Jyusyo1->textEdited(address);
    Jyusyo1->setFocus();
}

void lookUp(QWidget *window, int code, QLineEdit *Jyusyo1)
{
    TEngineDatabase &db = windowContext(window).db();
    if (!PostalLookup::isLoaded(db)) {
        Messages::information(window, QString::fromUtf8(kPostalDataNotLoaded));
        return;
    }
    // Fewer than two matches: one is taken as it is. With none, value(0) gives an empty text,
    // which clears the field.
    if (PostalLookup::countAddresses(db, code) < 2) {
        takeAddress(Jyusyo1, PostalLookup::addresses(db, code).value(0));
        return;
    }
    TFyubinSel dialog(window);
    dialog.setYubinCode(code);
    // A cancelled dialog leaves the field as it was.
    if (dialog.exec() == QDialog::Accepted)
        takeAddress(Jyusyo1, dialog.jyusyo());
}

} // namespace

const char *const kPostalDataNotLoaded = "郵便番号データが読み込まれていないため、住所を検索できません。\r\n"
                                         "メイン画面の「各種設定」ページにある「郵便番号データ読み込み」で、"
                                         "日本郵便の郵便番号データ（KEN_ALL.CSV）を読み込んでください。";

void lookUpAddress(QWidget *window, const QLineEdit *Yubin, QLineEdit *Jyusyo1)
{
    Messages::guarded(window, [&] {
        if (const std::optional<int> code = PostalLookup::searchCode(Yubin->text()))
            lookUp(window, *code, Jyusyo1);
    });
}
