// The column dump of a grid (DumpTableStructure): a plain text listing that
// support staff read. Widths count code-page bytes, as the listing was always
// written in code page 949.

#include "unCodepage.h"
#include "unDbFunctions.h"

#include <QSaveFile>

namespace
{

// Pads to a width in code page 949 bytes, where a Hangul syllable takes two: five syllables padded
// to 20 get ten spaces. Longer text is returned whole, never cut.
QString padLeft(const QString &text, qsizetype width)
{
    const qsizetype bytes = cp949::byteLength(text);
    return bytes >= width ? text : QString(width - bytes, QLatin1Char(' ')) + text;
}

QString padRight(const QString &text, qsizetype width)
{
    const qsizetype bytes = cp949::byteLength(text);
    return bytes >= width ? text : text + QString(width - bytes, QLatin1Char(' '));
}

// Text has no case result of its own: it leaves the switch and shares 'C' with any value not
// listed.
QChar typeLetter(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Integer:
        return QLatin1Char('I');
    case TFieldKind::Float:
    case TFieldKind::Currency:
        return QLatin1Char('F');
    case TFieldKind::DateTime:
        return QLatin1Char('T');
    case TFieldKind::Blob:
        return QLatin1Char('B');
    case TFieldKind::Memo:
        return QLatin1Char('M');
    case TFieldKind::Text:
        break;
    }
    return QLatin1Char('C');
}

} // namespace

QString TableStructureText(const QList<TDumpColumn> &columns, const QString &databaseName,
    const QString &tableName, const QDateTime &now)
{
    const QString separator = QStringLiteral("//") + QString(70, QLatin1Char('='));
    // The empty first entry makes the listing begin with a blank line.
    QStringList lines { QString(), separator, QStringLiteral("// DATABASE NAME : ") + databaseName,
        QStringLiteral("// TABLE NAME    : ") + tableName,
        QStringLiteral("// WRITE DATE    : ") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        separator };
    int number = 0;
    for (const TDumpColumn &col : columns) {
        // The outer widths are minimums, so often the inner one decides. A short title is 20 bytes
        // plus the comma, 21, and the outer 16 adds nothing; a short field name is 14 plus the
        // comma, 15, and gets five spaces to reach 20.
        ++number;
        // "%3s %-16s %-20s %2s %4s %s" of "%3d,", "%20s,", "%14s,", "%3s,", "%3d,", title
        lines << padLeft(QStringLiteral("%1,").arg(number, 3), 3) + QLatin1Char(' ')
                + padRight(padLeft(col.title, 20) + QLatin1Char(','), 16) + QLatin1Char(' ')
                + padRight(padLeft(col.fieldName, 14) + QLatin1Char(','), 20) + QLatin1Char(' ')
                + padLeft(padLeft(typeLetter(col.kind), 3) + QLatin1Char(','), 2) + QLatin1Char(' ')
                + padLeft(QStringLiteral("%1,").arg(col.size, 3), 4) + QLatin1Char(' ') + col.title;
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool DumpTableStructure(const QList<TDumpColumn> &columns, const QString &fileName,
    const QString &databaseName, const QString &tableName, const QDateTime &now)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which also
    // reports an earlier write error. A failed dump therefore leaves an existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(cp949::encode(TableStructureText(columns, databaseName, tableName, now)));
    return file.commit();
}
