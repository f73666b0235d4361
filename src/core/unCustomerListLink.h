#pragma once
// How the telephony link and the data module reach the open customer list
// without depending on it: the list implements ICustomerListLink and sets
// itself as the link while it is open (Dm->ListForm names the same form).
// The call records of the telephony link come in as the few fields the list
// reads, so this library needs nothing of the telephony library.

#include <QString>

// The caller summary the list reads (the fields of the telephony link's
// TCallerInfo). For a number without a customer the link fills NAME with
// "미확인" and puts the trimmed number into HPHONE (beginning "01") or TEL3.
struct TListCaller {
    QString OID;
    QString DDNAME;
    QString SOSOCK;
    QString NAME;
    QString OFFICE;
    QString HPHONE;
    QString TEL1;
    QString TEL2;
    QString TEL3;
    QString EMAIL;
    QString CONCERN1;
    QString CONCERN2;
    QString PICTURE;
};

// What a call hands to the next new customer record, and the copy-as-new
// buffer. Field widths are bytes of code page 949 with the terminator; every
// text set through setField is cut to width - 1 bytes at a character boundary.
struct TNewCustomerCarry {
    // The call link, always cleared together.
    QString addroid; // 42
    QString telno; // 42
    // The copy-as-new buffer.
    QString concern1; // 62
    QString concern2; // 82
    QString hpage; // 122
    QString office; // 82
    QString branch; // 42
    QString duty; // 42
    QString add21; // 122
    QString add22; // 122
    QString zip2; // 12
    QString tel2; // 16
    QString tel3; // 16
    QString tel301; // 12
    QString fax2; // 16
    QString upmoo; // 162
    QString prn_adr; // 12
    QString jonching; // 12
    QString seekstr; // 122

    void clearCallLink();
    // Sets the call link: the number trimmed and the new row's key.
    void setCallLink(const QString &number, const QString &oid);
    bool hasCallLink() const { return !addroid.isEmpty() || !telno.isEmpty(); }
    void clearCopyBuffer();
    // The copy-as-new columns of ADDR, in the order of the buffer.
    static const QStringList &copyColumns();
    // The buffer field of an ADDR column (case-blind); nullptr for another column.
    QString *copyField(const QString &column);
    // The text cut to the field of that column.
    void setCopyField(const QString &column, const QString &text);
};

class ICustomerListLink
{
public:
    virtual ~ICustomerListLink() = default;
    // The main window's phone search: lists the customers with that number
    // and opens the first in the record editor, or offers a new record.
    virtual void SeekByPhone(const QString &number) = 0;
    // The known-caller pop-up: lists that one customer and opens it.
    virtual void ShowCaller(const TListCaller &caller) = 0;
    virtual void ShowCustomerByOid(const QString &oid) = 0;
    // The new-caller pop-up: a new record prefilled from the summary.
    virtual void NewCustomerFromCallInfo(const QString &callNumber, const TListCaller &caller) = 0;
    // The number-not-registered prompt: a new record with the call's number.
    virtual void NewCustomerFromCall(const QString &callNumber) = 0;
};

// The open list's link (null while no list is open). Set and cleared by the
// list itself.
ICustomerListLink *CustomerListLink();
void SetCustomerListLink(ICustomerListLink *link);
