#pragma once
// Shared by the caller-window tests: a data module in a scratch root, a
// recording customer-list link registered as the open list, and the flush of
// forms that freed themselves on close.
#include "printers.h"
#include "scratchroot.h"
#include "unCustomerListLink.h"
#include "unDm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include <memory>

struct RecordingList : ICustomerListLink {
    QStringList calls;
    TListCaller lastCaller;
    QObject form; // stands in for the list form in Dm->ListForm
    RecordingList()
    {
        SetCustomerListLink(this);
        if (Dm) {
            Dm->ListForm = &form;
        }
    }
    ~RecordingList() override { SetCustomerListLink(nullptr); }
    void SeekByPhone(const QString &n) override { calls << QStringLiteral("seek ") + n; }
    void ShowCaller(const TListCaller &c) override
    {
        lastCaller = c;
        calls << QStringLiteral("show ") + c.OID;
    }
    void ShowCustomerByOid(const QString &oid) override { calls << QStringLiteral("open ") + oid; }
    void NewCustomerFromCallInfo(const QString &n, const TListCaller &c) override
    {
        lastCaller = c;
        calls << QStringLiteral("newinfo ") + n;
    }
    void NewCustomerFromCall(const QString &n) override { calls << QStringLiteral("new ") + n; }
};

// Runs the deletions of closed forms.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DmScope
{
public:
    DmScope()
    {
        TSettingsContext ctx;
        ctx.programFolder = m_root.path() + QLatin1Char('/');
        m_dm = std::make_unique<TDm>(ctx);
    }
    TDm &dm() { return *m_dm; }
    const ScratchRoot &root() const { return m_root; }
    TSettingsContext context() const { return m_dm->context(); }

private:
    ScratchRoot m_root;
    std::unique_ptr<TDm> m_dm;
};
