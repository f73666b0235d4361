#pragma once
// What settings loaders need from outside: the program folder (the writable
// root that holds system/, Database/ ...), a clock and the portable-drive
// answer. Loaders take it as a parameter so tests pin all three.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

struct TSettingsContext {
    // Ends with '/'.
    QString programFolder;
    std::function<QDateTime()> clock;
    std::function<bool()> portable;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    bool isPortable() const { return portable ? portable() : false; }

    // programFolder + relative ('\' taken as '/'). Each folder or file of the
    // relative part that already exists in another letter case is used as it
    // is spelled on disk, so "System" and "system" name one folder.
    QString programPath(const QString &relative) const;
    // The file in the program's system folder.
    QString systemFile(const QString &fileName) const;

    // This run's: the writable root, the wall clock and the drive-bus answer.
    static TSettingsContext current();
};
