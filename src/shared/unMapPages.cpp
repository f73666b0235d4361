/*
 * Builds three small HTML pages in one folder: a title with the address, a table of labelled field
 * values, and a frameset that shows both around a map page from the configured host. The page
 * writers compose their HTML from the shared head and hand it to writePage, which encodes and
 * saves it. Field lists are names joined by '+', which FieldValuesText takes apart one by one and
 * resolves through the caller's row function. ShortenAddress stands apart and is not called by the
 * writers.
 */
#include "unMapPages.h"

#include "unCodepage.h"
#include "unPaths.h"

#include <QDir>
#include <QSaveFile>

namespace {

const QString kFont = QStringLiteral("<font face=\"굴림\" style=\"font-size:10pt\">");

QString head(const QString &title)
{
    return QStringLiteral("<html>\r\n<head>\r\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">\r\n"
                          "<title>%1</title>\r\n</head>\r\n")
        .arg(title.toHtmlEscaped());
}

// The bytes go to a temporary file until commit(), so a failed write leaves an earlier page of
// that name as it was.
bool writePage(const TMapPageOptions &options, const char *fileName, const QString &html)
{
    const QString folder = MapPageFolder(options);
    QDir().mkpath(folder);
    QSaveFile file(folder + QLatin1String(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The pages declare euc-kr, which browsers read as code page 949.
    const QByteArray bytes = cp949::encode(html);
    return file.write(bytes) == bytes.size() && file.commit();
}

// Query values percent-encoded from their code-page-949 bytes, as the
// euc-kr page itself would send them.
QString queryValue(const QString &value)
{
    return QString::fromLatin1(cp949::encode(value).toPercentEncoding());
}

QString mapBase(const QString &host)
{
    const QString h = host.trimmed();
    if (h.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return h;
    }
    return QStringLiteral("http://") + h;
}

} // namespace

QString ShortenAddress(const QString &address)
{
    const qsizetype bunji = address.indexOf(QStringLiteral("번지"));
    if (bunji >= 0) {
        // The mark has two characters, so the cut falls right behind it.
        return address.left(bunji + 2);
    }
    // Tried in this order, not by position in the address; the first mark found anywhere decides.
    // The blank in each mark keeps a syllable inside a word from matching.
    for (const QString &mark : {QStringLiteral("길 "), QStringLiteral("리 "), QStringLiteral("읍 "),
                                QStringLiteral("면 "), QStringLiteral("동 ")}) {
        const qsizetype at = address.indexOf(mark);
        if (at < 0) {
            continue;
        }
        qsizetype end = at + mark.size();
        while (end < address.size()) {
            const QChar c = address.at(end);
            // Keeps the lot number behind the mark: after "동 " the text "123-4 A" is kept up to
            // and including the blank before the A. The range test is there because isDigit() also
            // accepts digits of other scripts.
            if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char(' ')) {
                break;
            }
            ++end;
        }
        return address.left(end);
    }
    return address;
}

// Takes the first name off the list and returns the rest, still led by its '+'. "+A+B" gives "A"
// and "+B", then "B" and an empty rest, and the call after that gives nullopt. The empty rest is a
// real value, so the last name is still handled.
std::optional<QString> NextFieldName(const QString &list, QString &name)
{
    qsizetype begin = 0;
    while (begin < list.size() && list.at(begin) == QLatin1Char('+')) {
        ++begin;
    }
    name.clear();
    if (begin >= list.size()) {
        return std::nullopt;
    }
    qsizetype end = list.indexOf(QLatin1Char('+'), begin);
    if (end < 0) {
        end = list.size();
    }
    name = list.mid(begin, end - begin);
    return list.mid(end);
}

QString FieldValuesText(const TFieldText &row, const QString &fieldList)
{
    QStringList values;
    QString name;
    std::optional<QString> rest = fieldList;
    while ((rest = NextFieldName(*rest, name))) {
        // An empty value still takes its place in the join, so an empty first field followed by
        // "x" gives " x".
        values += row ? row(name) : QString();
    }
    return values.join(QLatin1Char(' '));
}

QString MapPageFolder(const TMapPageOptions &options)
{
    QString folder = options.folder.isEmpty() ? ExePath(QStringLiteral("temp")) : options.folder;
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

bool WriteMapTitle(const TMapPageOptions &options, const QString &address)
{
    const QString html = head(QString())
        + QStringLiteral("<body bgcolor=\"#F3F3CD\" leftmargin=\"10\" topmargin=\"5\" marginwidth=\"10\" "
                         "marginheight=\"5\">\r\n")
        + kFont + address.toHtmlEscaped() + QStringLiteral("</font>\r\n</body>\r\n</html>\r\n");
    return writePage(options, kMapTitleFile, html);
}

bool WriteMapList(const TMapPageOptions &options, const TFieldText &row, const QStringList &fieldLists,
                  const QStringList &labels)
{
    QString html = head(QStringLiteral("제목 없음"))
        + QStringLiteral("<body>\r\n<table width=\"100%\" border=\"1\" cellspacing=\"0\">\r\n");
    // The first empty label ends the table, even if more labels follow. A label without a matching
    // field list gets a row with an empty value.
    for (qsizetype i = 0; i < labels.size() && !labels.at(i).isEmpty(); ++i) {
        const QString value = i < fieldLists.size() ? FieldValuesText(row, fieldLists.at(i)) : QString();
        html += QStringLiteral("<tr>\r\n<td bgcolor=\"#DBD8D8\" width=\"160\" height=\"23\">") + kFont
            + labels.at(i).toHtmlEscaped() + QStringLiteral("</font></td>\r\n<td bgcolor=\"#FFFFFF\">") + kFont
            + value.toHtmlEscaped() + QStringLiteral("</font></td>\r\n</tr>\r\n");
    }
    html += QStringLiteral("</table>\r\n<p>&nbsp;</p>\r\n</body>\r\n</html>\r\n");
    return writePage(options, kMapListFile, html);
}

bool WriteMapFrame(const TMapPageOptions &options, const QString &address)
{
    QString seek = address;
    // The search text is sent without spaces; the address shown in the title page keeps them.
    seek.remove(QLatin1Char(' '));
    const QString titleSrc = QLatin1String(kMapTitleFile) + QStringLiteral("?title=")
        + queryValue(QStringLiteral("새로운 지도검색 테스트"));
    const QString mapSrc = mapBase(options.host) + QStringLiteral("/mapview/navermap.htm?seekstr=") + queryValue(seek);
    const QString html = head(QStringLiteral("지도 위치 검색"))
        + QStringLiteral("<frameset rows=\"24, 505, 1*\" border=\"0\" frameborder=\"0\" framespacing=\"0\">\r\n")
        + QStringLiteral("<frame name=\"title\" src=\"%1\" scrolling=\"no\" noresize>\r\n").arg(titleSrc.toHtmlEscaped())
        + QStringLiteral("<frame name=\"map\" src=\"%1\" scrolling=\"auto\" noresize>\r\n").arg(mapSrc.toHtmlEscaped())
        + QStringLiteral("<frame name=\"list\" src=\"%1\" scrolling=\"auto\">\r\n").arg(QLatin1String(kMapListFile))
        + QStringLiteral("<noframes>\r\n<body>\r\n</body>\r\n</noframes>\r\n</frameset>\r\n</html>\r\n");
    return writePage(options, kMapFrameFile, html);
}

bool WriteMapPages(const TMapPageOptions &options, const QString &address, const TFieldText &row,
                   const QStringList &fieldLists, const QStringList &labels)
{
    // The frame page comes last and is written when both pages it refers to have been saved. After
    // a failure the pages already written stay in the folder.
    return WriteMapTitle(options, address) && WriteMapList(options, row, fieldLists, labels)
        && WriteMapFrame(options, address);
}
