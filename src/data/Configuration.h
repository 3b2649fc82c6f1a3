#pragma once
// This computer's configuration file (kadomel.ini): the one place that opens, reads and writes it.
// Every value is read from the file when asked and written at once, so that what another copy of
// the program or the command line wrote meanwhile is seen. Sections and keys:
//   [DB]         the connection (ConnectionSettings)
//   [Kadomel]    Ver, the version of the program that last started
//   [<window>]   Left, Top, Width, Height, WindowState of each window (by its object name)
//   [Tanto]      Name, Mail: the person in charge on this computer
//   [Backup]     keep: how many daily copies of a local database are kept (14)
//   [IneiService] Yubin, Jyusyo, Kaisya, Atena: the address printed on the seal sheets
#include "data/ConnectionSettings.h"

#include <QString>
#include <QStringList>

class IniFile;

// The person in charge on this computer (section "Tanto").
struct StaffMember
{
    QString Name;
    QString Mail;
    static StaffMember read(const IniFile &ini);
    void write(IniFile &ini) const;
};

class Configuration
{
public:
    // The program's file (AppPaths::iniPath(), looked up at each use).
    Configuration() = default;
    // Another file (tests, a copy of the program with its own folder).
    explicit Configuration(QString path);

    QString path() const;

    // A file that is no text is kept beside under another name (IniFile::setAsideIfNotText), and the
    // program goes on with the default settings: returns what the user is told then, or nothing.
    QString setAsideIfNotText() const;

    ConnectionSettings connection() const;
    void setConnection(const ConnectionSettings &settings) const;

    void setProgramVersion(const QString &version) const;

    // A window's place: the four numbers as stored (0 when not stored or not a number; kept as
    // plain numbers, since a damaged file may hold values no rectangle can add up), the state
    // "wsNormal", "wsMinimized" or "wsMaximized" ("wsNormal" when not stored; anything else as stored).
    struct WindowPlace
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        QString state;
    };
    WindowPlace windowPlace(const QString &window) const;
    void setWindowPlace(const QString &window, const WindowPlace &place) const;

    StaffMember staff() const;
    void setStaff(const StaffMember &staff) const;

    int dailyBackupKeep() const;
    // The four lines of the seal-sheet service address: postal code, address, company, addressee.
    QStringList sealServiceAddress() const;

private:
    QString m_path; // empty: the program's file
};
