// Pictures of the telephone panels and the dial pad for looking at them;
// runs only when VUDOVOR_SHOT_DIR names a folder to write them to.
#include "../telephony/telephony_support.h"
#include "popup_support.h"
#include "unAddrmain.h"
#include "unCtiHangup.h"
#include "unCtiPhonebook.h"
#include "unTelephonyLink.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

// Fills the main window, the dial pad and the phonebook with sample data and saves a PNG of each
// for a person to look at; it makes no checks of its own. The data module gets the suite's
// database and cti.ini is written before the link starts, and the connection is detached again at
// the end. Each window is shown and its events are processed before it is grabbed.
class LinkLook : public TelephonyDbTest
{
protected:
    void TearDown() override { scope.dm().fdbAddr = db::Database(); }
    DmScope scope;
};

TEST_F(LinkLook, PanelsAndDialPad)
{
    const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "VUDOVOR_SHOT_DIR not set";
    }
    scope.dm().fdbAddr = db();
    addCustomer(QStringLiteral("240101:000000:000011"), QStringLiteral("홍똠햏"), QStringLiteral("010-1234-5678"),
        QStringLiteral("02-555-1234"), QStringLiteral("똠햏상사"));
    scope.root().write(QStringLiteral("system/cti.ini"),
        "[CTI_INFO]\r\nautorun=1\r\ndevice_offset=1\r\ncti_phone_view=1\r\nis_info_save=1\r\n");
    TfrmAddrmain window;
    window.resize(1280, 760);
    TTelephonyLink link(scope.dm(), &window, window.callerPanelArea(), [] { return false; });
    link.StartTelephony();
    link.ShowCtiMessage(QStringLiteral("연결"), QStringLiteral("1번째 장치와 연결을 시도합니다."), Qt::white);
    link.outgoing().ProcessOutgoingCall(QStringLiteral("01012345678"));
    window.show();
    QCoreApplication::processEvents();
    window.grab().save(QDir(dir).filePath(QStringLiteral("telephony_panel.png")));

    // Shows the dialog and grabs it without running it, then returns 0, the value of
    // QDialog::Rejected. The picture takes its file name from the dialog's object name.
    link.setDialogRunner([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        d.grab().save(QDir(dir).filePath(d.objectName() + QStringLiteral(".png")));
        return 0;
    });
    link.DialCustomer(QString(), QStringLiteral("240101:000000:000011"));
    TPhonebookEnv env;
    env.deviceOffset = 1;
    env.defaultPath = scope.root().file(QStringLiteral("Database/phonebook.trv"));
    // A flat list in display order whose first number is the depth: the two people at 1 follow
    // "영업부" at 0, and "총무부" at 0 starts the next branch.
    TPhonebook book { { 0, QStringLiteral("영업부"), {} }, { 1, QStringLiteral("김햏 과장  [201]"), {} },
        { 1, QStringLiteral("이똠 대리  [202]"), {} }, { 0, QStringLiteral("총무부"), {} } };
    book[1].record.name = QStringLiteral("김햏 과장");
    book[1].record.extension = QStringLiteral("201");
    book[1].record.direct = QStringLiteral("02-555-1201");
    book[1].record.mobile = QStringLiteral("010-2222-1201");
    book[1].record.remark = QStringLiteral("오전 근무\r\n금요일 외근");
    book[0].record.kind = book[3].record.kind = 1;
    // Has to come before the form is made, because the form is given the path in env and not the
    // book itself.
    SavePhonebook(env.defaultPath, book);
    TfrmCtiPhonebook pb(env, &window);
    // Index 1 is "김햏 과장", the entry whose record was filled in above, so the picture shows a
    // complete one.
    pb.select(1);
    pb.show();
    QCoreApplication::processEvents();
    pb.grab().save(QDir(dir).filePath(QStringLiteral("frmCtiPhonebook.png")));
}
