/*
 * Maps command codes to the forms they open and keeps the result counter's title, text and cursor
 * state. A lookup searches a table built once and shared by later lookups; the list of form
 * classes is separate and is maintained by hand, so a new work form must be entered in both. The
 * counter only remembers its model through a guarded pointer, so a result destroyed in the
 * meantime turns a recount into no action.
 */
#include "unWorkForms.h"

#include <QMetaMethod>
#include <QMetaObject>

QList<TWorkFormInfo> WorkFormTable()
{
    using namespace workform;
    auto form = [](int code, const char *cls, const char16_t *caption) {
        TWorkFormInfo info;
        info.code = code;
        info.className = QString::fromLatin1(cls);
        info.caption = QString::fromUtf16(caption);
        return info;
    };
    QList<TWorkFormInfo> table{
        form(kList, "TfrmListdata", u"고객관리 주소록"),
        form(kSpecialday, "TfrmSpecialday", u"기념일"),
        form(kDoubledata, "TfrmListDoubledata", u"중복 자료 검색 / 관리"),
        form(kDaily, "TfrmDaily", u"일정관리"),
        form(kSms, "TfrmSmsMain", u"SMS"),
        form(kSmsVoice, "TfrmSmsMain", u"음성 설문조사"),
        form(kFax, "TfrmSmsMain", u"인터넷 FAX"),
        form(kListReport, "TfrmListReport", u"통계 자료 (고객 등록 현황)"),
        form(kCtiLog, "TfrmCtiLog", u"통화/상담 내역"),
        form(kCash, "TfrmCash", u"입/출금"),
        form(kMemolist, "TfrmListmemo", u"간편메모"),
        form(kCtiReport, "TfrmListCtiReport", u"통계 자료 (통화/상담)"),
        form(kDailyDoc, "TfrmDailyDoc", u"업무일지"),
        form(kCtiReportAgent, "TfrmListCtiReport_agent_hms", u"그룹/상담원별 : 월/일/시간 별"),
        form(kCtiReportState, "TfrmListCtiReport_state_hms", u"상담유형별 : 월/일/시간 별"),
        form(kCtiReportTime, "TfrmListCtiReport_time_hms", u"상담원별 통화 건수 및 통화 시간"),
        form(kBankcard, "TfrmBankcard", u"카드/은행 관리"),
    };
    // The remaining fields are derived from the code. Codes 6, 7 and 8 share one class and differ
    // only by page, so the class name alone does not tell which of them was asked for.
    for (TWorkFormInfo &info : table) {
        if (info.code == kSms) {
            info.page = TSmsPage::Sms;
        } else if (info.code == kSmsVoice) {
            info.page = TSmsPage::Voice;
        } else if (info.code == kFax) {
            info.page = TSmsPage::Fax;
        }
        info.hideBeforeShow = info.code != kDaily;
        info.needsPassword = info.code == kBankcard;
    }
    return table;
}

std::optional<TWorkFormInfo> WorkFormInfo(int code)
{
    static const QList<TWorkFormInfo> table = WorkFormTable();
    for (const TWorkFormInfo &info : table) {
        if (info.code == code) {
            return info;
        }
    }
    return std::nullopt;
}

const QStringList &WorkFormClasses()
{
    // Not the same set as the table's classes: TfrmSheetimport appears here without a code, and
    // TfrmSmsMain appears once although three codes lead to it.
    static const QStringList classes{
        "TfrmListdata",      "TfrmSpecialday",  "TfrmBankcard",    "TfrmListDoubledata",
        "TfrmDaily",         "TfrmSmsMain",     "TfrmListReport",  "TfrmSheetimport",
        "TfrmCtiLog",        "TfrmCash",        "TfrmListmemo",    "TfrmListCtiReport",
        "TfrmDailyDoc",      "TfrmListCtiReport_agent_hms",        "TfrmListCtiReport_state_hms",
        "TfrmListCtiReport_time_hms",
    };
    return classes;
}

// ---- result counter ----------------------------------------------------------

QString TRecordCounter::CountText(qint64 count)
{
    return QStringLiteral("%1 건").arg(count);
}

void TRecordCounter::show(QAbstractItemModel *model, const QString &title, int count)
{
    m_model = model;
    m_title = title;
    if (model) {
        m_handCursor = true;
        // A count of 0 is a real result and is shown as such; only a negative one asks the model.
        m_countText = CountText(count < 0 ? model->rowCount() : count);
    } else {
        m_handCursor = false;
        m_countText.clear();
    }
}

void TRecordCounter::clear()
{
    m_model.clear();
    m_title.clear();
    m_countText.clear();
    m_handCursor = false;
}

void TRecordCounter::recount()
{
    if (!m_model) {
        return;
    }
    // The registered model stays, but the hand cursor goes and the caller's title gives way to the
    // general one, whatever way the count is then obtained.
    m_handCursor = false;
    m_title = QStringLiteral("검색결과");
    // Stays -1 when the model has no such method, when its return type is another one, or when the
    // call fails; the model's own row count then steps in below.
    qint64 count = -1;
    const QMetaObject *meta = m_model->metaObject();
    // Looked up by name at run time, so a model needs no common base class, but the method must be
    // invokable and take no arguments.
    const int index = meta->indexOfMethod("serverRowCount()");
    if (index >= 0) {
        const QMetaMethod method = meta->method(index);
        // The return argument must have exactly the method's type or the call fails, so qint64 and
        // int are handled apart. The direct connection is needed because a queued call cannot
        // return a value.
        if (method.returnType() == QMetaType::LongLong) {
            method.invoke(m_model.data(), Qt::DirectConnection, Q_RETURN_ARG(qint64, count));
        } else if (method.returnType() == QMetaType::Int) {
            int n = -1;
            method.invoke(m_model.data(), Qt::DirectConnection, Q_RETURN_ARG(int, n));
            count = n;
        }
    }
    if (count < 0) {
        count = m_model->rowCount();
    }
    m_countText = CountText(count);
}
