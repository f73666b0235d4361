/*
 * Hands out two fixed lists of mail-page labels and addresses as spans over constant arrays, so a
 * caller copies nothing and the spans stay valid for the whole run.
 */
#include "unWebMailPages.h"

namespace
{

// The page to open after login is percent-encoded, so its own colon and slashes stay inside the
// url parameter.
constexpr char16_t kNaver[] = u"https://nid.naver.com/nidlogin.login?url=https%3A%2F%2Fmail.naver.com%2F";
constexpr char16_t kDaum[] = u"https://logins.daum.net/accounts/signinform.do?url=https%3A%2F%2Fmail.daum.net%2F";
constexpr char16_t kNate[] = u"https://mail.nate.com/";

// The number is part of each label, so moving a row means renumbering the labels.
const TWebMailPage kConfigPages[] = {
    { u"1)네이버", kNaver },
    { u"2)한메일", kDaum },
    { u"3)구글", u"https://accounts.google.com/ServiceLogin?service=mail&continue=https%3A%2F%2Fmail.google.com%2Fmail%2F" },
    { u"4)네이트", kNate },
};

// Services that were folded into others keep the page that now serves their mail.
const TWebMailPage kToolLinkPages[] = {
    { u"1)한메일", kDaum },
    { u"2)네이트", kNate },
    { u"3)엠파스", u"https://www.empas.com/" },
    { u"4)네이버", u"https://mail.naver.com/" },
    { u"5)야후", u"https://login.yahoo.com/?.src=ym" },
    { u"6)파란", u"https://www.paran.com/" },
    { u"7)천리안", u"https://www.chollian.net/" },
};

} // namespace

std::span<const TWebMailPage> ConfigWebMailPages()
{
    return kConfigPages;
}

std::span<const TWebMailPage> ToolLinkWebMailPages()
{
    return kToolLinkPages;
}
