/*
 * Wraps the save, open and folder dialogs around one pending answer: setNext fills it, and the
 * next call of any of the three takes and empties it instead of opening a dialog.
 */
#include "controls/FileChoice.h"

#include <optional>
#include <QFileDialog>

namespace FileChoice {
namespace {

struct Answer
{
    QString name;
    QString filter;
};

std::optional<Answer> &next()
{
    // One slot shared by all three calls; a second setNext before a call replaces the first.
    static std::optional<Answer> answer;
    return answer;
}

} // namespace

QString save(QWidget *parent, const QString &caption, const QString &suggested, const QString &filters,
             QString *filter)
{
    if (next()) {
        // Emptied before returning, so only the next call is answered; the one after opens a
        // dialog again.
        const Answer answer = *std::exchange(next(), std::nullopt);
        // With setNext's default empty filter the caller gets an empty filter, which CsvExportMenu
        // writes as UTF-8.
        if (filter)
            *filter = answer.filter;
        return answer.name;
    }
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters, filter);
}

QString open(QWidget *parent, const QString &caption, const QString &filters)
{
    // Any filter given with the answer is ignored here.
    if (next())
        return std::exchange(next(), std::nullopt)->name;
    return QFileDialog::getOpenFileName(parent, caption, QString(), filters);
}

QString folder(QWidget *parent, const QString &caption)
{
    if (next())
        return std::exchange(next(), std::nullopt)->name;
    return QFileDialog::getExistingDirectory(parent, caption);
}

void setNext(const QString &name, const QString &filter)
{
    next() = Answer{name, filter};
}

} // namespace FileChoice
