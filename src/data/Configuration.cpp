/*
 * Reads and writes the program's configuration file through IniFile, opening the file again on
 * every call, so nothing is kept between calls. path() picks the file anew each time: the path
 * given to the constructor, or AppPaths::iniPath() when that path is empty. Readers give a default
 * for a missing key. The setters that set several keys call flush once, after all of them.
 */
#include "data/Configuration.h"

#include "data/AppPaths.h"
#include "data/IniFile.h"

namespace {
// One section name shared by StaffMember::read and write, so both use the same section.
const QString kTanto = QStringLiteral("Tanto");
}

StaffMember StaffMember::read(const IniFile &ini)
{
    return {ini.readString(kTanto, QStringLiteral("Name")), ini.readString(kTanto, QStringLiteral("Mail"))};
}

void StaffMember::write(IniFile &ini) const
{
    ini.setString(kTanto, QStringLiteral("Name"), Name);
    ini.setString(kTanto, QStringLiteral("Mail"), Mail);
    ini.flush();
}

Configuration::Configuration(QString path) : m_path(std::move(path)) {}

QString Configuration::path() const
{
    // Decided at every call, so a default-constructed Configuration follows whatever
    // AppPaths::iniPath() returns at that moment.
    return m_path.isEmpty() ? AppPaths::iniPath() : m_path;
}

QString Configuration::setAsideIfNotText() const
{
    const QString file = path();
    const QString aside = IniFile::setAsideIfNotText(file);
    // An empty result from IniFile::setAsideIfNotText means nothing was moved aside, and then
    // there is no notice for the user.
    return aside.isEmpty() ? QString() : IniFile::setAsideNotice(file, aside);
}

ConnectionSettings Configuration::connection() const
{
    return ConnectionSettings::read(IniFile(path()));
}

void Configuration::setConnection(const ConnectionSettings &settings) const
{
    IniFile ini(path());
    settings.write(ini);
}

void Configuration::setProgramVersion(const QString &version) const
{
    IniFile(path()).writeString(QStringLiteral("Kadomel"), QStringLiteral("Ver"), version);
}

Configuration::WindowPlace Configuration::windowPlace(const QString &window) const
{
    const IniFile ini(path());
    // A window never stored comes back as {0, 0, 0, 0, "wsNormal"}.
    return {ini.readInteger(window, QStringLiteral("Left"), 0),
            ini.readInteger(window, QStringLiteral("Top"), 0),
            ini.readInteger(window, QStringLiteral("Width"), 0),
            ini.readInteger(window, QStringLiteral("Height"), 0),
            ini.readString(window, QStringLiteral("WindowState"), QStringLiteral("wsNormal"))};
}

void Configuration::setWindowPlace(const QString &window, const WindowPlace &place) const
{
    IniFile ini(path());
    ini.setString(window, QStringLiteral("Left"), QString::number(place.left));
    ini.setString(window, QStringLiteral("Top"), QString::number(place.top));
    ini.setString(window, QStringLiteral("Width"), QString::number(place.width));
    ini.setString(window, QStringLiteral("Height"), QString::number(place.height));
    ini.setString(window, QStringLiteral("WindowState"), place.state);
    // One flush after all five keys writes the whole place together.
    ini.flush();
}

StaffMember Configuration::staff() const
{
    return StaffMember::read(IniFile(path()));
}

void Configuration::setStaff(const StaffMember &staff) const
{
    IniFile ini(path());
    staff.write(ini);
}

int Configuration::dailyBackupKeep() const
{
    // 14 copies when [Backup] keep is not stored; Backup::takeDaily turns the daily copy off for a
    // value of 0 or below.
    return IniFile(path()).readInteger(QStringLiteral("Backup"), QStringLiteral("keep"), 14);
}

QStringList Configuration::sealServiceAddress() const
{
    const IniFile ini(path());
    QStringList lines;
    // The order of these keys sets the order of the returned lines, which callers read by
    // position.
    for (const char *key : {"Yubin", "Jyusyo", "Kaisya", "Atena"})
        lines.append(ini.readString(QStringLiteral("IneiService"), QLatin1String(key)));
    return lines;
}
