#include "sending/PdfStamp.h"

#include <cctype>
#include <QHashSeed>

namespace PdfStamp {

SameOrderOfObjects::SameOrderOfObjects() : m_wasFixed(QHashSeed::globalSeed() == 0)
{
    // Every hash table keeps the seed it was made with: the tables made before and after this
    // guard keep working, only their order of iteration is fixed while it stands.
    QHashSeed::setDeterministicGlobalSeed();
}

SameOrderOfObjects::~SameOrderOfObjects()
{
    if (!m_wasFixed)
        QHashSeed::resetRandomGlobalSeed();
}

QByteArray withCreationDate(QByteArray pdf, const QDate &date)
{
    static const QByteArray marker = "/CreationDate (D:";
    const QByteArray stamp =
        (date.isValid() ? date : QDate(2000, 1, 1)).toString(u"yyyyMMdd").toLatin1() + "000000";
    for (qsizetype at = pdf.indexOf(marker); at >= 0; at = pdf.indexOf(marker, at + 1)) {
        const qsizetype digits = at + marker.size();
        if (digits + stamp.size() > pdf.size())
            break;
        bool allDigits = true;
        for (qsizetype i = 0; i < stamp.size(); ++i)
            allDigits = allDigits && std::isdigit(static_cast<unsigned char>(pdf.at(digits + i)));
        if (allDigits)
            pdf.replace(digits, stamp.size(), stamp);
    }
    return pdf;
}

} // namespace PdfStamp
