/*
 * Builds the SQL of the customer listing. The quick search and the index tabs each yield a
 * condition, text with ? marks plus the values in the same order, and TListQuery::build joins such
 * a condition with the access filter, row limit and order into one SELECT. build keeps condition
 * and order in the object, so a later call can change one and leave the other. The helpers for
 * code page 949 serve the consonant tabs, whose syllables do not lie in one unbroken range of
 * codes.
 */
#include "unListQuery.h"

#include "unCodepage.h"
#include "unSubfunction.h"

#include <QHash>

namespace
{

// Columns TEL1 and TEL2 with the test " LIKE ?" give "(TEL1 LIKE ? OR TEL2 LIKE ?)". Each column
// brings its own ? mark, so the caller must supply one value per column.
QString joinOr(const QStringList &columns, const QString &test)
{
    QStringList parts;
    for (const QString &c : columns) {
        parts << c + test;
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// One test of the quick search: the columns share one value.
void addTest(SqlCondition &out, const QString &text, const QVariantList &params)
{
    // Text and values grow in step, because the ? marks are matched to the values by position
    // alone.
    if (!out.text.isEmpty()) {
        out.text += QStringLiteral(" AND ");
    }
    out.text += text;
    out.params += params;
}

QVariantList repeated(const QString &value, int count)
{
    QVariantList out;
    for (int i = 0; i < count; ++i) {
        out << value;
    }
    return out;
}

// The syllables outside KS X 1001 come before "가" in code page 949 (leads
// 0x81..0xA0) or share a lead byte 0xA1..0xC6 with KS X 1001 codes (trails
// below 0xA1); within that block they follow their code points. The ones of
// a consonant therefore form one run of codes below lead 0xA1 and one short
// run per lead byte above, each free of other characters.
struct CodeRun {
    QByteArray first;
    QByteArray last;
};

bool isExtendedSyllable(const QByteArray &code)
{
    // In a KS X 1001 code both bytes are 0xA1 or higher, so one lower byte marks an extended
    // syllable. A result that is not two bytes long counts as none.
    if (code.size() != 2) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(code[0]);
    const auto trail = static_cast<unsigned char>(code[1]);
    return lead < 0xA1 || trail < 0xA1;
}

QList<CodeRun> extendedRuns(char16_t from, char16_t to)
{
    QList<CodeRun> runs;
    // Extended syllables come up in rising code order here, so comparing with the last run is
    // enough. All leads below 0xA1 share one run; from 0xA1 on, a new lead byte starts a new run,
    // which keeps the KS X 1001 codes in between out of it.
    for (char32_t u = from; u <= to; ++u) {
        const QByteArray code = cp949::encode(QString(QChar(char16_t(u))));
        if (!isExtendedSyllable(code)) {
            continue;
        }
        const auto lead = static_cast<unsigned char>(code[0]);
        const bool sameRun = !runs.isEmpty()
            && (lead < 0xA1 ? static_cast<unsigned char>(runs.last().last[0]) < 0xA1
                            : runs.last().last[0] == code[0]);
        if (sameRun) {
            runs.last().last = code;
        } else {
            runs.append({ code, code });
        }
    }
    return runs;
}

// The first assigned code after `code`: every text beginning with `code`
// sorts below it.
QByteArray nextCode(QByteArray code)
{
    // Trail bytes run 0x41-0x5A, 0x61-0x7A and 0x81-0xFE, and the gaps are skipped: 0x815A is
    // followed by 0x8161, 0x817A by 0x8181 and 0x81FE by 0x8241. The code must have two bytes.
    auto lead = static_cast<unsigned char>(code[0]);
    auto trail = static_cast<unsigned char>(code[1]);
    if (trail >= 0xFE) {
        ++lead;
        trail = 0x41;
    } else {
        ++trail;
        if (trail >= 0x5B && trail <= 0x60) {
            trail = 0x61;
        } else if (trail >= 0x7B && trail <= 0x80) {
            trail = 0x81;
        }
    }
    code[0] = char(lead);
    code[1] = char(trail);
    return code;
}

} // namespace

// The same order over expressions no index serves: COALESCE(x, x) keeps the
// column's type, value and NULLs, so the rows come in the same order. An
// order that is not a list of plain columns stays as it is.
QString sortedOrder(const QString &order)
{
    // "ORDER BY NAME DESC, OID" becomes "ORDER BY COALESCE(NAME, NAME) DESC, COALESCE(OID, OID)".
    static const QLatin1String head("ORDER BY ");
    if (!order.startsWith(head, Qt::CaseInsensitive)) {
        return order;
    }
    QStringList keys;
    for (const QString &part : order.mid(head.size()).split(QLatin1Char(','))) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const bool direction = words.size() == 2
            && (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
                || words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0);
        // One key that is not a plain column with an optional direction returns the whole order
        // untouched, so it is never half rewritten.
        if (words.isEmpty() || !IsSqlIdentifier(words[0]) || (words.size() > 1 && !direction)) {
            return order;
        }
        keys << QStringLiteral("COALESCE(%1, %1)").arg(words[0]) + (direction ? QLatin1Char(' ') + words[1] : QString());
    }
    return head + keys.join(QStringLiteral(", "));
}

// "2000" gives 2000. Text, zero, a negative number or one too large for an int gives 0, which
// build() takes as no limit.
int MaxListRowCount(const QString &caption)
{
    bool ok = false;
    const int n = caption.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

TListStatement TListQuery::build(const std::optional<SqlCondition> &condition,
    const std::optional<QString> &order, int limit, bool applyFilter, const TOwnerScope &user,
    const TListQueryOptions &options)
{
    // The limit as passed and the limit in force are kept apart: with limit 0 and a maxListTab of
    // "2000", m_rowLimit is 0 and m_effectiveLimit 2000.
    m_rowLimit = limit;
    int first = limit > 0 ? limit : 0;
    if (first == 0 && !options.maxListTab.isEmpty()) {
        first = MaxListRowCount(options.maxListTab);
    }
    m_effectiveLimit = first;

    // No condition means the earlier one stays; an empty one clears it. It is stored without the
    // access filter, so each call applies the filter of the user it is given and filters never
    // pile up.
    if (condition) {
        m_condition = condition->isEmpty() ? SqlCondition {} : *condition;
    }
    SqlCondition where = m_condition;
    if (applyFilter) {
        where = AccessFilter(user, QStringView(u"ADDR"), where);
    }
    m_listed = where;

    // A blank order keeps the earlier one and also holds back the default by name, which applies
    // only when no order was passed and none is stored.
    if (order && !order->trimmed().isEmpty()) {
        m_order = order->trimmed();
    } else if (!order && options.listSortMode == 1 && m_order.isEmpty()) {
        m_order = QStringLiteral("ORDER BY NAME");
    }

    const QString select = options.selectList.isEmpty() ? QStringLiteral("*") : options.selectList;
    QString sql = first > 0 ? QStringLiteral("SELECT FIRST %1 %2 FROM ADDR").arg(first).arg(select)
                            : QStringLiteral("SELECT %1 FROM ADDR").arg(select);
    sql += where.whereClause();
    // Firebird expects PLAN after WHERE and before ORDER BY, so this has to stay between the two.
    if (options.naturalScan) {
        sql += QStringLiteral(" PLAN (ADDR NATURAL) ");
    }
    // With byKey the rows come unsorted, but m_order is kept for later calls.
    if (!m_order.isEmpty() && !options.byKey) {
        QString order = m_order;
        if (options.sortAddOid) {
            // The key follows the direction of the order, so one index serves both.
            order += m_order.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive) ? QStringLiteral(", OID DESC")
                                                                                 : QStringLiteral(", OID");
        }
        // OID has to be added before this step, so that sortedOrder() rewrites it along with the
        // other keys.
        sql += options.sortMatches ? sortedOrder(order) : order;
    }
    return { sql.trimmed(), where.params };
}

QString ContainsPattern(const QString &text)
{
    // An empty text gives "%%", which matches every value except NULL.
    return QLatin1Char('%') + text + QLatin1Char('%');
}

bool IsWholePhoneNumber(const QString &typed)
{
    const QString t = typed.trimmed();
    int digits = 0;
    for (QChar c : t) {
        if (c.isDigit()) {
            ++digits;
        } else if (c != QLatin1Char('-') && c != QLatin1Char(' ') && c != QLatin1Char('(')
            && c != QLatin1Char(')')) {
            return false;
        }
    }
    // "02-123-4567" has nine digits and a leading 0 and counts as whole; "1234-5678" is only a
    // part of a number.
    return digits >= 9 && t.startsWith(QLatin1Char('0'));
}

bool QuickSearchScansTable(const TQuickSearchInput &input)
{
    // A part of a number is searched with a leading %, for which no index can be used.
    return !input.tel.trimmed().isEmpty() && !IsWholePhoneNumber(input.tel);
}

SqlCondition QuickSearchCondition(const TQuickSearchInput &in, const TSearchOptions &options)
{
    SqlCondition out;
    if (!in.name.isEmpty()) {
        // Column and pattern are both raised to upper case; raising only one side would lose
        // matches.
        if (options.upperAlphabet) {
            addTest(out, QStringLiteral("(UPPER(NAME) LIKE ? OR UPPER(OFFICE) LIKE ?)"),
                repeated(ContainsPattern(in.name.toUpper()), 2));
        } else {
            addTest(
                out, QStringLiteral("(NAME LIKE ? OR OFFICE LIKE ?)"), repeated(ContainsPattern(in.name), 2));
        }
    }
    if (!in.namecode.isEmpty()) {
        addTest(out, QStringLiteral("(UPPER(IPIN) LIKE ? OR UPPER(NAMECODE) LIKE ?)"),
            repeated(ContainsPattern(in.namecode.toUpper()), 2));
    }
    if (!in.user.isEmpty()) {
        addTest(out, QStringLiteral("DDNAME = ?"), { in.user });
    }
    if (!in.sosock.isEmpty()) {
        addTest(out, QStringLiteral("SOSOCK = ?"), { in.sosock });
    }
    if (!in.concern1.isEmpty()) {
        addTest(out, QStringLiteral("(CONCERN1 LIKE ? OR CONCERNS LIKE ?)"),
            repeated(ContainsPattern(in.concern1.trimmed()), 2));
    }
    if (!in.concern2.isEmpty()) {
        addTest(out, QStringLiteral("CONCERN2 LIKE ?"), { ContainsPattern(in.concern2) });
    }
    if (!in.tel.isEmpty()) {
        const QString number = FormatPhone(in.tel.trimmed(), options.telAutoform).trimmed();
        const QStringList columns { QStringLiteral("HPHONE"), QStringLiteral("TEL1"), QStringLiteral("TEL2"),
            QStringLiteral("TEL3"), QStringLiteral("FAX2") };
        // A whole number is compared from its start, which an index can serve. The count 5 must
        // follow the length of the columns list.
        if (IsWholePhoneNumber(in.tel)) {
            addTest(out, joinOr(columns, QStringLiteral(" STARTING WITH ?")), repeated(number, 5));
        } else {
            addTest(out, joinOr(columns, QStringLiteral(" LIKE ?")), repeated(ContainsPattern(number), 5));
        }
    }
    if (!in.seekstr.isEmpty()) {
        addTest(out, QStringLiteral("UPPER(SEEKSTR) LIKE ?"), { ContainsPattern(in.seekstr.toUpper()) });
    }
    return out;
}

// Captions and keys are parallel lists: a tab number indexes both, so an entry added to one needs
// its partner at the same place in the other.
const QStringList &IndexTabCaptions()
{
    static const QStringList captions = [] {
        QStringList c { QString::fromUtf16(kAllRowsCaption), QStringLiteral("2000") };
        c << QString::fromUtf16(u"ㄱ,ㄴ,ㄷ,ㄹ,ㅁ,ㅂ,ㅅ,ㅇ,ㅈ,ㅊ,ㅋ,ㅌ,ㅍ,ㅎ").split(QLatin1Char(','));
        for (char l = 'A'; l <= 'Z'; ++l) {
            c << QString(QLatin1Char(l));
        }
        c << QStringLiteral("(") << QStringLiteral(" ");
        return c;
    }();
    return captions;
}

const QStringList &IndexTabKeys()
{
    static const QStringList keys = [] {
        QStringList k { QStringLiteral("ALL"), QStringLiteral("2000") };
        k << QString::fromUtf16(u"가,나,다,라,마,바,사,아,자,차,카,타,파,하").split(QLatin1Char(','));
        for (char l = 'A'; l <= 'Z'; ++l) {
            k << QString(QLatin1Char(l));
        }
        k << QStringLiteral("(") << QStringLiteral(" ");
        return k;
    }();
    return keys;
}

SqlCondition IndexTabCondition(int tab, const QString &field)
{
    const QStringList &keys = IndexTabKeys();
    // The field name goes into the SQL text itself and cannot be bound, hence the identifier test.
    if (tab <= kTabMaxList || tab >= kTabSearch || !IsSqlIdentifier(field)) {
        return {};
    }
    const QString key = keys.at(tab);
    const QChar c = key.at(0);
    // Covers the letter tabs and "(". Tab "A" finds texts beginning with "a" or "A"; for "(" both
    // values are the same.
    if (c >= QLatin1Char('(') && c <= QLatin1Char('Z')) {
        return { QStringLiteral("(%1 STARTING WITH ? OR %1 STARTING WITH ?)").arg(field),
            { key.toLower(), key } };
    }
    const bool last = key == QString::fromUtf16(u"하");
    // The syllables of this consonant that only code page 949 has: from the
    // key up to the next tab's key (or the last syllable).
    const char16_t from = key.at(0).unicode();
    // For the first consonant tab this is U+AC00 to U+B097, one below the next key 나 (U+B098).
    // Doubled consonants such as 까 have no tab and fall into this range.
    const char16_t to = last ? char16_t(0xD7A3) : char16_t(keys.at(tab + 1).at(0).unicode() - 1);
    SqlCondition out;
    if (last) {
        out = { QStringLiteral("%1 >= ?").arg(field), { key } };
    } else {
        out = { QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(field), { key, keys.at(tab + 1) } };
    }
    // The runs depend on the tab alone: worked out once.
    static QHash<int, QList<CodeRun>> cache;
    if (!cache.contains(tab)) {
        cache.insert(tab, extendedRuns(from, to));
    }
    const QList<CodeRun> runs = cache.value(tab);
    if (!runs.isEmpty()) {
        QStringList parts { out.text };
        for (const CodeRun &run : runs) {
            parts << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(field);
            // The upper bound is exclusive and lies past the last code, so longer texts beginning
            // with that syllable are still found.
            out.params << run.first << nextCode(run.last);
        }
        // The outer brackets hold the OR parts together when another condition is joined with AND.
        out.text = QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    return out;
}
