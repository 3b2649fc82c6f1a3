/*
 * Maps each document kind to the name stored in archive rows and the caption shown to users. Both
 * directions search one table.
 */
#include "archive/ArchiveEntry.h"

namespace ArchiveKind {
namespace {

struct KindName
{
    Numbering::Kind kind;
    const char *name;
    const char *caption;
};

constexpr KindName kKinds[] = {
    {Numbering::Kind::Mitumori, "mitumori", "見積書"},
    {Numbering::Kind::Nohin, "nohin", "納品書"},
    {Numbering::Kind::Seikyu, "seikyu", "請求書"},
    {Numbering::Kind::Ryosyusyou, "ryosyusyou", "領収証"},
};

const KindName &of(Numbering::Kind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return k;
    // A kind absent from the table falls back to the first entry, so name and caption always
    // return something.
    return kKinds[0];
}

} // namespace

QString name(Numbering::Kind kind)
{
    return QLatin1String(of(kind).name);
}

std::optional<Numbering::Kind> fromName(const QString &name)
{
    // Names must match exactly, case included; any other text gives no kind.
    for (const KindName &k : kKinds)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QStringList names()
{
    QStringList all;
    for (const KindName &k : kKinds)
        all.append(QLatin1String(k.name));
    return all;
}

QString caption(Numbering::Kind kind)
{
    return QString::fromUtf8(of(kind).caption);
}

} // namespace ArchiveKind
