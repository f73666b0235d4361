/*
 * Prepares texts, phone numbers and recipient entries for sending and turns result codes into
 * Korean messages. Numbers pass through a chain: SplitPhoneNumber() calls GroupPhoneText(), which
 * reduces the text to digits and leaves the layout to GroupPhoneNumber(), and the groups are then
 * read back out of that layout. Recipient entries are meant to be cleaned first and split at the
 * colon afterwards. The code tables are separate because the same number means different things in
 * them.
 */
#include "unSmsRequest.h"

#include "unCodepage.h"

void CopySmsInfo(TSmsSendContext &context, const TSmsInfo &info) { context.info = info; }

// A Hangul syllable counts two bytes and an ASCII character one, so "가a" gives 3.
int SmsBytes(const QString &text) { return int(cp949::encode(text).size()); }

// length limits the characters looked at, not the digits returned: "010-1234" with length 5 gives
// "0101". A zero character ends the scan early.
QString SmsDigits(const QString &text, int length)
{
    const int n = length > 0 ? std::min<qsizetype>(length, 126) : text.size();
    QString out;
    for (int i = 0; i < n && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull()) {
            break;
        }
        if (c >= u'0' && c <= u'9') {
            out += c;
        }
    }
    return out;
}

QString GroupPhoneNumber(const QString &text, int form, const QString &defaultPrefix)
{
    QString digits;
    // A dot, comma or tilde ends the number, so of "010-1234-5678~9" only the part before the
    // tilde counts.
    for (const QChar c : text) {
        if (c == u'.' || c == u',' || c == u'~') {
            break;
        }
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    if (digits.size() < 7 || (form == 3 && digits.size() > 11) || (form == 4 && digits.size() > 12)) {
        return text;
    }
    const QString line = digits.right(4);
    QString rest = digits.left(digits.size() - 4);
    QString prefix, exchange;
    // The order matters: the known beginnings 01 and 02 fix the prefix length, and only then does
    // the number of digits decide.
    if (rest.startsWith(QLatin1String("01"))) {
        prefix = rest.left(3);
        exchange = rest.mid(3);
    } else if (rest.startsWith(QLatin1String("02"))) {
        prefix = QStringLiteral("02");
        exchange = rest.mid(2);
    } else if (rest.size() <= 4) {
        exchange = rest;
    } else if (rest.size() == 8) {
        prefix = rest.left(4);
        exchange = rest.mid(4);
    } else if (rest.size() == 6 || rest.size() == 7) {
        prefix = rest.left(3);
        exchange = rest.mid(3);
    } else {
        // In forms 3 and 4 only a rest of five digits gets here: 15881 becomes prefix 1 and
        // exchange 5881.
        exchange = rest.right(4);
        prefix = rest.left(rest.size() - 4);
    }
    if (prefix.isEmpty() && !defaultPrefix.isEmpty()) {
        prefix = defaultPrefix;
    }
    // A missing prefix and its bracket are replaced by blanks, so the columns still line up.
    const int w = form == 3 ? 3 : 4;
    return prefix.rightJustified(w, u' ') + (prefix.isEmpty() ? u' ' : u')') + exchange.rightJustified(4, u' ')
        + (exchange.isEmpty() ? u' ' : u'-') + line.rightJustified(4, u' ');
}

// Two blanks in a row from the tenth character on end the number, so digits in a note behind it
// stay out: "010-1234-5678  2" keeps eleven digits. Because only digits are passed on, a number
// too short or too long to group comes back as bare digits.
QString GroupPhoneText(const QString &text)
{
    QString digits;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'.' || c == u',' || digits.size() >= 15) {
            break;
        }
        if (i >= 9 && c == u' ' && i + 1 < text.size() && text.at(i + 1) == u' ') {
            break;
        }
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    return GroupPhoneNumber(digits, digits.startsWith(QLatin1String("01")) ? 3 : 4);
}

// A run of digits fills one slot, up to four, and the first separator after it moves on to the
// next. Blanks are skipped, so a number without a prefix starts in out[0]: "1234567" gives 123,
// 4567 and an empty third group.
void SplitPhoneNumber(const QString &text, QString out[3])
{
    out[0].clear();
    out[1].clear();
    out[2].clear();
    int slot = 0;
    bool inSlot = false;
    for (const QChar c : GroupPhoneText(text)) {
        if (c == u' ') {
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            if (slot < 3 && out[slot].size() < 4) {
                out[slot] += c;
            }
            inSlot = true;
        } else if (inSlot) {
            ++slot;
            inSlot = false;
        }
    }
}

QString SmsResultText(int code)
{
    struct Row {
        int code;
        const char16_t *text;
    };
    static const Row rows[] = {
        {1, u"SMS 단보전송성공"},
        {-1, u"SMS 단보전송 연결 실패"},
        {-2, u"잘못된 패킷 사이즈 전송"},
        {-3, u"잘못된 패킷 사이즈 수신"},
        {21, u"네트워크 오류 [서버 연결 실패]"},
        {22, u"네트워크 오류 [데이타 송신 실패]"},
        {23, u"네트워크 오류 [응답 수신 실패]"},
        {67, u"잔액 부족"},
        {68, u"고객사 코드 이상"},
        {69, u"예기치 않은 오류"},
        {73, u"미등록 회원 또는 기본료 미납"},
        {77, u"호출할 메시지의 내용이 없음"},
        {78, u"국번 또는 전화 번호 뒤 4자리 이상"},
        {80, u"이통사 번호 이상"},
        {82, u"700, 800 금지 업체"},
        {84, u"예약일자 이상"},
        {85, u"호출 URL 없음"},
        {88, u"비밀번호 오류"},
        {90, u"수신거부 등록번호"},
        {99, u"데이터 포맷 오류, 기타 오류"},
        {220, u"발신번호가 사전 등록되어 있지 않습니다."},
    };
    // Stays in place for a code the table does not list.
    QString meaning = QStringLiteral("기타오류");
    for (const Row &r : rows) {
        if (r.code == code) {
            meaning = QString::fromUtf16(r.text);
        }
    }
    return QStringLiteral("[ Code = %1 ], ").arg(code) + meaning;
}

// Success is 0 here but 1 in SmsResultText(), so a code has to go to the table of the sender it
// came from.
QString SuremResultText(int code)
{
    switch (code) {
    case -10: return QStringLiteral("사용자 정보가 일치 하지 않습니다.");
    case -9: return QStringLiteral("SMS/MMS 발송을 위한 잔액 부족");
    case -12: return QStringLiteral("SMS/MMS 서버 연결 실패");
    case kSmsTimeout: return QStringLiteral("응답 시간 초과");
    case kSmsNoLibrary: return QStringLiteral("문자 발송 모듈이 설치되어 있지 않습니다.");
    case 0: return QStringLiteral("전송 성공");
    default: return QStringLiteral("기타 오류");
    }
}

QString WebResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("성공");
    case -1: return QStringLiteral("사용자 정보 조회 실패 (아이디/비번확인)");
    case -2: return QStringLiteral("데이터 처리 실패");
    case -3: return QStringLiteral("데이터 복호화 실패");
    case -4: return QStringLiteral("필수 데이터 누락");
    case -5: return QStringLiteral("데이터 요청 시간 초과");
    case -6: return QStringLiteral("데이터 베이스 연결 실패");
    case -13:
        return QStringLiteral("발신번호가 서전 등록 되어 있지 않습니다.\n발신번호 등록: [환경->문자발송환경설정->발신번호 등록]");
    default: return QStringLiteral("기타오류");
    }
}

// Takes the code of a whole send, where -5 is an oversized picture and not the time-out it is in
// WebResultText(). Only -7 uses reply, to show the value and text of the last answer.
QString WebSendResultText(int code, const TPointInfo &reply)
{
    switch (code) {
    case 0: return QStringLiteral("성공");
    case -1: return QStringLiteral("사용자 정보 조회 실패 (아이디/비번확인)");
    case -2: return QStringLiteral("수신 전화번호가 없습니다.");
    case -3: return QStringLiteral("회신번호가 없습니다.");
    case -4: return QStringLiteral("전송 문자가 없습니다.");
    case -5:
        return QStringLiteral("이미지 크기가 너무 큽니다.\n제한: %1 Kbyte 이하로 축소 또는 크기를 줄여주세요.").arg(300);
    case -6: return QStringLiteral("URL 정보 오류");
    case -7: return QStringLiteral("응답코드: %1, %2").arg(reply.resultValue).arg(reply.resultText);
    case -8: return QStringLiteral("URL 호출 오류 ( 문자발송 )");
    case -9: return QStringLiteral("문자 발송을 위한 잔액 부족");
    case -10: return QStringLiteral("암호화 작업 오류");
    case -13:
        return QStringLiteral("발신번호가 서전 등록 되어 있지 않습니다.\n발신번호 등록: [환경->SMS 문자발송 환경설정->발신번호 등록]");
    case kSmsTimeout: return QStringLiteral("URL 호출 오류 ( 응답 시간 초과 )");
    default: return QStringLiteral("기타 오류");
    }
}

// Only the first colon separates: "홍 길동: 010-1234-5678" becomes "홍길동:01012345678", and later
// colons go with the other non-digits. Without a colon just the blanks are removed.
QString CleanRecipientEntry(const QString &entry)
{
    const int colon = entry.indexOf(u':');
    if (colon < 0) {
        QString name;
        for (const QChar c : entry) {
            if (c != u' ') {
                name += c;
            }
        }
        return name;
    }
    QString out;
    for (int i = 0; i < colon; ++i) {
        if (entry.at(i) != u' ') {
            out += entry.at(i);
        }
    }
    out += u':';
    for (int i = colon + 1; i < entry.size(); ++i) {
        if (entry.at(i) >= u'0' && entry.at(i) <= u'9') {
            out += entry.at(i);
        }
    }
    return out;
}

// Both parts are taken as they stand, so stray blanks and hyphens remain unless
// CleanRecipientEntry() ran first.
void SplitRecipientEntry(const QString &entry, QString &name, QString &number)
{
    const int colon = entry.indexOf(u':');
    if (colon < 0) {
        name.clear();
        number.clear();
        return;
    }
    name = entry.left(colon);
    number = entry.mid(colon + 1);
}
