#pragma once
// The gateways' client libraries bound at run time. The vendors ship them for
// Windows only; a Linux build of either would be a shared object exporting
// the C functions below (the SureM calls by their names, KT's numbered calls
// as "xroshot_<ordinal>"). Until one is configured (SUREM_LIBRARY,
// KT_LIBRARY) and found, those gateways are not offered and a send through
// them answers that the library is not installed.

#include "unSmsGateway.h"

#include <memory>

extern "C" {
// SureM
using TSuremUserLogin = int (*)(const char *id, const char *password, char session[30], char g1[5], char g2[5],
                                char g3[5], int *balance, int *other);
using TSuremUserCashCheck = int (*)(const char *id, const char *accountCode, int kind, int *balance, int *other);
using TSuremConnect = void (*)(int *handle);
using TSuremSmsSend = int (*)(int *handle, int a, int b, int sequence, const char *id, const char *session,
                              const char *accountCode, const char *company, const char *r1, const char *r2,
                              const char *r3, const char *empty, const char *c1, const char *c2, const char *c3,
                              const char *body, const char *date, const char *time, int *out1, int *out2);
using TSuremClose = void (*)(int *handle);
using TSuremMmsSend = int (*)(const char16_t *const args[12], int *out);
using TSuremMmsSendDongbo = int (*)(int *handle, int first, int last, const char16_t *const args[12], int *out);
using TSuremMmsClose = void (*)(int *handle, int *out);

// KT
struct TKtReplyC {
    int code;
    char text[2052];
    int sent;
    int failed;
};
struct TKtRecipientC {
    char name[51];
    char number[31];
};
struct TKtRequestC {
    int kind;
    char title[68];
    const char *text;          // kinds 1 to 3
    const char *const *paths;  // kinds 2, 4 and 5
    int pathCount;
    const char *voiceName;     // kind 3
    int answerKeys;            // kinds 3 and 4
    int recipientCount;
    const TKtRecipientC *recipients;
    char callback[31];
    char reservation[17];
};
using TKtLogin = int (*)(const char *id, const char *password, TKtReplyC *reply); // xroshot_1
using TKtClose = int (*)();                                                        // xroshot_2
using TKtSend = int (*)(const TKtRequestC *request, int a, int b);                 // xroshot_4
using TKtProgress = void (*)(const TKtReplyC *reply);
using TKtSetProgress = void (*)(TKtProgress progress);                             // xroshot_6
}

// The libraries of an installation, loaded once; either may be missing.
class TGatewayLibraries
{
public:
    explicit TGatewayLibraries(const TSmsInfo &info);
    ~TGatewayLibraries();

    TSmsLibraries libraries() const;
    bool hasSurem() const { return bool(m_surem); }
    bool hasKt() const { return bool(m_kt); }
    // What was not loaded and why, for the log (never a secret).
    const QString &problems() const { return m_problems; }

private:
    std::unique_ptr<ISuremLibrary> m_surem;
    std::unique_ptr<IKtLibrary> m_kt;
    QString m_problems;
};

// Whether the settings may offer a gateway: the web service always, SureM
// and KT only with their library.
bool GatewayOffered(const TGatewayLibraries &libraries, int gateway);
