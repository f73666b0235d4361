/*
 * Carries call and copy-as-new data to the next new customer record, and holds the pointer to the
 * open list's link. One table ties each copied column to its struct member and width, and
 * clearing, listing, finding and setting the copy fields all go through it.
 */
#include "unCustomerListLink.h"

#include "unCodepage.h"

#include <QStringList>

namespace
{

ICustomerListLink *g_link = nullptr;

struct CopyField {
    const char *column;
    QString TNewCustomerCarry::*member;
    int width;
};

// A copy field without an entry here would keep its old text through clearCopyBuffer. The widths
// include the terminator byte, so OFFICE with 82 holds at most 81 bytes.
const CopyField kCopyFields[] = {
    { "CONCERN1", &TNewCustomerCarry::concern1, 62 },
    { "CONCERN2", &TNewCustomerCarry::concern2, 82 },
    { "HPAGE", &TNewCustomerCarry::hpage, 122 },
    { "OFFICE", &TNewCustomerCarry::office, 82 },
    { "BRANCH", &TNewCustomerCarry::branch, 42 },
    { "DUTY", &TNewCustomerCarry::duty, 42 },
    { "ADD21", &TNewCustomerCarry::add21, 122 },
    { "ADD22", &TNewCustomerCarry::add22, 122 },
    { "ZIP2", &TNewCustomerCarry::zip2, 12 },
    { "TEL2", &TNewCustomerCarry::tel2, 16 },
    { "TEL3", &TNewCustomerCarry::tel3, 16 },
    { "TEL301", &TNewCustomerCarry::tel301, 12 },
    { "FAX2", &TNewCustomerCarry::fax2, 16 },
    { "UPMOO", &TNewCustomerCarry::upmoo, 162 },
    { "PRN_ADR", &TNewCustomerCarry::prn_adr, 12 },
    { "JONCHING", &TNewCustomerCarry::jonching, 12 },
    { "SEEKSTR", &TNewCustomerCarry::seekstr, 122 },
};

const CopyField *findField(const QString &column)
{
    for (const CopyField &f : kCopyFields) {
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace

void TNewCustomerCarry::clearCallLink()
{
    addroid.clear();
    telno.clear();
}

void TNewCustomerCarry::setCallLink(const QString &number, const QString &oid)
{
    clearCallLink();
    // 41 is the field width of 42 less the terminator.
    telno = cp949::cutText(number.trimmed(), 41);
    addroid = cp949::cutText(oid, 41);
}

void TNewCustomerCarry::clearCopyBuffer()
{
    for (const CopyField &f : kCopyFields) {
        (this->*f.member).clear();
    }
}

const QStringList &TNewCustomerCarry::copyColumns()
{
    static const QStringList columns = [] {
        QStringList out;
        for (const CopyField &f : kCopyFields) {
            out << QLatin1String(f.column);
        }
        return out;
    }();
    return columns;
}

QString *TNewCustomerCarry::copyField(const QString &column)
{
    const CopyField *f = findField(column);
    // The pointer leads into this object and must not outlive it; text written through it is not
    // cut to the field's width.
    return f ? &(this->*f->member) : nullptr;
}

void TNewCustomerCarry::setCopyField(const QString &column, const QString &text)
{
    // An unknown column is ignored without notice.
    if (const CopyField *f = findField(column)) {
        this->*f->member = cp949::cutText(text, f->width - 1);
    }
}

ICustomerListLink *CustomerListLink()
{
    return g_link;
}

void SetCustomerListLink(ICustomerListLink *link)
{
    g_link = link;
}
