/*
 * Loads the SureM and KT shared libraries at run time and wraps their C functions in objects that
 * take Qt types. TGatewayLibraries opens the paths that are configured; each wrapper's open()
 * returns an object with its whole set of functions resolved, or null with the reason in problem,
 * so later calls use the function pointers without testing them. Arguments become C pointers and
 * buffers that hold for the length of one call. KT progress runs the other way: the library calls
 * a plain C function, which forwards the report to a handler kept in a global under a mutex.
 */
#include "unSmsLibraries.h"

#include "unCodepage.h"

#include <QLibrary>
#include <QLoggingCategory>

#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcLibraries, "vudovor.messaging.libraries")

namespace {

// A symbol that is not found is added to missing and null is returned, so open() can look up the
// whole set first and report the absent names in one message.
template <class F>
F Resolve(QLibrary &lib, const char *name, QStringList &missing)
{
    auto f = reinterpret_cast<F>(lib.resolve(name));
    if (!f) {
        missing << QLatin1String(name);
    }
    return f;
}

// Cuts src to size - 1 bytes and always ends it with a zero: a 31-byte number field keeps at most
// 30 bytes. size must be at least 1, because size - 1 is unsigned and would wrap round to a huge
// count.
void CopyField(char *dst, size_t size, const QByteArray &src)
{
    const size_t n = std::min(size - 1, size_t(src.size()));
    std::memcpy(dst, src.constData(), n);
    dst[n] = '\0';
}

class TSuremLibraryDl : public ISuremLibrary
{
public:
    static std::unique_ptr<TSuremLibraryDl> open(const QString &path, QString &problem)
    {
        // The constructor is private, which std::make_unique could not reach, hence the plain new.
        // It also makes open() the only way to get an object, so no half-resolved one can be used.
        auto d = std::unique_ptr<TSuremLibraryDl>(new TSuremLibraryDl(path));
        if (!d->m_lib.load()) {
            // The text has to be taken before the return, which destroys d and its QLibrary.
            problem = d->m_lib.errorString();
            return nullptr;
        }
        QStringList missing;
        d->login = Resolve<TSuremUserLogin>(d->m_lib, "UserLogin", missing);
        d->cash = Resolve<TSuremUserCashCheck>(d->m_lib, "UserCashCheck", missing);
        d->smsConnect = Resolve<TSuremConnect>(d->m_lib, "SMSConnect", missing);
        d->smsSend = Resolve<TSuremSmsSend>(d->m_lib, "SMSSend", missing);
        d->smsClose = Resolve<TSuremClose>(d->m_lib, "SMSClose", missing);
        d->mmsConnect = Resolve<TSuremConnect>(d->m_lib, "MMSConnect", missing);
        d->mmsSend = Resolve<TSuremMmsSend>(d->m_lib, "MMSSend", missing);
        d->mmsSendDongbo = Resolve<TSuremMmsSendDongbo>(d->m_lib, "MMSSendDongbo", missing);
        d->mmsClose = Resolve<TSuremMmsClose>(d->m_lib, "MMSClose", missing);
        if (!missing.isEmpty()) {
            problem = QStringLiteral("missing %1").arg(missing.join(u' '));
            return nullptr;
        }
        return d;
    }

    // The library writes into arrays of the sizes its C type declares, 30 bytes for the session
    // and 5 for each group. They start zeroed and are read with strnlen() bounded by the array, so
    // a value that fills its array without a terminator is not read past the end. The outputs are
    // copied whatever rc is.
    int UserLogin(const QByteArray &id, const QByteArray &password, QByteArray &session, QByteArray groups[3],
                  int &balance, int &other) override
    {
        char s[30] = {}, g[3][5] = {};
        const int rc = login(id.constData(), password.constData(), s, g[0], g[1], g[2], &balance, &other);
        session = QByteArray(s, int(strnlen(s, sizeof s)));
        for (int i = 0; i < 3; ++i) {
            groups[i] = QByteArray(g[i], int(strnlen(g[i], sizeof g[i])));
        }
        return rc;
    }
    int UserCashCheck(const QByteArray &id, const QByteArray &code, int kind, int &balance, int &other) override
    {
        return cash(id.constData(), code.constData(), kind, &balance, &other);
    }
    void SMSConnect(int &handle) override { smsConnect(&handle); }
    // r and c must each have three elements. An empty QByteArray still yields a pointer to a
    // terminating zero, so the library receives an empty string for it and not a null pointer.
    int SMSSend(int &handle, int a, int b, int sequence, const QByteArray &id, const QByteArray &session,
                const QByteArray &accountCode, const QByteArray &company, const QByteArray r[3], const QByteArray &empty,
                const QByteArray c[3], const QByteArray &body, const QByteArray &date, const QByteArray &time, int &out1,
                int &out2) override
    {
        return smsSend(&handle, a, b, sequence, id.constData(), session.constData(), accountCode.constData(),
                       company.constData(), r[0].constData(), r[1].constData(), r[2].constData(), empty.constData(),
                       c[0].constData(), c[1].constData(), c[2].constData(), body.constData(), date.constData(),
                       time.constData(), &out1, &out2);
    }
    void SMSClose(int &handle) override { smsClose(&handle); }
    void MMSConnect(int &handle) override { mmsConnect(&handle); }
    int MMSSend(const QString args[12], int &out) override
    {
        return withWide(args, [&](const char16_t *const *ptrs) { return mmsSend(ptrs, &out); });
    }
    int MMSSendDongbo(int &handle, int first, int last, const QString args[12], int &out) override
    {
        return withWide(args,
                        [&](const char16_t *const *ptrs) { return mmsSendDongbo(&handle, first, last, ptrs, &out); });
    }
    void MMSClose(int &handle, int &out) override { mmsClose(&handle, &out); }

private:
    // Passes call an array of twelve zero-terminated UTF-16 strings. The copies in wide own the
    // text and die when this returns, so the pointers are good only during the call. args must
    // have twelve elements; an empty one becomes an empty string, not null.
    template <class F>
    static int withWide(const QString args[12], F call)
    {
        // A fixed array keeps the strings in place. A short std::u16string may store its text
        // inside the object, so moving it, as a growing vector would, could leave its c_str()
        // pointing at nothing.
        std::u16string wide[12];
        const char16_t *ptrs[12];
        for (int i = 0; i < 12; ++i) {
            wide[i] = args[i].toStdU16String();
            ptrs[i] = wide[i].c_str();
        }
        return call(ptrs);
    }
    explicit TSuremLibraryDl(const QString &path)
        : m_lib(path)
    {
    }
    // Destroying a QLibrary does not unload what it loaded, so the library's code stays in the
    // process after the wrapper is gone.
    QLibrary m_lib;
    TSuremUserLogin login = nullptr;
    TSuremUserCashCheck cash = nullptr;
    TSuremConnect smsConnect = nullptr, mmsConnect = nullptr;
    TSuremSmsSend smsSend = nullptr;
    TSuremClose smsClose = nullptr;
    TSuremMmsSend mmsSend = nullptr;
    TSuremMmsSendDongbo mmsSendDongbo = nullptr;
    TSuremMmsClose mmsClose = nullptr;
};

// The C progress function has no user pointer: one KT library, one current
// receiver, as the library itself allows one send at a time.
std::mutex g_ktMutex;
// Written by SetProgressCallback() and the destructor of TKtLibraryDl and read by the thunk, each
// time under g_ktMutex, so that a change and a report in different threads cannot meet inside the
// std::function.
std::function<void(const TKtReply &)> g_ktProgress;

// The handler is copied under the lock and called after its release; otherwise a handler that
// calls SetProgressCallback() would deadlock on the mutex. In return, a report already under way
// can still reach the old handler just after it was replaced or cleared, so whatever the handler
// captures must outlive that moment.
void KtProgressThunk(const TKtReplyC *reply)
{
    std::function<void(const TKtReply &)> f;
    {
        std::lock_guard<std::mutex> lock(g_ktMutex);
        f = g_ktProgress;
    }
    if (f && reply) {
        f(TKtReply{reply->code, cp949::decode(QByteArray(reply->text, int(strnlen(reply->text, sizeof reply->text)))),
                   reply->sent, reply->failed});
    }
}

class TKtLibraryDl : public IKtLibrary
{
public:
    static std::unique_ptr<TKtLibraryDl> open(const QString &path, QString &problem)
    {
        auto d = std::unique_ptr<TKtLibraryDl>(new TKtLibraryDl(path));
        if (!d->m_lib.load()) {
            problem = d->m_lib.errorString();
            return nullptr;
        }
        QStringList missing;
        d->login = Resolve<TKtLogin>(d->m_lib, "xroshot_1", missing);
        d->close = Resolve<TKtClose>(d->m_lib, "xroshot_2", missing);
        d->send = Resolve<TKtSend>(d->m_lib, "xroshot_4", missing);
        d->setProgress = Resolve<TKtSetProgress>(d->m_lib, "xroshot_6", missing);
        if (!missing.isEmpty()) {
            problem = QStringLiteral("missing %1").arg(missing.join(u' '));
            return nullptr;
        }
        // The library is given the thunk once. SetProgressCallback() later swaps only the handler
        // behind it, without another call into the library.
        d->setProgress(&KtProgressThunk);
        return d;
    }
    // The handler is global, so destroying one object clears it for any other object of this class
    // as well.
    ~TKtLibraryDl() override
    {
        std::lock_guard<std::mutex> lock(g_ktMutex);
        g_ktProgress = nullptr;
    }

    // r starts zeroed, so a library that writes nothing leaves code 0 and an empty text. Only code
    // and text are passed on; sent and failed in the caller's reply stay as they were.
    int Login(const QByteArray &id, const QByteArray &password, TKtReply &reply) override
    {
        TKtReplyC r{};
        const int rc = login(id.constData(), password.constData(), &r);
        reply.code = r.code;
        reply.text = cp949::decode(QByteArray(r.text, int(strnlen(r.text, sizeof r.text))));
        return rc;
    }
    int Close() override { return close(); }
    // Lays the request out as the C structure. The pointers in c lead into request or into local
    // vectors, so they hold until send() returns and no longer. The long text goes by pointer and
    // uncut, while fields such as title are copied in and cut to their size, here 67 bytes.
    int Send(const TKtRequest &request, int a, int b) override
    {
        TKtRequestC c{};
        c.kind = request.kind;
        CopyField(c.title, sizeof c.title, request.title);
        c.text = request.text.constData();
        // Keeps the converted paths alive for pathPtrs; toLocal8Bit() returns a temporary, and a
        // pointer into it would be stale by the next statement.
        std::vector<QByteArray> paths;
        std::vector<const char *> pathPtrs;
        for (const QString &p : request.paths) {
            paths.push_back(p.toLocal8Bit());
        }
        for (const QByteArray &p : paths) {
            pathPtrs.push_back(p.constData());
        }
        c.paths = pathPtrs.data();
        c.pathCount = int(pathPtrs.size());
        c.voiceName = request.voiceName.constData();
        c.answerKeys = request.answerKeys;
        std::vector<TKtRecipientC> recipients(request.recipients.size());
        for (size_t i = 0; i < recipients.size(); ++i) {
            CopyField(recipients[i].name, sizeof recipients[i].name, request.recipients[i].name);
            CopyField(recipients[i].number, sizeof recipients[i].number, request.recipients[i].number);
        }
        c.recipientCount = int(recipients.size());
        c.recipients = recipients.data();
        CopyField(c.callback, sizeof c.callback, request.callback);
        CopyField(c.reservation, sizeof c.reservation, request.reservation);
        return send(&c, a, b);
    }
    // An empty function stops the forwarding of reports, as the thunk tests the handler before
    // calling it.
    void SetProgressCallback(std::function<void(const TKtReply &)> progress) override
    {
        std::lock_guard<std::mutex> lock(g_ktMutex);
        g_ktProgress = std::move(progress);
    }

private:
    explicit TKtLibraryDl(const QString &path)
        : m_lib(path)
    {
    }
    QLibrary m_lib;
    TKtLogin login = nullptr;
    TKtClose close = nullptr;
    TKtSend send = nullptr;
    TKtSetProgress setProgress = nullptr;
};

} // namespace

// An empty path skips its library without recording a problem. A failed one adds a sentence to
// m_problems and leaves its pointer null, and the other library is still tried. Both attempts
// share problem, which open() sets before it returns null, so the KT sentence cannot carry SureM's
// reason.
TGatewayLibraries::TGatewayLibraries(const TSmsInfo &info)
{
    QString problem;
    if (!info.SUREM_LIBRARY.isEmpty()) {
        m_surem = TSuremLibraryDl::open(info.SUREM_LIBRARY, problem);
        if (!m_surem) {
            m_problems += QStringLiteral("SureM: %1. ").arg(problem);
        }
    }
    if (!info.KT_LIBRARY.isEmpty()) {
        m_kt = TKtLibraryDl::open(info.KT_LIBRARY, problem);
        if (!m_kt) {
            m_problems += QStringLiteral("KT: %1. ").arg(problem);
        }
    }
    if (!m_problems.isEmpty()) {
        qCWarning(lcLibraries).noquote() << "gateway library not loaded:" << m_problems;
    }
}

TGatewayLibraries::~TGatewayLibraries() = default;

// Either pointer may be null. Ownership stays here, so this object must outlive whoever uses them.
TSmsLibraries TGatewayLibraries::libraries() const { return {m_surem.get(), m_kt.get()}; }

// Gateways 1 and 3 both depend on the SureM library; a number outside 0 to 3 is not offered.
bool GatewayOffered(const TGatewayLibraries &libraries, int gateway)
{
    switch (gateway) {
    case 0: return true;
    case 1:
    case 3: return libraries.hasSurem();
    case 2: return libraries.hasKt();
    default: return false;
    }
}
