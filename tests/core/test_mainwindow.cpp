/*
 * Tests the work form dispatcher, the start and close sequences of the main window, and the small
 * start and exit dialogs. Fake forms are registered under numeric codes; the dispatcher creates or
 * reuses them, and the tests ask by class name which one is open. For the window,
 * RecordingServices notes its steps by name in one list, so an order of steps can be compared as a
 * whole, while TestMain supplies the answers a user would give. Deferred deletions are sent by
 * hand before a test checks whether a closed form is gone.
 */
#include "printers.h"
#include "unAddrmain.h"
#include "unStartExitDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Forms carry WA_DeleteOnClose, and Qt deletes such a widget through a posted event. With no event
// loop running, a closed form would stay alive and its QPointer set until this is called.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A work form that counts how often it was hidden and which page it shows.
class FakeForm : public QWidget {
public:
    using QWidget::QWidget;
    // Qt sends the hide event only to a widget that was visible, so a test that relies on this
    // count must show the parent first.
    int hides = 0;
    // Empty until the dispatcher sets a page, so a form that was never given one can be told from
    // one showing the first page.
    std::optional<TSmsPage> page;

protected:
    void hideEvent(QHideEvent *e) override
    {
        ++hides;
        QWidget::hideEvent(e);
    }
};

// Registers a fake form for every code of the table for one test.
class Registered {
public:
    // An empty list stands for every code in WorkFormTable. The codes are kept, so the destructor
    // removes exactly what was registered here. Declare this before the view or window that holds
    // the forms.
    explicit Registered(QList<int> codes = {})
    {
        if (codes.isEmpty()) {
            for (const TWorkFormInfo &info : WorkFormTable()) {
                codes << info.code;
            }
        }
        m_codes = codes;
        for (int code : codes) {
            // The cast in the page setter holds because the creator beside it makes nothing but
            // FakeForm objects.
            RegisterWorkForm(code, {[](QWidget *parent) { return new FakeForm(parent); },
                                    [](QWidget *form, TSmsPage page) { static_cast<FakeForm *>(form)->page = page; },
                                    {}});
        }
    }
    ~Registered()
    {
        for (int code : m_codes) {
            UnregisterWorkForm(code);
        }
        flushDeletes();
    }

private:
    QList<int> m_codes;
};

TEST(Dispatcher, EachCodeOpensItsFormAndClosesTheOthers)
{
    Registered all;
    QWidget view;
    TWorkFormDispatcher d(&view);
    // Without a gate that agrees, the bank book's code 20 would return no form and stop the loop.
    d.setPasswordGate([] { return true; });
    QPointer<QWidget> previous;
    for (const TWorkFormInfo &info : WorkFormTable()) {
        QPointer<QWidget> form = d.OpenWorkForm(info.code);
        ASSERT_TRUE(form) << info.code;
        // Every form here is a FakeForm in C++, so the name compared is the one the dispatcher
        // assigned from the table.
        EXPECT_EQ(TWorkFormDispatcher::FormClassName(form), info.className) << info.code;
        EXPECT_EQ(form->parentWidget(), &view);
        EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
        flushDeletes();
        // Some codes share one form, such as 6, 7 and 8. Then previous is the same object and is
        // rightly still open; in the other cases the flush above must have made it null.
        if (previous && previous != form) {
            ADD_FAILURE() << "code " << info.code << " left the previous work form open";
        }
        previous = form;
    }
}

TEST(Dispatcher, ReusesAnOpenFormAndHidesItFirstExceptTheSchedule)
{
    Registered all;
    QWidget view;
    // Makes the forms really visible, so that hiding them produces the events counted below.
    view.show();
    TWorkFormDispatcher d(&view);
    auto *list = static_cast<FakeForm *>(d.OpenWorkForm(0));
    const int hidesBefore = list->hides;
    EXPECT_EQ(d.OpenWorkForm(0), list);
    EXPECT_EQ(list->hides, hidesBefore + 1);

    auto *daily = static_cast<FakeForm *>(d.OpenWorkForm(4));
    // Deletes the list form closed by code 4. The plain pointer list is dangling from here on and
    // must not be used again.
    flushDeletes();
    const int dailyHides = daily->hides;
    EXPECT_EQ(d.OpenWorkForm(4), daily);
    EXPECT_EQ(daily->hides, dailyHides) << "the schedule is shown without being hidden";
    EXPECT_EQ(d.FindFormByClass("TfrmListdata"), nullptr);
}

TEST(Dispatcher, MessageCodesOnlySwitchThePageOfTheOpenForm)
{
    Registered all;
    QWidget view;
    TWorkFormDispatcher d(&view);
    // Codes 6, 7 and 8 share this one form and select its Sms, Voice and Fax page in turn. The
    // same pointer must come back each time.
    auto *sms = static_cast<FakeForm *>(d.OpenWorkForm(6));
    EXPECT_EQ(sms->page, TSmsPage::Sms);
    EXPECT_EQ(d.OpenWorkForm(7), sms);
    EXPECT_EQ(sms->page, TSmsPage::Voice);
    EXPECT_EQ(d.OpenWorkForm(8), sms);
    EXPECT_EQ(sms->page, TSmsPage::Fax);
}

TEST(Dispatcher, DisabledCodesDoNothing)
{
    Registered only({0});
    QWidget view;
    TWorkFormDispatcher d(&view);
    QPointer<QWidget> list = d.OpenWorkForm(0);
    int aboutToOpen = 0;
    // Connected after the list was opened, so that opening is not counted. The seven codes tried
    // below give the expected seven signals, though none of them opens a form.
    QObject::connect(&d, &TWorkFormDispatcher::aboutToOpen, [&] { ++aboutToOpen; });
    for (int code : {1, 2, 5, 10, 11, 13, 21}) {
        EXPECT_EQ(d.OpenWorkForm(code), nullptr) << code;
        EXPECT_FALSE(d.isAvailable(code)) << code;
    }
    flushDeletes();
    EXPECT_TRUE(list) << "a code that opens nothing closes nothing";
    EXPECT_EQ(aboutToOpen, 7) << "the result counter is reset all the same";
}

TEST(Dispatcher, BankBookAsksThePasswordOnlyWhenNew)
{
    Registered all;
    QWidget view;
    TWorkFormDispatcher d(&view);
    EXPECT_EQ(d.OpenWorkForm(20), nullptr) << "no gate wired: never opens";
    int asked = 0;
    bool answer = false;
    // The first attempt asks and is refused, the second asks and opens the book, and the third
    // reuses it without asking. That makes two questions in all.
    d.setPasswordGate([&] {
        ++asked;
        return answer;
    });
    EXPECT_EQ(d.OpenWorkForm(20), nullptr);
    answer = true;
    QWidget *book = d.OpenWorkForm(20);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(d.OpenWorkForm(20), book);
    EXPECT_EQ(asked, 2) << "a reused form needs no password";
}

TEST(Dispatcher, AFormThatRefusesToCloseStaysOpen)
{
    // An ignored close event makes close() fail, and WA_DeleteOnClose then deletes nothing.
    struct Stubborn : QWidget {
        using QWidget::QWidget;
        void closeEvent(QCloseEvent *e) override { e->ignore(); }
    };
    // Registered by hand because Registered can only make FakeForm objects; for the same reason
    // the test unregisters code 0 itself at the end.
    RegisterWorkForm(0, {[](QWidget *p) { return new Stubborn(p); }, {}, {}});
    Registered memo({14});
    QWidget view;
    TWorkFormDispatcher d(&view);
    QPointer<QWidget> list = d.OpenWorkForm(0);
    // The new form opens although the old one would not close, so two work forms can be open at
    // once.
    ASSERT_NE(d.OpenWorkForm(14), nullptr);
    flushDeletes();
    EXPECT_TRUE(list);
    EXPECT_EQ(d.FindFormByClass("TfrmListdata"), list.data());
    UnregisterWorkForm(0);
}

// ---- the main window -----------------------------------------------------------------

struct RecordingServices : TMainWindowServices {
    QStringList calls;
    TMainWindowSettings s;
    TMenuRightsInput rights;
    bool handOverUpdate = false;
    TBackupReminderInput backup;

    // The plain queries, this one, menuRights and backupReminder, leave no entry in calls. The
    // list therefore holds only steps that act, and a test need not care how often the settings
    // are read.
    TMainWindowSettings settings() override { return s; }
    TMenuRightsInput menuRights() override { return rights; }
    void loadSettings() override { calls << "loadSettings"; }
    void runTelReformatIfWaiting(QWidget *) override { calls << "telReformat"; }
    bool checkForUpdate(QWidget *) override
    {
        calls << "update";
        return handOverUpdate;
    }
    void storeUpgradeCheckDate(const QDate &) override { calls << "upgradeDate"; }
    void showReadmePage() override { calls << "readme"; }
    void closeSplash() override { calls << "splash"; }
    // Fills in the date the window passes, so a test can describe the reminder without knowing
    // today's date. The stored input itself is not changed.
    TBackupReminderInput backupReminder(const QDate &today) override
    {
        TBackupReminderInput in = backup;
        in.today = today;
        return in;
    }
    void storeBackupReminderDate(const QDate &) override { calls << "backupDate"; }
    bool backupToolStarts = true;
    bool startBackupTool(QWidget *) override
    {
        calls << "backupTool";
        return backupToolStarts;
    }
    void startTelephony(QWidget *) override { calls << "telephony"; }
    void showClearErrorRecord(QWidget *) override { calls << "clearError"; }
    void queuePendingPayloads() override { calls << "payloads"; }
    void showAutoSendResult(QWidget *) override { calls << "autoResult"; }
    void stopLocalRecording() override { calls << "stopRecording"; }
    void stopTelephony() override { calls << "stopTelephony"; }
    void disconnectDatabase() override { calls << "disconnect"; }
    void runAutoBackupOnClose(QWidget *) override { calls << "autoBackup"; }
};

// Replaces both questions with preset answers, No unless a test says otherwise, and keeps what was
// asked. QuitApplication is empty so that closing a window does not end the test process.
class TestMain : public TfrmAddrmain {
public:
    using TfrmAddrmain::TfrmAddrmain;
    int asked = 0;
    bool exitAnswer = false;
    bool backupAnswer = false;
    QString backupLabel;

protected:
    bool AskExitProgram() override
    {
        ++asked;
        return exitAnswer;
    }
    bool AskBackupNow(const QString &label) override
    {
        backupLabel = label;
        return backupAnswer;
    }
    void QuitApplication() override {}
};

TEST(MainWindow, FirstShowRunsItsStepsInOrderAndOpensTheList)
{
    Registered list({0});
    RecordingServices services;
    services.s.versionText = "Ver:2.31";
    // This program argument is what brings the clearError step into the expected list.
    services.s.firstArgument = "clear_error_record";
    TestMain w(&services);
    w.RunFirstShow();
    // The whole list is compared, so a step that is added, lost or moved fails the test. No backup
    // entries appear because the default reminder input asks for nothing.
    EXPECT_EQ(services.calls,
              (QStringList{"loadSettings", "telReformat", "update", "upgradeDate", "readme", "splash", "telephony",
                           "clearError", "payloads", "autoResult"}));
    EXPECT_NE(w.FindFormByClass("TfrmListdata"), nullptr);
    // The prefix up to the colon is dropped and a space stands before the number: "Ver:2.31"
    // becomes " 2.31".
    EXPECT_EQ(w.statusText("labVersion"), QStringLiteral(" 2.31"));
    w.RunFirstShow();
    EXPECT_EQ(services.calls.count("loadSettings"), 1) << "the first show runs once";
}

TEST(MainWindow, AHandOverInTheFirstShowStopsTheRest)
{
    Registered list({0});
    {
        RecordingServices services;
        services.handOverUpdate = true;
        // In this mode the telReformat step is left out, which is why update directly follows
        // loadSettings below.
        services.s.clientserverMode = 2;
        TestMain w(&services);
        w.RunFirstShow();
        EXPECT_EQ(services.calls, (QStringList{"loadSettings", "update"}));
        EXPECT_TRUE(w.terminating());
        EXPECT_EQ(w.FindFormByClass("TfrmListdata"), nullptr);
    }
    {
        RecordingServices services;
        // With this input the reminder is due and no earlier backup is known, as the label checked
        // below says.
        services.backup = {true, 0, "", 7, "", {}};
        TestMain w(&services);
        w.backupAnswer = true;
        w.RunFirstShow();
        EXPECT_EQ(w.backupLabel, QStringLiteral("최근 백업한 자료가 없습니다."));
        // The backup tool must be the last entry: once it has taken over, no later start step may
        // run.
        EXPECT_TRUE(services.calls.endsWith("backupTool"));
        EXPECT_TRUE(services.calls.contains("backupDate"));
        EXPECT_FALSE(services.calls.contains("telephony"));
        EXPECT_TRUE(w.terminating());
        // The hand-over closes without the question or the close steps.
        w.close();
        EXPECT_EQ(w.asked, 0);
        EXPECT_FALSE(services.calls.contains("disconnect"));
    }
    {
        RecordingServices services;
        services.backup = {true, 0, "", 7, "", {}};
        TestMain w(&services);
        w.backupAnswer = false;
        w.RunFirstShow();
        EXPECT_TRUE(services.calls.contains("backupDate")) << "a refusal counts as today's reminder";
        EXPECT_TRUE(services.calls.contains("telephony"));
        EXPECT_FALSE(w.terminating());
    }
    {
        RecordingServices services;
        services.backup = {true, 0, "", 7, "", {}};
        // The user agrees but the tool does not start. The start then has to go on, or the program
        // would end with nothing in its place.
        services.backupToolStarts = false;
        TestMain w(&services);
        w.backupAnswer = true;
        w.RunFirstShow();
        EXPECT_TRUE(services.calls.contains("backupTool"));
        EXPECT_TRUE(services.calls.contains("telephony")) << "a backup tool that cannot start ends nothing";
        EXPECT_FALSE(w.terminating());
    }
}

TEST(MainWindow, ClosePaths)
{
    {
        RecordingServices services;
        TestMain w(&services);
        w.show();
        w.exitAnswer = false;
        EXPECT_FALSE(w.close()) << "the title bar's close asks, and No keeps working";
        EXPECT_EQ(w.asked, 1);
        // A No must come before any close step, since the program keeps running and still needs
        // its telephony and database.
        EXPECT_TRUE(services.calls.isEmpty());
        w.exitAnswer = true;
        EXPECT_TRUE(w.close());
        // The order is part of the check: recording stops before telephony, and the database is
        // disconnected before the automatic backup runs.
        EXPECT_EQ(services.calls,
                  (QStringList{"stopRecording", "stopTelephony", "disconnect", "autoBackup"}));
    }
    {
        RecordingServices services;
        TestMain w(&services);
        w.show();
        EXPECT_TRUE(w.ExecuteRemoteCommand("QUIT"));
        EXPECT_EQ(w.asked, 0) << "QUIT closes without the question";
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(services.calls.contains("stopTelephony"));
        // An unknown command is reported with false.
        EXPECT_FALSE(w.ExecuteRemoteCommand("FORMAT C:"));
    }
    {
        RecordingServices services;
        TestMain w(&services);
        w.show();
        // Once the session is ending, close() asks nothing and leaves out the recording, telephony
        // and backup steps that an ordinary close runs.
        w.SessionEnding();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.asked, 0);
        EXPECT_EQ(services.calls, QStringList{"disconnect"}) << "session end: only the database is closed";
    }
    {
        RecordingServices services;
        TestMain w(&services);
        w.show();
        w.SetSkipExitQuestion(true);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.asked, 0);
    }
}

TEST(MainWindow, ActionsOfUnbuiltFormsStayDisabledAndRightsHide)
{
    Registered some({0, 13});
    RecordingServices services;
    // All 22 positions are granted except number 13, counted from zero.
    services.rights.share = QString(22, QLatin1Char('1'));
    services.rights.share[13] = QLatin1Char('0');
    TestMain w(&services);
    EXPECT_TRUE(w.action("tbData")->isEnabled());
    EXPECT_TRUE(w.action("miList")->isEnabled());
    EXPECT_FALSE(w.action("tbSpecialday")->isEnabled()) << "its form is not registered";
    EXPECT_FALSE(w.action("nnBackup")->isEnabled()) << "no command yet";
    EXPECT_TRUE(w.action("N1")->isEnabled());
    // Rights take effect in the first show, so the visibility checks have to come after it.
    w.RunFirstShow();
    EXPECT_FALSE(w.action("tbCash")->isVisible());
    EXPECT_FALSE(w.action("nnFdb2excel")->isVisible());
    // Giving an action its command normally makes it usable. Here it must not override the rights
    // applied before.
    w.SetCommand("nnUser", [] {});
    EXPECT_FALSE(w.action("nnUser")->isEnabled()) << "a non-administrator keeps user administration off";

    // The rights are now granted in full and applied again, yet the button stays hidden: within
    // one window, rights can take a button away but not bring it back.
    services.rights.share = QString(22, QLatin1Char('1'));
    w.ApplyToolbarRights();
    EXPECT_FALSE(w.action("tbCash")->isVisible()) << "a hidden button is never shown again";

    int opened = 0;
    w.SetCommand("nnBackup", [&] { ++opened; });
    services.rights = {};
    w.action("nnBackup")->trigger();
    EXPECT_EQ(opened, 0) << "disabled by rights at the first show";
}

TEST(MainWindow, ResultCounterOnTheStatusLine)
{
    Registered list({0, 2});
    // Made without services, so the window has to work with none given.
    TestMain w;
    QStandardItemModel model(12, 1);
    // With -1 as the count, the number shown comes from the model: 12 rows give "12 건".
    w.ShowRecordCount(&model, "고객 목록", -1);
    EXPECT_EQ(w.statusText("labTotalcount_title"), QStringLiteral("고객 목록"));
    EXPECT_EQ(w.statusText("labTotalcount"), QStringLiteral("12 건"));
    w.OpenWorkForm(2);
    EXPECT_EQ(w.statusText("labTotalcount"), QString()) << "opening a work form forgets the old result";
    // The counter must let go of the model as well as clear the text, because the model belongs to
    // the caller and may be destroyed before the window.
    EXPECT_EQ(w.recordCounter().model(), nullptr);
}

TEST(StartExitDialogs, ChoicesAndSystemInformation)
{
    TfrmExit_program exitDialog;
    exitDialog.reject();
    EXPECT_EQ(exitDialog.choice(), 0) << "closing the window keeps the program running";
    TfrmSelectBackup backup;
    backup.setBackupDate("2024-03-12");
    EXPECT_EQ(backup.backupDate(), QStringLiteral("2024-03-12"));
    EXPECT_EQ(backup.choice(), 0);

    // A fixed bus type makes Label5 the same on every machine; 7 must read "Usb". The provider is
    // static and outlives the dialog, so it is reset below.
    TfrmGet_system_info::SetBusTypeProvider([] { return 7; });
    TfrmGet_system_info info;
    EXPECT_TRUE(info.labelText("Label1").startsWith("System:  "));
    EXPECT_TRUE(info.labelText("Label2").startsWith("Version: "));
    EXPECT_EQ(info.labelText("Label5"), QStringLiteral("Usb"));
    TfrmGet_system_info::SetBusTypeProvider({});
    // Saves a picture of each dialog, named after its object name, only when this variable names a
    // folder. An ordinary run skips the block.
    if (!qEnvironmentVariableIsEmpty("VUDOVOR_SHOT_DIR")) {
        const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
        TfrmSelect_upgrade upgrade;
        // The list type is spelled out because the pointers have four different types, from which
        // no common one can be deduced.
        for (QWidget *w : std::initializer_list<QWidget *>{&exitDialog, &backup, &info, &upgrade}) {
            w->adjustSize();
            w->grab().save(dir + "/" + w->objectName() + ".png");
        }
    }
}

} // namespace
