#pragma once
// Bounded calls on a server connection.
//
// The client library waits for a server's answer without limit. A server that
// has killed an attachment can leave its socket open and unread, so the next
// request on it (a rollback, a release that rolls back) never returns. Two
// rules keep every call bounded:
// - once a connection is known lost its socket is closed on our side
//   (forceClose), so ending its transactions, statements and the attachment
//   itself makes no round trip;
// - every call on a server connection is watched (CallBound): when it has not
//   returned within the connection's bound, a watchdog thread closes the
//   socket, the call fails at once and the connection counts as lost.
// Local files (the embedded engine) are never watched.

#include "dbDetail.h"

namespace db::detail
{

// Closes a server connection's socket without a round trip; nothing for the
// embedded engine or when there is no attachment.
void forceClose(AttachmentState &att) noexcept;

// Watches the calls made while it lives. Nested bounds on one connection keep
// the outermost one.
class CallBound
{
public:
    explicit CallBound(AttachmentState &att) noexcept;
    ~CallBound();
    CallBound(const CallBound &) = delete;
    CallBound &operator=(const CallBound &) = delete;

private:
    AttachmentState *m_att = nullptr;
    quint64 m_id = 0; // 0: not armed (nested, local, no bound)
};

} // namespace db::detail
