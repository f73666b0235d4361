/*
 * Decodes the raw message buffer of a fetched row into Qt values. A RowLayout records once per
 * statement where a column's data and null flag lie in the buffer; detail::value() and
 * detail::text() read the buffer through it, and Row wraps both with a column check and
 * conversions to the type asked for. Character data passes through code page 949 on the way. Blob
 * columns hold just an id in the row, so reading them also needs the transaction.
 */
#include "dbDetail.h"

#include "unCodepage.h"

#include <ibase.h>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db
{
namespace detail
{

    // Holds its own reference to the metadata, given back in the destructor, and copies the column
    // descriptions out so that reading a row needs no further metadata calls.
    RowLayout::RowLayout(IMessageMetadata *m)
        : meta(m)
    {
        meta->addRef();
        Status st;
        const unsigned n = meta->getCount(&st);
        size = meta->getMessageLength(&st);
        columns.reserve(int(n));
        for (unsigned i = 0; i < n; ++i) {
            RowColumn c;
            c.name = cp949::decode(meta->getAlias(&st, i));
            c.field = cp949::decode(meta->getField(&st, i));
            c.relation = cp949::decode(meta->getRelation(&st, i));
            // The low bit of an SQL type code marks a nullable column. Clearing it lets the
            // switches below compare with the plain constants: 449 and 448 both become SQL_VARYING
            // (448).
            c.type = meta->getType(&st, i) & ~1u;
            c.subType = meta->getSubType(&st, i);
            c.length = meta->getLength(&st, i);
            c.scale = meta->getScale(&st, i);
            c.charSet = meta->getCharSet(&st, i);
            c.offset = meta->getOffset(&st, i);
            c.nullOffset = meta->getNullOffset(&st, i);
            // A column without an alias is found under its field name.
            if (c.name.isEmpty()) {
                c.name = c.field;
            }
            byName.insert(c.name.toUpper(), int(i)); // later duplicates win below
            columns.append(c);
        }
        // The first column of a name is the one a look-up by name finds.
        for (int i = int(n) - 1; i >= 0; --i) {
            // insert() replaces an existing entry, so walking down leaves the lowest index in
            // place: for columns ID, NAME, ID the entry "ID" ends as 0.
            byName.insert(columns[i].name.toUpper(), i);
        }
        st.check();
    }

    RowLayout::~RowLayout()
    {
        meta->release();
    }

    int RowLayout::indexOf(const QString &name) const
    {
        // Callers mostly give the engine's own upper-case name: found without a copy.
        const auto it = byName.constFind(name);
        if (it != byName.constEnd()) {
            return it.value();
        }
        // The keys are upper case, so "Name" misses above and is found here as "NAME"; an unknown
        // name gives -1.
        return byName.value(name.toUpper(), -1);
    }

    namespace
    {

        // Copies the bytes instead of casting the pointer: a field in the row buffer need not be
        // aligned for T, and the copy also keeps clear of the aliasing rules.
        template <typename T> T load(const unsigned char *p)
        {
            T v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }

        QDate toDate(ISC_DATE d)
        {
            unsigned y = 0, m = 0, day = 0;
            util()->decodeDate(d, &y, &m, &day);
            return QDate(int(y), int(m), int(day));
        }

        QTime toTime(ISC_TIME t)
        {
            unsigned h = 0, m = 0, s = 0, f = 0;
            util()->decodeTime(t, &h, &m, &s, &f);
            // The engine counts fractions in ten-thousandths of a second and QTime in
            // milliseconds: 1234 becomes 123.
            return QTime(int(h), int(m), int(s), int(f / 10));
        }

        // A scaled integer as exact decimal text ("1234.50" for 123450 at scale -2).
        QString scaledText(qint64 n, int scale)
        {
            if (scale >= 0) {
                QString s = QString::number(n);
                return scale == 0 ? s : s + QString(scale, u'0');
            }
            const bool neg = n < 0;
            // Negating as unsigned keeps the smallest qint64 valid; its magnitude does not fit a
            // signed value.
            const quint64 u = neg ? quint64(0) - quint64(n) : quint64(n);
            // Padding to one digit more than the scale leaves a digit before the point: 5 at scale
            // -2 becomes "005", and the point goes in at 3 - 2 = 1, giving "0.05".
            QString digits = QString::number(u).rightJustified(-scale + 1, u'0');
            digits.insert(digits.size() + scale, u'.');
            return neg ? u'-' + digits : digits;
        }

        // Gives the stored integer with its scale not yet applied; callers must allow for c.scale.
        // Both callers pass just the three integer types, so the 0 for other types is not reached.
        qint64 rawInteger(const RowColumn &c, const unsigned char *p)
        {
            switch (c.type) {
            case SQL_SHORT:
                return load<ISC_SHORT>(p);
            case SQL_LONG:
                return load<ISC_LONG>(p);
            case SQL_INT64:
                return load<ISC_INT64>(p);
            default:
                return 0;
            }
        }

        // Returns the stored bytes undecoded. CHAR comes with its padding, and types without a
        // byte form give an empty array.
        QByteArray rawBytes(const RowColumn &c, const unsigned char *p, const TxState *tx)
        {
            switch (c.type) {
            case SQL_TEXT:
                return QByteArray(reinterpret_cast<const char *>(p), qsizetype(c.length));
            case SQL_VARYING: {
                // A VARCHAR starts with a two-byte length, followed by the characters. The length
                // is capped at the column's size so that the copy stays within the field.
                const ISC_USHORT n = load<ISC_USHORT>(p);
                return QByteArray(
                    reinterpret_cast<const char *>(p + sizeof n), qsizetype(std::min<unsigned>(n, c.length)));
            }
            case SQL_BLOB:
                // The row holds the blob's id, not its content, and the id can be resolved only
                // with a transaction at hand.
                if (!tx) {
                    raiseUsage(QStringLiteral("blob column %1 read without its transaction").arg(c.name));
                }
                return readBlob(*tx, load<ISC_QUAD>(p));
            default:
                return {};
            }
        }

        // CHAR values are blank-padded to the column's byte length: trimmed on the
        // right, as the product's data-access layer did; other blanks stay.
        QByteArray trimPadding(QByteArray b)
        {
            qsizetype n = b.size();
            while (n > 0 && b.at(n - 1) == ' ') {
                --n;
            }
            b.truncate(n);
            return b;
        }

    } // namespace

    // The null flag is a short at an offset of its own; non-zero means NULL. The column is not
    // checked here, so Row's methods call checkColumn() first.
    bool isNull(const RowLayout &layout, const unsigned char *row, int column)
    {
        return load<short>(row + layout.columns[column].nullOffset) != 0;
    }

    // Picks the QVariant type from the column type; NULL and types without a case give an invalid
    // QVariant. Row's converters branch on the resulting type, so a change here reaches int64(),
    // number(), date() and dateTime().
    QVariant value(const RowLayout &layout, const unsigned char *row, int column, const TxState *tx)
    {
        const RowColumn &c = layout.columns[column];
        if (isNull(layout, row, column)) {
            return {};
        }
        const unsigned char *p = row + c.offset;
        switch (c.type) {
        case SQL_TEXT:
            return cp949::decode(trimPadding(rawBytes(c, p, tx)));
        case SQL_VARYING:
            return cp949::decode(rawBytes(c, p, tx));
        case SQL_BLOB:
            // Sub-type 1 is a text blob and gets decoded; other blobs stay as bytes.
            if (c.subType == 1) {
                return cp949::decode(rawBytes(c, p, tx));
            }
            return rawBytes(c, p, tx);
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Scaled numbers become a double, 123450 at scale -2 giving 1234.5. Where the exact
            // digits matter, text() returns "1234.50" instead.
            if (c.scale < 0) {
                return double(rawInteger(c, p)) / std::pow(10.0, -c.scale);
            }
            if (c.type == SQL_INT64) {
                return qint64(rawInteger(c, p));
            }
            return int(rawInteger(c, p));
        case SQL_FLOAT:
            return double(load<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return load<double>(p);
        case SQL_TYPE_DATE:
            return toDate(load<ISC_DATE>(p));
        case SQL_TYPE_TIME:
            return toTime(load<ISC_TIME>(p));
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = load<ISC_TIMESTAMP>(p);
            return QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
        }
        case SQL_BOOLEAN:
            return *p != 0;
        default:
            return {};
        }
    }

    // Formats integers from their stored digits, without a detour through double, and dates in a
    // fixed form that does not depend on the locale. Fractions of a second are dropped. NULL gives
    // a null QString.
    QString text(const RowLayout &layout, const unsigned char *row, int column, const TxState *tx)
    {
        const RowColumn &c = layout.columns[column];
        if (isNull(layout, row, column)) {
            return {};
        }
        const unsigned char *p = row + c.offset;
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return scaledText(rawInteger(c, p), c.scale);
        case SQL_TYPE_DATE:
            return toDate(load<ISC_DATE>(p)).toString(QStringLiteral("yyyy-MM-dd"));
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = load<ISC_TIMESTAMP>(p);
            return QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time))
                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        case SQL_TYPE_TIME:
            return toTime(load<ISC_TIME>(p)).toString(QStringLiteral("hh:mm:ss"));
        case SQL_BLOB:
            // Decodes the blob whatever its sub-type, unlike value(), which leaves binary blobs as
            // bytes.
            return cp949::decode(rawBytes(c, p, tx));
        case SQL_BOOLEAN:
            return *p ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        default:
            // CHAR, VARCHAR and the floating-point types arrive here; CHAR has lost its padding in
            // value().
            return value(layout, row, column, tx).toString();
        }
    }

} // namespace detail

// --- Row ------------------------------------------------------------------------

int Row::columnCount() const
{
    // A Row without a layout counts zero columns, so checkColumn() raises before a getter could
    // follow the null layout.
    return m_layout ? int(m_layout->columns.size()) : 0;
}

QString Row::columnName(int column) const
{
    return column >= 0 && column < columnCount() ? m_layout->columns[column].name : QString();
}

int Row::indexOf(const QString &name) const
{
    return m_layout ? m_layout->indexOf(name) : -1;
}

// For callers that require the column: raises a usage error where indexOf() returns -1.
int Row::index(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0) {
        detail::raiseUsage(QStringLiteral("no column %1").arg(name));
    }
    return i;
}

namespace
{
    void checkColumn(const Row &row, int column)
    {
        if (column < 0 || column >= row.columnCount()) {
            detail::raiseUsage(QStringLiteral("no column %1").arg(column));
        }
    }
} // namespace

bool Row::isNull(int column) const
{
    checkColumn(*this, column);
    return detail::isNull(*m_layout, m_data, column);
}

QString Row::text(int column) const
{
    checkColumn(*this, column);
    return detail::text(*m_layout, m_data, column, m_tx);
}

// Accepts whatever type value() delivers. Scaled and floating values round to the nearest integer,
// halves away from zero (2.5 gives 3, -2.5 gives -3). Text such as " 42 " is trimmed and parsed;
// NULL and unreadable text give 0, so ask isNull() where that differs from a real 0.
qint64 Row::int64(int column) const
{
    checkColumn(*this, column);
    const QVariant v = detail::value(*m_layout, m_data, column, m_tx);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(std::llround(v.toDouble()));
    default:
        return v.toString().trimmed().toLongLong();
    }
}

double Row::number(int column) const
{
    checkColumn(*this, column);
    const QVariant v = detail::value(*m_layout, m_data, column, m_tx);
    // Text is trimmed before parsing, since a VARCHAR keeps its blanks. NULL gives 0.0.
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
}

QDate Row::date(int column) const
{
    checkColumn(*this, column);
    const QVariant v = detail::value(*m_layout, m_data, column, m_tx);
    // Dates kept in a text column are read as yyyy-MM-dd; other text, like NULL, gives an invalid
    // QDate. A timestamp loses its time of day.
    if (v.typeId() == QMetaType::QString) {
        return QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
    }
    return v.toDate();
}

QDateTime Row::dateTime(int column) const
{
    checkColumn(*this, column);
    const QVariant v = detail::value(*m_layout, m_data, column, m_tx);
    // A plain date becomes midnight of that day.
    if (v.typeId() == QMetaType::QDate) {
        return QDateTime(v.toDate(), QTime(0, 0));
    }
    return v.toDateTime();
}

QByteArray Row::bytes(int column) const
{
    checkColumn(*this, column);
    if (detail::isNull(*m_layout, m_data, column)) {
        return {};
    }
    const detail::RowColumn &c = m_layout->columns[column];
    const unsigned char *p = m_data + c.offset;
    if (c.type == SQL_TEXT || c.type == SQL_VARYING || c.type == SQL_BLOB) {
        // For CHAR, bytes() keeps the padding: the stored value exactly.
        return detail::rawBytes(c, p, m_tx);
    }
    // Other types give their text form in code page 949, so 123450 at scale -2 yields the bytes of
    // "1234.50".
    return cp949::encode(text(column));
}

QVariant Row::value(int column) const
{
    checkColumn(*this, column);
    return detail::value(*m_layout, m_data, column, m_tx);
}

} // namespace db
