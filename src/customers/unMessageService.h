#pragma once
// How the customer list and the record editor hand recipients to the message
// window without depending on the messaging library: the library registers
// its service at start-up (SetMessageService); a null service greys the
// callers' message and fax commands.

#include <QList>
#include <QPair>
#include <QString>

class QWidget;
class TCustomerList;

// What the after-sales message composer shows: the customer's items, the
// consultation row's contents and the member of staff it goes to.
struct TAsStaffMessage {
    QString name, hphone, tel1, addrHome, addrOffice, tel2, office, tel3;
    QString asDoc, memo1;
    QString staffName, staffPhone;
};

class IMessageService
{
public:
    virtual ~IMessageService() = default;
    // The list's group message or fax: which rows (all found, marked,
    // selected) and which range, then the message window with them.
    virtual void MessageFromList(QWidget *owner, TCustomerList &list, bool fax) = 0;
    // The message window on its text or fax page with one recipient.
    virtual void MessageTo(QWidget *owner, const QString &name, const QString &number, bool fax) = 0;
    // The same with several (name, number) recipients, such as a customer's family.
    virtual void MessageToAll(QWidget *owner, const QList<QPair<QString, QString>> &recipients, bool fax) = 0;
    // The after-sales composer, whose "발송" opens the message window on the
    // staff member with the composed text.
    virtual void MessageToAsStaff(QWidget *owner, const TAsStaffMessage &message) = 0;
};

IMessageService *MessageService();
void SetMessageService(IMessageService *service);
