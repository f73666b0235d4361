// The caller pop-ups and prompts as forms: what they show, their TDm slots,
// the close timer, and what their buttons hand to the open customer list.
#include "popup_support.h"
#include "unCallerDisplayUi.h"
#include "unCallerPanel.h"
#include "unCtiCallmini.h"
#include "unCtiViewManinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Opens the caller pop-ups, prompts and panel through TCallerDisplay and checks them as real
// widgets. A test sets the settings first, calls a Show method, fetches the form from its data
// module slot and then reads labels, clicks buttons or calls the timer handler by hand. A closed
// form is freed by a deferred deletion, so flushDeletes has to run before its slot reads null.
// What the buttons pass on is collected by a RecordingList or by callbacks.
TCallRecord ring(const QString &number, const QString &addroid = {})
{
    TCallRecord r;
    r.TELNO = number;
    r.CALLEE = QStringLiteral("02-555-0000");
    r.NAME = addroid.isEmpty() ? QStringLiteral("미확인") : QStringLiteral("홍길똠");
    r.OFFICE = QStringLiteral("햏상사");
    r.CONCERN1 = QStringLiteral("거래처");
    r.ADDROID = addroid;
    return r;
}

// The OID doubles as the ADDROID of the matching call record. PICTURE names a file that no test
// writes, so the photo stays empty.
TCallerInfo customer()
{
    TCallerInfo c;
    c.OID = QStringLiteral("240101:000000:000042");
    c.NAME = QStringLiteral("홍길똠");
    c.OFFICE = QStringLiteral("햏상사");
    c.DDNAME = QStringLiteral("김담당");
    c.CONCERN1 = QStringLiteral("거래처");
    c.CONCERN2 = QStringLiteral("VIP");
    c.PICTURE = QStringLiteral("missing");
    return c;
}

// The windows are closed and their deletions run in TearDown, while scope, whose data module holds
// the slots, is still alive. This also keeps one test's windows out of the next test's count of
// open small windows.
class PopupTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
        }
        flushDeletes();
    }
    DmScope scope;
    TCtiPopupSettings settings;
};

} // namespace

TEST_F(PopupTest, KnownCallerShowsTheCustomerAndClosesByTime)
{
    TCallerDisplay display(nullptr, scope.context());
    settings.view_time = 3;
    display.setSettings(settings);
    display.setPhotoFolder(scope.root().path());
    TCallRecord call = ring(QStringLiteral("010-1234-5678"), customer().OID);
    call.TrunkTitle = QStringLiteral("대표번호");
    // Two further customers are passed, which the form shows as "(외 2명)"; the caller is not
    // counted.
    display.ShowKnownCallerPopup(call, customer(), { QStringLiteral("a"), QStringLiteral("b") });

    // The form is found through its slot, and the cast also proves that the right class was put
    // there.
    auto *form = qobject_cast<TfrmCtiViewManinfo *>(scope.dm().ManinfoForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("발신자 정보 확인"));
    EXPECT_EQ(form->size(), QSize(428, 314));
    EXPECT_EQ(form->mmledTel->text(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(form->labName->text(), QStringLiteral("홍길똠"));
    EXPECT_EQ(form->labDdname->text(), QStringLiteral("김담당"));
    EXPECT_EQ(form->labDdnametitle->text(), QStringLiteral("담당자"));
    EXPECT_EQ(form->labCallee->text(), QStringLiteral("02-555-0000"));
    EXPECT_EQ(form->labOid->text(), customer().OID);
    EXPECT_EQ(form->labEtc_number->text(), QStringLiteral("(외 2명)"));
    EXPECT_TRUE(form->labEtc_number->isVisible());
    EXPECT_TRUE(form->labTrunknumtitle->isVisible());
    EXPECT_TRUE(form->imgPhoto->pixmap().isNull()) << "no photo and no program picture";
    // top_show is left at its default here, which keeps the form on top; the next test sets it to
    // 0 and expects the flag to be missing.
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->mmledTel->font().pointSize(), 22);
    EXPECT_TRUE(form->mmledTel->font().bold());
    ASSERT_TRUE(form->timTime().isActive());
    // 3 seconds of view_time become 3000 ms.
    EXPECT_EQ(form->timTime().interval(), 3000);

    // Called directly so the test need not wait 3 seconds. The form closes itself here, so its
    // pointer must not be used after the deletions have run.
    form->timTimeTimer(); // the timer's tick
    flushDeletes();
    EXPECT_TRUE(scope.dm().ManinfoForm.isNull());
}

TEST_F(PopupTest, ViewTimeZeroKeepsThePopupAndAnEmptyLineTitleHides)
{
    TCallerDisplay display(nullptr, scope.context());
    // Zero means the pop-up stays until something else closes it: the timer is not started at all.
    settings.view_time = 0;
    settings.top_show = 0;
    display.setSettings(settings);
    // The empty list hides the further-customer label, and ring() leaves TrunkTitle empty, which
    // hides the line title.
    display.ShowKnownCallerPopup(ring(QStringLiteral("010-1234-5678"), customer().OID), customer(), {});
    auto *known = qobject_cast<TfrmCtiViewManinfo *>(scope.dm().ManinfoForm);
    ASSERT_NE(known, nullptr);
    EXPECT_FALSE(known->timTime().isActive());
    EXPECT_FALSE(known->labEtc_number->isVisible());
    EXPECT_FALSE(known->labTrunknumtitle->isVisible());
    EXPECT_FALSE(known->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The unknown caller has a slot of its own, so the first pop-up stays open beside this one and
    // both are there for ClosePreviousPopups.
    display.ShowUnknownCallerPopup(ring(QStringLiteral("02-9999-8888")), TCallerInfo {});
    auto *unknown = qobject_cast<TfrmCtiViewNoManinfo *>(scope.dm().NoManinfoForm);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->size(), QSize(364, 187));
    EXPECT_FALSE(unknown->timTime().isActive());
    EXPECT_FALSE(unknown->labTrunknumtitle->isVisible());

    // The next call closes both.
    display.ClosePreviousPopups();
    flushDeletes();
    EXPECT_TRUE(scope.dm().ManinfoForm.isNull());
    EXPECT_TRUE(scope.dm().NoManinfoForm.isNull());
}

TEST_F(PopupTest, ButtonsHandTheCallToTheOpenListOrOnlyClose)
{
    TCallerDisplay display(nullptr, scope.context());
    display.setSettings(settings);
    TCallerInfo unknownCaller;
    unknownCaller.NAME = QStringLiteral("미확인");
    unknownCaller.TEL3 = QStringLiteral("02-9999-8888");

    for (const bool listOpen : { false, true }) {
        SCOPED_TRACE(listOpen ? "list open" : "no list");
        // Made before the pop-ups, so it is there when the buttons are clicked. In the first round
        // it is null, and the clicks must still close all three forms.
        std::unique_ptr<RecordingList> list = listOpen ? std::make_unique<RecordingList>() : nullptr;

        display.ShowKnownCallerPopup(ring(QStringLiteral("010-1234-5678"), customer().OID), customer(), {});
        qobject_cast<TfrmCtiViewManinfo *>(scope.dm().ManinfoForm)->bcmdView->click();
        display.ShowUnknownCallerPopup(ring(QStringLiteral("02-9999-8888")), unknownCaller);
        qobject_cast<TfrmCtiViewNoManinfo *>(scope.dm().NoManinfoForm)->bcmdNew->click();
        TfrmCtiNew *prompt = display.ShowNewNumberPrompt(QStringLiteral("031-777-8888"));
        EXPECT_EQ(scope.dm().CtiNewForm, prompt);
        prompt->bcmdNew->click();
        // One flush covers the three forms closed by the clicks above.
        flushDeletes();

        EXPECT_TRUE(scope.dm().ManinfoForm.isNull());
        EXPECT_TRUE(scope.dm().NoManinfoForm.isNull());
        EXPECT_TRUE(scope.dm().CtiNewForm.isNull());
        if (list) {
            // The entries stand in click order. A known caller passes on the OID, an unknown one
            // the prepared caller data, and the new-number prompt just the number.
            EXPECT_EQ(list->calls,
                (QStringList { QStringLiteral("show ") + customer().OID,
                    QStringLiteral("newinfo 02-9999-8888"), QStringLiteral("new 031-777-8888") }));
            EXPECT_EQ(list->lastCaller.TEL3, QStringLiteral("02-9999-8888"));
        }
    }
}

TEST_F(PopupTest, RingPromptOpensOnceAndCancelSendsTheBoxCommand)
{
    TCallerDisplay display(nullptr, scope.context());
    // Device 7 has a cancel command; it is the { false, ' ', 'F' } expected after the click.
    settings.device_offset = 7;
    settings.cti_connect_sound = 1;
    display.setSettings(settings);
    QStringList played;
    display.setPlaySound([&](const QString &file) { played << file; });
    QList<TRingCancelCommand> sent;
    auto send = [&](const TRingCancelCommand &c) { sent << c; };

    TfrmCtiHangup_ring *first = display.ShowRingForm(send);
    ASSERT_NE(first, nullptr);
    // The slot is still taken by the first prompt, so a second call opens nothing and returns
    // null. A caller has to allow for that.
    EXPECT_EQ(display.ShowRingForm(send), nullptr) << "no second prompt";
    EXPECT_TRUE(first->bcmdCancel->isDefault());
    ASSERT_TRUE(first->timSound().isActive());
    // The sound comes from the form's timer; one tick by hand plays the file once through the
    // callback set above.
    first->timSoundTimer();
    EXPECT_EQ(played, QStringList { settings.cti_connect_sound2_file });

    first->bcmdCancel->click();
    flushDeletes();
    EXPECT_EQ(sent, (QList<TRingCancelCommand> { TRingCancelCommand { false, ' ', 'F' } }));
    EXPECT_TRUE(scope.dm().RingForm.isNull());

    // "확인" only closes; the engine may close it too.
    ASSERT_NE(display.ShowRingForm(send), nullptr);
    display.CloseRingForm();
    flushDeletes();
    EXPECT_TRUE(scope.dm().RingForm.isNull());
    // Still the one command from the Cancel click: closing the prompt from outside sends nothing
    // to the box.
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(PopupTest, SmallCallWindowsStackUpward)
{
    TCallerDisplay display(nullptr, scope.context());
    display.setSettings(settings);
    const QRect work(0, 0, 1280, 984);
    // A fixed work area makes the positions independent of the screen the test runs on.
    display.setWorkArea(work);
    QList<int> tops;
    for (const char *number : { "010-1111-2222", "010-3333-4444", "02-555-6666" }) {
        display.ShowCallMini(ring(QString::fromLatin1(number)));
        tops << display.lastCallMini()->y();
    }
    // Window n stands n heights of 124 above the lower edge: 860, 736 and 612.
    EXPECT_EQ(tops, (QList<int> { 984 - 124, 984 - 248, 984 - 372 }));
    TfrmCtiCallmini *last = display.lastCallMini();
    EXPECT_EQ(last->labTel->text(), QStringLiteral("02-555-6666"));
    EXPECT_EQ(last->labChannel->text(), QStringLiteral("1"));
    EXPECT_EQ(last->size(), QSize(241, 124));
    EXPECT_TRUE(last->timTime().isActive());
    EXPECT_EQ(TfrmCtiCallmini::openCount(), 3);

    // The window frees itself at the end of its slide, so the loop watches a QPointer, which turns
    // null then, instead of the bare pointer.
    QPointer<TfrmCtiCallmini> guard(last);
    // From 612 down to 984 at 2 pixels a tick is 186 ticks plus the standstill, well below the
    // bound of 1000. The deletions are run after each tick so that the guard notices the end at
    // once.
    for (int i = 0; i < 1000 && guard; ++i) {
        guard->timTimeTimer();
        flushDeletes();
    }
    EXPECT_TRUE(guard.isNull()) << "slid out and freed";
    // The other two windows were not ticked and still count.
    EXPECT_EQ(TfrmCtiCallmini::openCount(), 2);
}

TEST_F(PopupTest, CallerPanelShowsTheCallAndItsButtonOpensTheCustomer)
{
    QWidget area;
    TfrmCallerPanel *panel = InstallCallerPanel(&area);
    ASSERT_NE(panel, nullptr);
    TCallerDisplay display(nullptr, scope.context());
    display.setPanel(panel);
    RecordingList list;

    display.ShowCallerPanel(QStringLiteral("수신"), ring(QStringLiteral("010-1234-5678"), customer().OID));
    EXPECT_EQ(panel->pnCti_inout->text(), QStringLiteral("수신"));
    EXPECT_EQ(panel->sbCti_view->text(), QStringLiteral("고객 정보 확인"));
    EXPECT_EQ(panel->cbTellist->currentText(), QStringLiteral("010-1234-5678"));
    // The same button serves both states: with an ADDROID it opens that customer, and after the
    // second call, which has none, it starts a new customer with the number.
    panel->sbCti_view->click();

    display.ClearCallerPanel();
    EXPECT_TRUE(panel->labTel->text().isEmpty());
    display.ShowCallerPanel(QStringLiteral("수신"), ring(QStringLiteral("02-9999-8888")));
    EXPECT_EQ(panel->pnCti_inout->text(), QStringLiteral("수신(미확인)"));
    EXPECT_EQ(panel->labCti_doc->text(), QStringLiteral("미등록 고객입니다."));
    panel->sbCti_view->click();
    EXPECT_EQ(list.calls,
        (QStringList { QStringLiteral("open ") + customer().OID, QStringLiteral("new 02-9999-8888") }));
    // Both numbers are listed although the panel was cleared between the calls, so clearing
    // empties the labels but keeps the list of numbers.
    EXPECT_EQ(panel->cbTellist->count(), 2);
}
