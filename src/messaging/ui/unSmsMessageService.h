#pragma once
// The message window as the customer list and record editor reach it.

#include "unMessageService.h"
#include "unSmsMain.h"

#include <QList>
#include <QPair>

class TCustomerList;

// The (name, number) pairs of the listed customers chosen by target (0 all
// found, 1 marked "☞", 2 block-selected) within the listing positions start
// to end (from 1): HPHONE for messages, FAX2 for faxes; empty numbers skipped.
QList<QPair<QString, QString>> CollectListRecipients(TCustomerList &list, int target, int start, int end, bool fax);

class TSmsMessageService : public IMessageService
{
public:
    explicit TSmsMessageService(std::function<TSmsWindowEnv()> env)
        : m_env(std::move(env))
    {
    }
    void MessageFromList(QWidget *owner, TCustomerList &list, bool fax) override;
    void MessageTo(QWidget *owner, const QString &name, const QString &number, bool fax) override;
    void MessageToAll(QWidget *owner, const QList<QPair<QString, QString>> &recipients, bool fax) override;
    void MessageToAsStaff(QWidget *owner, const TAsStaffMessage &message) override;

private:
    std::function<TSmsWindowEnv()> m_env;
};
