// The incoming path with the real caller windows: which window a call opens
// from the open forms of the data module, and a simulated serial box ringing
// through to the customer list.
#include "../telephony/telephony_support.h"
#include "popup_support.h"
#include "unCallerDisplayUi.h"
#include "unCidBoxSim.h"
#include "unCtiCallmini.h"
#include "unCtiViewManinfo.h"
#include "unEditdataOpen.h"
#include "unListdata.h"
#include "unSerialBox.h"
#include "scratchroot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace
{

const QString kOid = QStringLiteral("240101:000000:000042");

// Puts the real caller display on a data module in a scratch folder. The tests steer it by
// changing which forms that module holds as open and by the tray flag, then look at the module to
// see which window appeared.
class CallerWindowsTest : public TelephonyDbTest
{
protected:
    void SetUp() override
    {
        TelephonyDbTest::SetUp();
        addCustomer(
            kOid, QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"), {}, QStringLiteral("햏상사"));
        settings.view_time = 0;
        display.setSettings(settings);
        // A fixed area keeps the placing of the windows independent of the screen the tests run
        // on.
        display.setWorkArea(QRect(0, 0, 1280, 984));
    }
    // Closing a window only schedules its deletion, so the flush is needed to carry it out. It
    // runs here, while the data module and display still exist; the fixture's members are
    // destroyed later.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
        }
        flushDeletes();
    }
    DmScope scope;
    TCtiPopupSettings settings;
    // Must stay below scope, as members are initialised in order of declaration and this one takes
    // its context from it.
    TCallerDisplay display { nullptr, scope.context() };
    bool tray = false;
    // The lambda reads the flag at each question, so a test can change tray after the object was
    // built.
    TDmWindowState windows { [this] { return tray; } };
};

} // namespace

TEST_F(CallerWindowsTest, TheWindowFollowsTheOpenFormsOfTheDataModule)
{
    // The state of the program when the call comes, and what should follow: the window opened and
    // the call made to the customer list.
    struct Case {
        bool tray, list, editor, newCaller;
        int maninfo;
        const char *number;
        const char *window; // "known", "unknown", "mini", "none"
        const char *listCall;
    };
    // An open list gives the full window, known or unknown, even from the tray. The tray without a
    // list gives the mini window, and neither gives none. An open editor or new-caller form holds
    // the window back. With maninfo 1 a known caller's record is opened in the list instead of a
    // window.
    const Case cases[] = {
        { false, true, false, false, 0, "01012345678", "known", "" },
        { false, true, false, false, 1, "01012345678", "none", "open 240101:000000:000042" },
        { false, true, false, false, 0, "0299998888", "unknown", "" },
        { true, false, false, false, 0, "01012345678", "mini", "" },
        { true, true, false, false, 0, "0299998888", "unknown", "" },
        { false, true, true, false, 0, "01012345678", "none", "" },
        { false, true, false, true, 0, "01012345678", "none", "" },
        { false, false, false, false, 0, "01012345678", "none", "" },
    };
    QWidget editor;
    QObject prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.window + " maninfo " + std::to_string(c.maninfo));
        // Creating the list registers it as the open one, and its end at the foot of the loop
        // removes it, so rows without a list really have none.
        std::unique_ptr<RecordingList> list = c.list ? std::make_unique<RecordingList>() : nullptr;
        tray = c.tray;
        // A bare widget will do here, since the test needs no more than a form being present.
        scope.dm().EditForm = c.editor ? &editor : nullptr;
        scope.dm().CtiNewForm = c.newCaller ? &prompt : nullptr;
        ctx.cti.maninfo_mode = c.maninfo;
        // The mini window is recognised by counting, so the number open beforehand is needed for
        // comparison.
        const int minis = TfrmCtiCallmini::openCount();

        TCallerIdEngine engine(ctx, state, windows, display);
        engine.OnIncomingCallerId(SerialRing(c.number));

        const QString window = scope.dm().ManinfoForm ? QStringLiteral("known")
            : scope.dm().NoManinfoForm                ? QStringLiteral("unknown")
            : TfrmCtiCallmini::openCount() > minis    ? QStringLiteral("mini")
                                                      : QStringLiteral("none");
        EXPECT_EQ(window, QString::fromLatin1(c.window));
        EXPECT_EQ(list ? list->calls.join(',') : QString(), QString::fromLatin1(c.listCall));
        // Without closing and deleting the windows here, the data module would still hold this
        // row's form and the next row would be judged by it.
        display.ClosePreviousPopups();
        flushDeletes();
    }
    // Both point to locals of this test, while the data module lives on until the fixture is
    // destroyed.
    scope.dm().EditForm = nullptr;
    scope.dm().CtiNewForm = nullptr;
}

TEST_F(CallerWindowsTest, ASimulatedBoxRingsThroughToTheCustomerList)
{
    TCidBoxSim sim;
    ASSERT_TRUE(sim.isOpen());
    ctx.cti.device_offset = 3;
    ctx.cti.com_port = sim.slavePath();
    RecordingList list;
    TCallerIdEngine engine(ctx, state, windows, display);
    QuietBoxUi ui;
    QSerialPort in, out;
    TSerialCidBox box(engine, in, out, ui);
    ASSERT_TRUE(box.OpenSerialDevice()) << in.errorString().toStdString();
    ASSERT_TRUE(waitFor([&] { return sim.configured(); }));

    // A stored customer's number: the known-caller pop-up, then its record.
    sim.ring(QStringLiteral("01012345678"));
    // The ring travels through the pseudo-terminal, so the window appears only while events are
    // being handled.
    ASSERT_TRUE(waitFor([&] { return !scope.dm().ManinfoForm.isNull(); }));
    auto *known = qobject_cast<TfrmCtiViewManinfo *>(scope.dm().ManinfoForm);
    // The cast gives null for a form of another class; stopping here keeps the lines below from
    // using it.
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->labName->text(), QStringLiteral("홍길똠"));
    EXPECT_EQ(known->labOffice->text(), QStringLiteral("햏상사"));
    EXPECT_EQ(known->mmledTel->text(), QStringLiteral("010-1234-5678"));
    known->bcmdView->click();
    // The form goes away by deferred deletion, and the module's pointer turns null only once that
    // has run.
    flushDeletes();
    EXPECT_TRUE(scope.dm().ManinfoForm.isNull());
    EXPECT_EQ(list.calls, QStringList { QStringLiteral("show ") + kOid });
    EXPECT_EQ(list.lastCaller.NAME, QStringLiteral("홍길똠"));
    sim.offHook();
    sim.hangUp();
    // The first call has to be over before the box rings again, so that the second starts from an
    // idle state.
    ASSERT_TRUE(waitFor([&] { return state.CurrentCall.OID.isEmpty(); }));

    // An unknown number: the new-caller pop-up, then a new record with the number.
    list.calls.clear();
    sim.ring(QStringLiteral("0299998888"));
    ASSERT_TRUE(waitFor([&] { return !scope.dm().NoManinfoForm.isNull(); }));
    auto *unknown = qobject_cast<TfrmCtiViewNoManinfo *>(scope.dm().NoManinfoForm);
    ASSERT_NE(unknown, nullptr);
    // The box sent bare digits; the hyphens were added on the way to the window.
    EXPECT_EQ(unknown->mmledTel->text(), QStringLiteral("02-9999-8888"));
    unknown->bcmdNew->click();
    flushDeletes();
    EXPECT_TRUE(scope.dm().NoManinfoForm.isNull());
    EXPECT_EQ(list.calls, QStringList { QStringLiteral("newinfo 02-9999-8888") });
    // Not a mobile number: the lookup put it into TEL3.
    EXPECT_EQ(list.lastCaller.TEL3, QStringLiteral("02-9999-8888"));
    EXPECT_TRUE(list.lastCaller.HPHONE.isEmpty());
}

// The known caller's button through the real customer list to the real
// record form, opened on that customer.
TEST_F(CallerWindowsTest, TheKnownCallersButtonOpensHisRecordForm)
{
    ScratchRoot root;
    // Declared before the editor but filled after it: the form needs the editor in its
    // environment, while the editor asks for the form's rows. The lambda below therefore looks at
    // this pointer at each call and copes with its being empty.
    std::unique_ptr<TfrmListdata> listForm;
    QString shownName, shownPhone;
    TCustomerEditorService editor(
        [&] {
            TEditdataEnv e;
            e.ctx = TDbContext { db(), ctx.user, true };
            return e;
        },
        [&]() -> db::RowSet * { return listForm ? &listForm->list().rows() : nullptr; });
    // Takes the place of running the record form. It notes the name and phone from the rows the
    // form was opened on, so the test needs no one to close it.
    editor.run = [&](TfrmEditdata &form) {
        shownName = form.session().rows().fieldText(QStringLiteral("NAME")).trimmed();
        shownPhone = form.session().rows().fieldText(QStringLiteral("HPHONE")).trimmed();
    };
    // An error message would otherwise pass unseen; here it fails the test.
    editor.showError = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };

    TListFormEnv env;
    env.ctx = { db(), ctx.user, true };
    env.settings.programFolder = root.path() + QLatin1Char('/');
    env.editor = &editor;
    listForm = std::make_unique<TfrmListdata>(env);
    listForm->inform = [](const QString &) {};
    listForm->show();
    QApplication::processEvents();
    // The real list form has to enter itself in the data module. Without that the call would open
    // no window, as the table in the first test shows.
    ASSERT_FALSE(scope.dm().ListForm.isNull());

    TCallerIdEngine engine(ctx, state, windows, display);
    engine.OnIncomingCallerId(SerialRing("01012345678"));
    auto *known = qobject_cast<TfrmCtiViewManinfo *>(scope.dm().ManinfoForm);
    ASSERT_NE(known, nullptr);
    known->bcmdView->click();
    // The list opens the form once its listing has run.
    EXPECT_TRUE(waitFor([&] { return !shownName.isEmpty(); }, 3000));
    // Read from the record form's own rows, so they prove that it was opened on the caller's
    // record and not just on any.
    EXPECT_EQ(shownName, QStringLiteral("홍길똠"));
    EXPECT_EQ(shownPhone, QStringLiteral("010-1234-5678"));
    // Locals are destroyed in reverse order, which would take the editor before the form that was
    // given a pointer to it. Dropping the form here keeps the editor alive for as long as the form
    // is.
    listForm.reset();
}
