// A stand-in for a Linux build of the gateways' client libraries: the SureM
// calls by name and KT's numbered calls. It accepts every send and remembers
// the last body, which the test reads back through fake_last_body.
#include <cstring>
#include <string>

namespace {
// SMSSend and xroshot_4 both overwrite this one string, and the MMS calls leave it alone, so after
// an MMS it still holds the body of an earlier send.
std::string g_last;
void (*g_progress)(const void *) = nullptr;
// The progress callback receives this as a bare pointer and xroshot_1 writes into a block its
// caller owns, so field order and sizes must agree with the layout used on the calling side.
struct Reply {
    int code;
    char text[2052];
    int sent;
    int failed;
};
} // namespace

extern "C" {
// The pointer goes stale with the next send that assigns g_last, so a caller copies the text
// before sending again.
__attribute__((visibility("default"))) const char *fake_last_body() { return g_last.c_str(); }

__attribute__((visibility("default"))) int UserLogin(const char *id, const char *, char session[30], char *, char *,
                                                     char *, int *balance, int *)
{
    // At most 2 + 20 characters and the terminator are written, 23 bytes of the 30 in the session
    // buffer, however long the id is.
    std::strcpy(session, "S-");
    std::strncat(session, id, 20);
    *balance = 5000;
    return 1;
}
__attribute__((visibility("default"))) int UserCashCheck(const char *, const char *, int, int *balance, int *)
{
    *balance = 5000;
    return 1;
}
__attribute__((visibility("default"))) void SMSConnect(int *handle) { *handle = 3; }
__attribute__((visibility("default"))) int SMSSend(int *, int, int, int, const char *, const char *, const char *,
                                                   const char *, const char *, const char *, const char *, const char *,
                                                   const char *, const char *, const char *, const char *body,
                                                   const char *, const char *, int *, int *)
{
    g_last = body;
    return 1;
}
__attribute__((visibility("default"))) void SMSClose(int *handle) { *handle = 0; }
__attribute__((visibility("default"))) void MMSConnect(int *handle) { *handle = 4; }
__attribute__((visibility("default"))) int MMSSend(const char16_t *const *, int *) { return 1; }
__attribute__((visibility("default"))) int MMSSendDongbo(int *, int, int, const char16_t *const *, int *) { return 1; }
__attribute__((visibility("default"))) void MMSClose(int *handle, int *) { *handle = 0; }

__attribute__((visibility("default"))) int xroshot_1(const char *, const char *, Reply *reply)
{
    reply->code = 0;
    return 0;
}
__attribute__((visibility("default"))) int xroshot_2() { return 0; }
struct Request {
    int kind;
    char title[68];
    const char *text;
};
__attribute__((visibility("default"))) int xroshot_4(const Request *request, int, int)
{
    g_last = request->text;
    Reply r{};
    r.code = 0;
    std::strcpy(r.text, "OK");
    r.sent = 1;
    // The report runs on the sender's own thread before xroshot_4 returns, and the reply lives on
    // this stack frame. A receiver must therefore be registered through xroshot_6 beforehand and
    // copy what it wants to keep.
    if (g_progress) {
        g_progress(&r);
    }
    return 0;
}
__attribute__((visibility("default"))) void xroshot_6(void (*progress)(const void *)) { g_progress = progress; }
}
