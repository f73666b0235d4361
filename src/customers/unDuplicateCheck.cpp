/*
 * Finds customers that already hold an entered value and builds the warning text from the matches.
 * find() takes the topic word of the column, which also decides whether the column is checked at
 * all, turns the value into one or more comparison values and runs one parameterised select
 * through open(). inScope() then splits the rows into those shown in detail and those only
 * counted. open() keeps its statements and its transaction in mutable members from call to call,
 * so even a const lookup changes the object.
 */
#include "unDuplicateCheck.h"

#include "unCodepage.h"
#include "unSubfunction.h"

namespace
{

struct CheckedColumn {
    const char *column;
    const char16_t *topic;
};
// Each topic carries its Korean particle (과 or 와), because find() puts it straight into the
// message; a new entry needs the particle that fits its last sound.
const CheckedColumn kChecked[] = {
    { "NAME", u"이름과" },
    { "HPHONE", u"전화번호와" },
    { "TEL1", u"전화번호와" },
    { "TEL2", u"전화번호와" },
    { "TEL3", u"전화번호와" },
    { "EMAIL", u"E-Mail과" },
    { "IPIN", u"I/My-Pin 번호와" },
    { "NAMECODE", u"관리번호와" },
};

// Cut or padded with blanks to `bytes` code-page bytes.
QString padBytes(const QString &text, int bytes, bool right = false)
{
    // Widths count bytes, not characters: a Hangul syllable takes two, so a name of three
    // syllables padded to 20 gets 14 blanks.
    const QString cut = cp949::cutText(text, bytes);
    const QString pad(std::max<qsizetype>(0, bytes - cp949::byteLength(cut)), QLatin1Char(' '));
    return right ? pad + cut : cut + pad;
}

} // namespace

QString DuplicateTopic(const QString &column)
{
    for (const CheckedColumn &c : kChecked) {
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf16(c.topic);
        }
    }
    return {};
}

bool IsDuplicatePhoneColumn(const QString &column)
{
    for (const char *c : { "HPHONE", "TEL1", "TEL2", "TEL3" }) {
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QStringList PhoneComparisonForms(const QString &typed, int telAutoform)
{
    const QString formatted = FormatPhone(typed.trimmed(), telAutoform).trimmed();
    QString compact = formatted;
    compact.remove(QLatin1Char(' '));
    // Empty and repeated forms are dropped, so one to three values usually remain, and the number
    // of placeholders in find() follows their count.
    QStringList forms { formatted, compact, PhoneDigits(typed) };
    forms.removeAll(QString());
    forms.removeDuplicates();
    return forms;
}

TDuplicateCheck::TDuplicateCheck(TDbContext ctx, int telAutoform)
    : m_ctx(std::move(ctx))
    , m_telAutoform(telAutoform)
{
}

TDuplicateCheck::~TDuplicateCheck() = default;

db::Cursor TDuplicateCheck::open(const QString &sql, const db::Params &params) const
{
    // Statements are keyed by their SQL text, which differs by column and by the number of values
    // compared.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        it = m_statements.emplace(sql, db::Statement(m_ctx.db, sql)).first;
    }
    // Once more in a fresh transaction when the kept one has ended (a
    // reconnect ends every transaction of the connection).
    for (int attempt = 0;; ++attempt) {
        if (!m_tx || !m_tx->isActive()) {
            m_tx = std::make_unique<db::Transaction>(m_ctx.db, db::TxMode::ReadOnly);
        }
        try {
            return it->second.open(*m_tx, params);
        } catch (const db::Error &) {
            // An error with the transaction still active comes from the statement itself and goes
            // to the caller; only an ended transaction earns the single second attempt.
            if (attempt > 0 || m_tx->isActive()) {
                throw;
            }
            m_tx.reset();
        }
    }
}

bool TDuplicateCheck::inScope(const TDuplicateMatch &match) const
{
    if (m_ctx.user.nobody) {
        return false;
    }
    switch (m_ctx.user.accessMode) {
    case amOwn:
        // Both sides are trimmed, as a padded CHAR value would otherwise differ from the user's
        // own name.
        return match.DDNAME.trimmed() == m_ctx.user.name.trimmed();
    case amTeam:
        return match.SOSOCK.trimmed() == m_ctx.user.team.trimmed();
    default:
        return true;
    }
}

std::optional<TDuplicateResult> TDuplicateCheck::find(const QString &column, const QString &value) const
{
    const QString topic = DuplicateTopic(column);
    const QString trimmed = value.trimmed();
    if (topic.isEmpty() || trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QString field = column.toUpper();
    QStringList values { trimmed };
    if (IsDuplicatePhoneColumn(field)) {
        if (trimmed.size() <= 6) {
            return std::nullopt;
        }
        values = PhoneComparisonForms(trimmed, m_telAutoform);
    }
    // A value longer than the column cannot be in it: the cast keeps the
    // comparison from failing on it.
    QStringList marks;
    SqlCondition condition;
    for (const QString &v : values) {
        marks << QStringLiteral("CAST(? AS VARCHAR(255))");
        condition.params << v;
    }
    // The column name is joined into the SQL as text; the topic test above has limited it to the
    // names in kChecked, while the values travel as parameters.
    condition.text = field + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');

    db::Cursor c = open(QStringLiteral("SELECT FIRST %1 OID, NAME, OFFICE, HPHONE, TEL1, TEL2, TEL3, "
                                                  "EMAIL, DDNAME, SOSOCK FROM ADDR WHERE ")
                                       .arg(kMaxMatches)
            + condition.text,
        condition.params);
    QList<TDuplicateMatch> inside;
    int outside = 0;
    while (c.next()) {
        const db::Row r = c.row();
        TDuplicateMatch m { r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6),
            r.text(7), r.text(8), r.text(9) };
        if (inScope(m)) {
            inside << m;
        } else {
            // Matches outside the scope count towards the kMaxMatches rows fetched, too.
            ++outside;
        }
    }
    if (inside.isEmpty() && outside == 0) {
        return std::nullopt;
    }
    TDuplicateResult result;
    result.topic = topic;
    result.message = QString::fromUtf16(u"입력하신 %1 동일한 자료가 이미 입력 되어 있습니다.").arg(topic);
    result.condition = condition;
    if (inside.isEmpty()) {
        result.othersOnly = true;
        result.message += QLatin1Char('\n') + QString::fromUtf16(kMsgDuplicateOtherStaff);
        return result;
    }
    result.first = inside.takeFirst();
    for (const TDuplicateMatch &m : inside) {
        result.further << padBytes(m.NAME, 20) + QStringLiteral("  ") + padBytes(m.OFFICE, 26)
                + QStringLiteral("  ") + padBytes(m.HPHONE, 14, true);
    }
    // Each outside match adds one neutral line: with 3 matches inside and 2 outside, first takes
    // one and further gets 2 detail lines and 2 warnings.
    for (int i = 0; i < outside; ++i) {
        result.further << QString::fromUtf16(kMsgDuplicateOtherStaff);
    }
    return result;
}
