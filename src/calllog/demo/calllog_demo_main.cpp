// A work form of the call log over a scratch database of generated Korean
// calls of the last week (names with syllables only code page 949 has).
//   vudovor_calllog_demo [--form log|item|agent|state|time] [--seconds N] [--tab N] [--marks N] [--print]
// The embedded engine keeps SIGTERM to itself: --seconds ends the demo.

#include "dbEnvironment.h"
#include "unCallLogEnv.h"
#include "unSchema.h"
#include "unWorkFormHost.h"
#include "unWorkForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QTabBar>
#include <QMainWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The lists below are drawn from at random, so a repeated entry comes up more often: "수신" stands
// twice among four in kSubal and is picked about half the time.
const QStringList kNames { "김똠방", "이햏순", "박민준", "최서연", "정갂돌", "강뢔진", "조하은", "윤도윤", "미확인" };
const QStringList kOffices { "똠상사", "한빛전자", "햏물산", "", "대한건설", "미래의원" };
const QStringList kStaff { "김상담", "이상담", "박햏원" };
// Runs parallel to kStaff: entry i is the team of staff member i, so both lists must keep the same
// length.
const QStringList kTeams { "영업팀", "영업팀", "기술팀" };
// The empty last entry here and in kDocs gives some calls no value. It must stay last, because
// fill leaves the last entry out of the ITEMS rows.
const QStringList kStates { "문의", "주문", "A/S", "불만", "" };
const QStringList kDocs { "배송 문의", "견적 요청", "제품 수리", "환불 요청", "" };
const QStringList kSubal { "수신", "수신", "걸기", "일반" };
const QStringList kConcerns { "거래처", "거래처", "VIP 고객", "신규 문의", "협력사" };

// Writes the lists, the staff and 400 calls in one write transaction. The seed is fixed, so the
// draws repeat from run to run and only the dates move with `today`.
void fill(db::Database &db, const QDate &today)
{
    QRandomGenerator rnd(949);
    db::Transaction tx(db, db::TxMode::Write);
    for (const auto &[kind, items] : { std::pair { 13, kStates }, std::pair { 18, kDocs } }) {
        // Stops before the empty last entry: the five states give four rows, "it13-0" to "it13-3",
        // with SORTNO 2 to 5.
        for (int i = 0; i < items.size() - 1; ++i) {
            tx.execute(QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, SORTNO, DOC) VALUES (?, ?, ?, ?)"),
                { QStringLiteral("it%1-%2").arg(kind).arg(i), kind, i + 2, items[i] });
        }
    }
    for (int i = 0; i < kStaff.size(); ++i) {
        tx.execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK, ISAS) VALUES (?, ?, ?, ?, ?)"),
            { QStringLiteral("u%1").arg(i), QStringLiteral("user%1").arg(i), kStaff[i], kTeams[i],
                i == 2 ? QStringLiteral("T") : QStringLiteral("F") });
    }
    for (int i = 0; i < 400; ++i) {
        // The upper bound of bounded() is excluded: 0 to 6 days back, and hours from 8 to 18.
        const QDateTime start(today.addDays(-rnd.bounded(7)), QTime(rnd.bounded(8, 19), rnd.bounded(60), rnd.bounded(60)));
        const QString subal = kSubal[rnd.bounded(kSubal.size())];
        // About one call in five is missed, but none of the kind "일반". A missed call is never
        // recorded as well, so the two flags give three exclusive values for GUBUN below.
        const bool missed = subal != QStringLiteral("일반") && rnd.bounded(5) == 0;
        const bool recorded = !missed && rnd.bounded(4) == 0;
        const int staff = rnd.bounded(kStaff.size());
        // Two calls may fall on the same second; the call's index, padded to six digits, keeps the
        // key unique. Call 37 ends in ":000037".
        const QString oid = start.toString(QStringLiteral("yyMMdd:hhmmss")) + QStringLiteral(":%1").arg(i, 6, 10, QLatin1Char('0'));
        // The 21 values are bound by position, so a new column needs its place in the column list,
        // a question mark and a value at the same position. A missed call ends the second it
        // starts. Every ninth call gets an appointment three days later and sums that agree: 50000
        // is 20000 plus 30000.
        tx.execute(QStringLiteral("INSERT INTO CTI (OID, CSTIME, CETIME, SUBAL, GUBUN, NAME, OFFICE, TELNO, DDNAME, SOSOCK, "
                                  "STATE, DOC, MEMO1, RECFILE, ASPDATETIME, ASMONEY, ASINMONEY, ASMISOOMONEY, CALLEE, TRUNKNUM, CONCERN1) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { oid, start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                start.addSecs(missed ? 0 : rnd.bounded(20, 900)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), subal,
                missed ? QStringLiteral("부재") : recorded ? QStringLiteral("녹취") : QStringLiteral("통화"),
                kNames[rnd.bounded(kNames.size())], kOffices[rnd.bounded(kOffices.size())],
                QStringLiteral("010-%1-%2").arg(rnd.bounded(1000, 9999)).arg(rnd.bounded(1000, 9999)), kStaff[staff],
                kTeams[staff], kStates[rnd.bounded(kStates.size())], kDocs[rnd.bounded(kDocs.size())],
                QStringLiteral("고객 요청: 똠 제품 상담, 다음 주 재연락"), recorded ? QStringLiteral("%1.wav").arg(i) : QString(),
                i % 9 == 0 ? start.addDays(3).toString(QStringLiteral("yyyy-MM-dd 10:00:00")) : QString(),
                i % 9 == 0 ? 50000 : 0, i % 9 == 0 ? 20000 : 0, i % 9 == 0 ? 30000 : 0,
                QStringLiteral("10%1").arg(staff + 1), QStringLiteral("02-555-010%1").arg(rnd.bounded(3)), kConcerns[rnd.bounded(kConcerns.size())] });
    }
    tx.commit();
}

} // namespace

// Builds the scratch database, opens one work form on it and then applies the options to the
// widgets of that form. An option's value is the argument after it; an option at the very end
// without a value is ignored.
int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--form"));
    const QString form = at >= 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("log");
    const QHash<QString, int> codes { { QStringLiteral("log"), workform::kCtiLog }, { QStringLiteral("item"), workform::kCtiReport },
        { QStringLiteral("agent"), workform::kCtiReportAgent }, { QStringLiteral("state"), workform::kCtiReportState },
        { QStringLiteral("time"), workform::kCtiReportTime } };

    // Declared before the database, so the folder is removed only after that object has been
    // destroyed.
    QTemporaryDir dir;
    qputenv("VUDOVOR_HOME", dir.path().toLocal8Bit());
    db::Database database;
    db::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("addrdb.fdb"));
    const TSchemaResult made = CreateDatabase(database, params);
    if (!made.ok) {
        QTextStream(stderr) << made.message << ' ' << made.detail << '\n';
        return 1;
    }
    const QDate today = QDate::currentDate();
    fill(database, today);

    TCallLogEnv env;
    env.ctx.db = database;
    env.ctx.user = TOwnerScope { QStringLiteral("admin"), QStringLiteral("o1"), QStringLiteral("관리자"), QStringLiteral("영업팀"),
        amAll, true, true };
    env.settings.programFolder = dir.path() + QLatin1Char('/');
    env.isAdmin = true;
    env.canChangeManager = true;
    // Captures env by value, so the forms get the state as it is here; a later change to env would
    // not reach them. It has to come before OpenWorkForm below.
    RegisterCallLogForms([env] { return env; });

    QMainWindow window;
    auto *view = new QWidget;
    view->setLayout(new QVBoxLayout);
    view->layout()->setContentsMargins(0, 0, 0, 0);
    window.setCentralWidget(view);
    TWorkFormDispatcher dispatcher(view);
    window.resize(1280, 800);
    window.show();
    // An unknown name after --form opens the call log, since that is the default of the lookup.
    if (!dispatcher.OpenWorkForm(codes.value(form, workform::kCtiLog))) {
        QTextStream(stderr) << "no such form\n";
        return 1;
    }
    // The statistics' tab and marks, for pictures of each chart.
    if (const int t = args.indexOf(QStringLiteral("--tab")); t >= 0 && t + 1 < args.size()) {
        // Finds only widgets that exist already, hence after the form is opened. Every tab bar in
        // the window is switched, and one without a tab of that index stays as it is.
        for (QTabBar *bar : window.findChildren<QTabBar *>()) {
            bar->setCurrentIndex(args[t + 1].toInt());
        }
    }
    if (const int m = args.indexOf(QStringLiteral("--marks")); m >= 0 && m + 1 < args.size()) {
        for (QButtonGroup *group : window.findChildren<QButtonGroup *>()) {
            // The number is the button's id in its group; a group without that id gives null and
            // is skipped. click() fires the same signals as a user's click.
            if (QAbstractButton *b = group->button(args[m + 1].toInt())) {
                b->click();
            }
        }
    }
    if (const int s = args.indexOf(QStringLiteral("--seconds")); s >= 0 && s + 1 < args.size()) {
        // Counts from here and takes effect once exec() runs: 5 becomes 5000 ms. Text that is not
        // a number reads as 0 and ends the demo at once.
        QTimer::singleShot(args[s + 1].toInt() * 1000, &app, &QApplication::quit);
    }
    // The form's print button pressed, for a picture of its preview.
    if (args.contains(QStringLiteral("--print"))) {
        // Pressed after 1.5 seconds, when the event loop is running, so --seconds 1 would end the
        // demo first. The return leaves it at the first button with this caption.
        QTimer::singleShot(1500, &window, [&window] {
            for (QPushButton *b : window.findChildren<QPushButton *>()) {
                if (b->text() == QStringLiteral("프린트")) {
                    b->click();
                    return;
                }
            }
        });
    }
    return app.exec();
}
