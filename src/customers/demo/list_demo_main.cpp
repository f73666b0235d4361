// The customer list over a scratch database of 1,000 generated Korean
// customers (names with syllables only code page 949 has), some marked, a
// block chosen, income/expense and call rows for the first customer.
//   vudovor_list_demo [--tab calls|cash|memo]

#include "dbEnvironment.h"
#include "unListdata.h"
#include "unSchema.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace
{

const QStringList kFamily { "김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "똠", "햏", "한",
    "오", "서" };
// The empty entries in the office list below give some customers no office, about two in nine.
const QStringList kGiven { "민준", "서연", "똠방", "햏순", "지우", "하은", "도윤", "수아", "예준", "지호",
    "갂돌", "뢔진", "현우", "서윤", "유진", "다은" };
const QStringList kOffice { "똠상사", "한빛전자", "햏물산", "가나무역", "", "서울법무", "대한건설", "",
    "미래의원" };
const QStringList kConcern { "친구", "거래처", "동창", "가족", "고객" };

void fill(db::Database &db)
{
    // A fixed seed repeats the same number sequence on each run, so the list can be compared
    // between runs.
    QRandomGenerator rnd(949);
    // All 1,000 inserts share one transaction, and nothing is kept until the commit after the
    // loop.
    db::Transaction tx(db, db::TxMode::Write);
    for (int i = 0; i < 1000; ++i) {
        const QString name = kFamily.at(rnd.bounded(kFamily.size())) + kGiven.at(rnd.bounded(kGiven.size()));
        // The upper bound of bounded() is excluded, so both parts run from 1000 to 9998 and have
        // four digits without padding.
        const QString mobile
            = QStringLiteral("010-%1-%2").arg(rnd.bounded(1000, 9999)).arg(rnd.bounded(1000, 9999));
        // The three-digit middle part is preceded by a blank, as in "02- 512-3456", so the list
        // also meets numbers that contain one.
        const QString home
            = QStringLiteral("02- %1-%2").arg(rnd.bounded(200, 999)).arg(rnd.bounded(1000, 9999));
        const bool female = rnd.bounded(2) == 1;
        // The key ends in the row number padded to six digits, 42 as 000042, which keeps it unique
        // and in insertion order. Birthdays take months 1 to 11 and days 1 to 27, so each one is a
        // valid date. Rows 0, 7, 14 and so on to 994 carry the mark, 143 in all.
        tx.execute(
            QStringLiteral(
                "INSERT INTO ADDR (OID, NAME, OFFICE, HPHONE, TEL1, CONCERN1, SEX, BIRTHDAY, BIRTHCHK, "
                "SELEC, DDNAME, MEMO, ADD11, BRANCH, DUTY, EMAIL, WDATE) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("241201:090000:%1").arg(i, 6, 10, QLatin1Char('0')), name,
                kOffice.at(rnd.bounded(kOffice.size())), mobile, home,
                kConcern.at(rnd.bounded(kConcern.size())),
                female ? QStringLiteral("여") : QStringLiteral("남"),
                QStringLiteral("19%1-%2-%3")
                    .arg(rnd.bounded(50, 99))
                    .arg(rnd.bounded(1, 12), 2, 10, QLatin1Char('0'))
                    .arg(rnd.bounded(1, 28), 2, 10, QLatin1Char('0')),
                rnd.bounded(2) ? QStringLiteral("+") : QStringLiteral("-"),
                i % 7 == 0 ? QStringLiteral("☞") : QString(), QStringLiteral("관리자"),
                QStringLiteral("%1 고객 메모: 다음 주 방문 예정, 똠 견적 확인").arg(name),
                QStringLiteral("서울시 강남구 역삼동 %1").arg(i), QStringLiteral("영업부"),
                QStringLiteral("과장"), QStringLiteral("user%1@example.kr").arg(i),
                QStringLiteral("2024-12-01") });
    }
    tx.commit();
}

void addDetailRows(db::Database &db, const QString &oid, const QString &name)
{
    for (int i = 0; i < 4; ++i) {
        // Even rows are income and odd rows expense, with the other amount 0: 150,000 in, 30,000
        // out, 450,000 in, 30,000 out. The totals to expect are 600,000 in and 60,000 out.
        db.execute(QStringLiteral(
                       "INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASHITEM, INMONEY, OUTMONEY, DOC, "
                       "NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("241201:100000:%1").arg(i, 6, 10, QLatin1Char('0')), oid,
                QStringLiteral("2024-12-0%1").arg(i + 1),
                i % 2 ? QStringLiteral("지출") : QStringLiteral("수입"), QStringLiteral("상품 판매"),
                i % 2 ? 0 : 150000 * (i + 1), i % 2 ? 30000 : 0, QStringLiteral("똠 견적"), name });
        // The placeholder %1 occurs twice in the time and one arg() fills both: the first call
        // gets day 01 and 10:11:00, the fourth day 04 and 10:14:00. Only the third call has the
        // differing STATE.
        db.execute(
            QStringLiteral("INSERT INTO CTI (OID, ADDROID, CSTIME, SUBAL, GUBUN, STATE, TELNO, DOC, NAME) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("241201:110000:%1").arg(i, 6, 10, QLatin1Char('0')), oid,
                QStringLiteral("2024-12-0%1 10:1%1:00").arg(i + 1),
                i % 2 ? QStringLiteral("걸기") : QStringLiteral("수신"),
                i == 2 ? QStringLiteral("녹취") : QStringLiteral("상담"), QStringLiteral("통화"),
                QStringLiteral("010-1234-5678"), QStringLiteral("견적 문의 %1").arg(i + 1), name });
    }
}

} // namespace

int main(int argc, char **argv)
{
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QTextStream err(stderr);
    // Declared before the database and the window. Locals are destroyed in reverse order, so those
    // are gone before this destructor deletes the folder with the database file in it.
    QTemporaryDir dir;
    db::Database db;
    const TSchemaResult made = CreateDatabase(db, { .database = dir.filePath(QStringLiteral("addrdb.fdb")) });
    if (!made) {
        err << "no database: " << made.message << ' ' << made.detail << '\n';
        return 1;
    }
    fill(db);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vudovor - 주소록"));
    auto *counter = new QLabel(&window);
    window.statusBar()->addPermanentWidget(counter);
    TListFormEnv env;
    env.ctx.db = db;
    // No login takes place, so the user's name and rights are filled in by hand. The name equals
    // the DDNAME of the generated customers.
    env.ctx.user.name = QStringLiteral("관리자");
    env.ctx.user.writeOk = env.ctx.user.deleteOk = true;
    env.settings.programFolder = dir.path() + QLatin1Char('/');
    env.userInfo.ask_recordcount = 0;
    // The label is captured by pointer and belongs to the window. The model argument is ignored,
    // so the demo shows the number the form passes.
    env.showRecordCount = [counter](QAbstractItemModel *, const QString &title, int n) {
        counter->setText(QStringLiteral("%1  %2 건").arg(title).arg(n));
    };
    auto *form = new TfrmListdata(env, &window);
    window.setCentralWidget(form);
    window.resize(1280, 800);
    window.show();

    const QStringList args = app.arguments();
    // The words are looked for anywhere among the arguments, and "calls" wins over "cash".
    // Anything else, "memo" included, gives page 0.
    const int page = args.contains(QStringLiteral("calls")) ? 2
        : args.contains(QStringLiteral("cash"))             ? 1
                                                            : 0;
    // Runs once the event loop is going and the window has been shown. The form is the timer's
    // context object, so the call is dropped if the form is gone; the references to main's locals
    // hold because exec() returns before they end.
    QTimer::singleShot(300, form, [&, form, page] {
        TListRowSet &rows = form->list().rows();
        // Rows count from 0, so this is the second row of the list, the same one that is made
        // current below. Its detail rows are inserted before that, so they exist when the page is
        // filled.
        addDetailRows(db, rows.key(1), rows.text(1, QStringLiteral("NAME")));
        // A block of three rows, and the second row current.
        for (int r = 4; r <= 6; ++r) {
            // The block is chosen by key and not by row number.
            form->list().selection().select(rows.key(r));
        }
        rows.setCurrentRow(1);
        form->findChild<QTabWidget *>(QStringLiteral("pcSubmenu"))->setCurrentIndex(page);
        // setCurrentIndex sends no change signal when the page is already the current one, so the
        // handler is called directly.
        form->pcSubmenuChange();
        form->grid()->viewport()->update();
    });
    return app.exec();
}
