#pragma once
// The work forms of the main window's view panel: which form a command code
// opens, which forms count as work forms (one open at a time), and the result
// counter of the status line that the open work form reports to.

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// Pages of the message form that codes 6 to 8 choose.
enum class TSmsPage { Sms, Voice, Fax, Config };

struct TWorkFormInfo {
    int code = 0;
    QString className;              // the form class, also how an open form is found
    QString caption;                // caption of the button or menu item that asks
    std::optional<TSmsPage> page;   // the message form's page (codes 6 to 8)
    bool hideBeforeShow = true;     // the schedule (code 4) is shown without being hidden
    bool needsPassword = false;     // the bank and card book when show_tongjang_pwd is 1
};

namespace workform {
inline constexpr int kList = 0;
inline constexpr int kSpecialday = 2;
inline constexpr int kDoubledata = 3;
inline constexpr int kDaily = 4;
inline constexpr int kSms = 6;
inline constexpr int kSmsVoice = 7;
inline constexpr int kFax = 8;
inline constexpr int kListReport = 9;
inline constexpr int kCtiLog = 12;
inline constexpr int kCash = 13;
inline constexpr int kMemolist = 14;
inline constexpr int kCtiReport = 15;
inline constexpr int kDailyDoc = 16;
inline constexpr int kCtiReportAgent = 17;
inline constexpr int kCtiReportState = 18;
inline constexpr int kCtiReportTime = 19;
inline constexpr int kBankcard = 20;
} // namespace workform

// The code table; nullopt for codes that open nothing (1, 5, 10, 11, above 20).
std::optional<TWorkFormInfo> WorkFormInfo(int code);
QList<TWorkFormInfo> WorkFormTable();

// Classes closed when another work form opens, in the order they are closed.
const QStringList &WorkFormClasses();

// The result counter of the status line ("검색결과" / "%d 건"). The open work
// form registers the model of its result; a click on the title asks the model
// for the count the database server gives (an invokable `serverRowCount()`
// when the model has one, else its row count).
class TRecordCounter {
public:
    // count < 0: the model's own row count.
    void show(QAbstractItemModel *model, const QString &title, int count);
    void clear();
    // The title click: the server's count of the registered result.
    void recount();

    const QString &title() const { return m_title; }
    const QString &countText() const { return m_countText; }
    bool handCursor() const { return m_handCursor; }
    QAbstractItemModel *model() const { return m_model.data(); }

    static QString CountText(qint64 count);

private:
    QPointer<QAbstractItemModel> m_model;
    QString m_title;
    QString m_countText;
    bool m_handCursor = false;
};
