/*
 * Finds the newest backup archive by the date in its name and decides whether a reminder is due,
 * with dates passed around as yyyy-MM-dd text.
 */
#include "unBackupReminder.h"

#include <QDir>

#include <cstdlib>

namespace {

QDate parseDay(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString NewestBackupDate(const QString &folder)
{
    QString newest;
    // Archives copied from the old platform may have any letter case.
    const QStringList all = QDir(folder).entryList(QDir::Files);
    for (const QString &name : all) {
        // 13 is the shortest fitting length: the B, eight date digits and ".ZIP".
        if (!name.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)
            || !name.endsWith(QStringLiteral(".ZIP"), Qt::CaseInsensitive) || name.size() < 13) {
            continue;
        }
        // For "B20240131.ZIP" this is mid(1, 8), which gives 20240131.
        const QString stamp = name.mid(name.size() - 12, 8);
        if (!QDate::fromString(stamp, QStringLiteral("yyyyMMdd")).isValid()) {
            continue;
        }
        // Year-first digits of fixed width sort as text in date order.
        if (stamp > newest) {
            newest = stamp;
        }
    }
    if (newest.isEmpty()) {
        return {};
    }
    return QDate::fromString(newest, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd"));
}

bool BackupReminderDue(const TBackupReminderInput &in)
{
    if (!in.isAdmin || in.clientserverMode == 2 || in.backupDays < 1) {
        return false;
    }
    const QDate last = parseDay(in.backupLastdate);
    if (last.isValid() && std::llabs(last.daysTo(in.today)) == 0) {
        return false;
    }
    const QDate newest = parseDay(in.newestArchive);
    // The distance counts in either direction: with backupDays 7, an archive 10 days from today is
    // due and one 3 days away is not.
    const qint64 age = newest.isValid() ? std::llabs(newest.daysTo(in.today)) : 365;
    return age >= in.backupDays;
}

QString BackupDateLabel(const QString &newestArchive)
{
    return newestArchive.size() == 10 ? newestArchive : QStringLiteral("최근 백업한 자료가 없습니다.");
}
