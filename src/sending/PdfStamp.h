#pragma once
// A document rendered again as a PDF gives the same bytes as before while it is unchanged: the
// archive takes other bytes of a document for a new version that needs a reason. The PDF writer
// puts the moment of writing into the file and writes the fonts in the order of a hash table
// seeded afresh in every run of the program; both are made to follow the document instead.
#include <QByteArray>
#include <QDate>

namespace PdfStamp {

// While it exists, hash tables made (the PDF writer's table of fonts among them) iterate in the
// same order in every run of the program.
class SameOrderOfObjects
{
public:
    SameOrderOfObjects();
    ~SameOrderOfObjects();
    SameOrderOfObjects(const SameOrderOfObjects &) = delete;
    SameOrderOfObjects &operator=(const SameOrderOfObjects &) = delete;

private:
    bool m_wasFixed;
};

// The PDF with its creation date (/CreationDate) replaced by the date given at midnight, the bytes
// otherwise as they are (same length, so every offset in the file still holds).
QByteArray withCreationDate(QByteArray pdf, const QDate &date);

} // namespace PdfStamp
