#include "unConvitems.h"

QString UserFieldName(const QString &fdoc, const QString &ftitle)
{
    if (ftitle.trimmed().isEmpty())
        return fdoc;
    const qsizetype close = fdoc.indexOf(QLatin1Char(')'));
    if (close < 0)
        return ftitle;
    qsizetype end = close + 1;
    while (end < fdoc.size() && fdoc.at(end) == QLatin1Char(' '))
        ++end;
    return fdoc.left(end) + ftitle;
}
