// The record form's tabs in the form: their commands by the user's rights,
// a member added through the family tab's buttons, a pending row kept when
// the tab is left, and the address search writing into the customer row.
#include "customersupport.h"
#include "unCustomerActions.h"
#include "unCodepage.h"
#include "unDataToExcel.h"
#include "unEditdataOpen.h"
#include "unGetzip.h"
#include "unGridLook.h"
#include "unIniFile.h"
#include "unListmemo.h"
#include "unMemoview.h"
#include "unMessageService.h"
#include "unPrintService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Drives the customer record form, the memo list, the memo viewer and the postcode dialog as a
// user would, and checks both the widgets and what ends up in the database. Most tests go through
// the fixture's run, which opens the seeded customer with chosen rights and hands the live form to
// a lambda; checks after run see what remains once that opening has ended. Dialogs, messages,
// printing and lookups are replaced by lambdas or small recording services. Those services and
// tools are registered globally and point at locals of a test, so each test that sets one takes it
// back before it ends.
const QString kOid = QStringLiteral("240101:101010:000001");

// Each test gets its own database for the target given as parameter. SetUp cannot skip the test
// body by returning early, so the tests begin with SKIP_WITHOUT_DB before they touch m_db's data.
class EditdataTabsDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("edittabs"));
        if (!m_db->ok()) {
            return;
        }
        // ADD11 is left out and ADD12 carries a bracketed part on purpose: the address search test
        // replaces the brackets, and the staff message test checks how an empty first part is
        // joined.
        m_db->addCustomer(kOid, QStringLiteral("박똠"), { { "OFFICE", "햏상사" }, { "ADD12", "3층 (옛동)" } });
        // The family, memo, cash and picture tabs get one row each. Calls are not seeded, so tests
        // that need them insert their own and can count on exact row numbers.
        m_db->db().execute(QStringLiteral("INSERT INTO FAMILY (OID, ADDROID, NAME) VALUES ('f1', ?, '박일')"), { kOid });
        m_db->db().execute(
            QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, WDATE) VALUES ('m1', ?, '메모', '2024-01-01')"),
            { kOid });
        m_db->db().execute(
            QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY) VALUES ('c1', ?, '2024-01-01')"), { kOid });
        m_db->db().execute(
            QStringLiteral("INSERT INTO PIC (OID, ADDROID, TITLE, PICNAME) VALUES ('p1', ?, '링크', 'https://x.kr')"),
            { kOid });
    }
    // Opens the seeded customer with the given rights and runs body on the form while it is open.
    // A failed ASSERT inside body leaves only that lambda, so the code after run still executes
    // and can undo global registrations.
    void run(bool write, bool remove, const std::function<void(TfrmEditdata &)> &body,
        const std::function<void(TEditdataEnv &)> &more = {})
    {
        TOwnerScope user;
        user.userId = QStringLiteral("kim");
        user.name = QStringLiteral("김햏");
        user.writeOk = write;
        user.deleteOk = remove;
        TCustomerEditorService service(
            [&] {
                TEditdataEnv env;
                env.ctx = TDbContext { m_db->db(), user, true };
                env.carry = &m_carry;
                // Called after the defaults are set, so a test can override any of them as well as
                // add folders or the administrator flag.
                if (more) {
                    more(env);
                }
                return env;
            },
            [] { return nullptr; });
        service.run = [&](TfrmEditdata &form) {
            // Messages are collected and questions answered with yes, so no dialog waits for a
            // user. The list is a member and keeps growing over several runs of one test; a test
            // that needs exact contents clears it first.
            form.showMessage = [this](const QString &text) { m_messages << text; };
            form.confirm = [](const QString &) { return true; };
            body(form);
        };
        ASSERT_EQ(service.OpenCustomer(kOid, {}, -1), 1);
    }
    // A misspelt or missing button would read as disabled and satisfy the cases that expect false,
    // so the lookup itself is also an expectation.
    bool enabled(TfrmEditdata &form, const char *name)
    {
        auto *b = form.findChild<QAbstractButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b && b->isEnabled();
    }

    std::unique_ptr<TCustomerDb> m_db;
    TNewCustomerCarry m_carry;
    QStringList m_messages;
};

TEST_P(EditdataTabsDb, TabCommandsFollowTheRights)
{
    SKIP_WITHOUT_DB(*m_db);
    struct Case {
        const char *label;
        bool write, remove;
    };
    // The middle case separates the two rights: with write but no delete the add buttons must be
    // on and the delete buttons off, which a form testing a single flag would get wrong.
    const Case cases[] = { { "read only", false, false }, { "no delete", true, false }, { "all", true, true } };
    const struct {
        TEditPage page;
        const char *add, *del;
    } tabs[] = {
        { TEditPage::Family, "sbFappend", "sbFdelete" },
        { TEditPage::Memo, "sbMappend", "sbMdelete" },
        { TEditPage::Cash, "bcmdIncome", "bcmdDeletecash" },
        { TEditPage::Cti, "bcmdCtiappend", "bcmdCtidelete" },
        { TEditPage::Pic, "bcmdDocappend", "bcmdPicdelete" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        run(c.write, c.remove, [&](TfrmEditdata &form) {
            for (const auto &t : tabs) {
                form.showPage(t.page);
                // The add button is tied to the write right and the delete button to the delete
                // right, independently of each other.
                EXPECT_EQ(enabled(form, t.add), c.write) << t.add;
                EXPECT_EQ(enabled(form, t.del), c.remove) << t.del;
            }
            form.showPage(TEditPage::Data);
            // The customer page's pickers and photo buttons change the row: write right only.
            for (const char *name : { "sbImg", "sbPicdel", "sbConcerns" }) {
                EXPECT_EQ(enabled(form, name), c.write) << name;
            }
            // Enlarging the photo changes nothing in the row, so it stays available even to the
            // read-only user.
            EXPECT_TRUE(enabled(form, "sbPhotozoom"));
            // Without the write right the address search changes nothing.
            bool asked = false;
            // Takes the place of the postcode dialog and returns a fixed choice. The flag tells
            // whether the form got as far as asking, which is how the read-only case is checked.
            form.lookup = [&](TZipChoice &choice) {
                asked = true;
                choice.zipcode = QStringLiteral("03154");
                choice.address = QStringLiteral("서울 종로구 세종대로 175 ");
                choice.remainder = QStringLiteral("(세종로)");
                return true;
            };
            EXPECT_EQ(form.findChild<QToolButton *>(QStringLiteral("sbAddrhome"))->isEnabled(), c.write);
            // Called directly as well as checked through the button, because the method has to
            // refuse by itself when the write right is missing.
            form.LookupAddress(false, QString());
            EXPECT_EQ(asked, c.write);
            if (c.write) {
                EXPECT_EQ(form.session().rows().fieldText(QStringLiteral("ZIP1")).trimmed(), QStringLiteral("03154"));
                // The bracketed part is exchanged and the detail before it kept: "3층 (옛동)" with
                // the remainder "(세종로)" becomes "3층 (세종로)".
                EXPECT_EQ(form.session().rows().fieldText(QStringLiteral("ADD12")).trimmed(), QStringLiteral("3층 (세종로)"));
                // Drops the pending change, so nothing is stored when the form closes and the next
                // case starts from the seeded address again.
                form.CancelAll();
            }
        });
    }
}

TEST_P(EditdataTabsDb, AMemberAddedByTheTabsButtonsIsStoredAndKeptWhenTheTabIsLeft)
{
    SKIP_WITHOUT_DB(*m_db);
    run(true, true, [&](TfrmEditdata &form) {
        form.showPage(TEditPage::Family);
        form.findChild<QPushButton *>(QStringLiteral("sbFappend"))->click();
        auto *name = form.findChild<QLineEdit *>(QStringLiteral("dbeFname"));
        name->setText(QStringLiteral("박둘"));
        // QLineEdit::setText does not emit textEdited, which Qt reserves for typing, so the signal
        // is sent by hand to make the change count as the user's.
        Q_EMIT name->textEdited(name->text());
        // While the new member is pending it can be saved, but no second one can be started.
        EXPECT_TRUE(enabled(form, "sbFsave"));
        EXPECT_FALSE(enabled(form, "sbFappend"));
        // Leaving the tab stores the pending member instead of dropping it.
        form.showPage(TEditPage::Memo);
        EXPECT_EQ(form.currentPage(), TEditPage::Memo);
        // The memo tab holds the one seeded note, so the switch has really loaded the new page and
        // not just changed the tab.
        EXPECT_EQ(form.memoTab().rows().rowCount(), 1);
    });
    // Looked up by name, since the new row's key is made by the form. A count of 1 also rules out
    // that the member was stored twice, on leaving the tab and again on closing.
    EXPECT_EQ(m_db->db()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM FAMILY WHERE ADDROID = ? AND NAME = ?"),
                      { kOid, QStringLiteral("박둘") })
                  .toInt(),
        1);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(EditdataTabsDb, TheMemoListOpensTheNotesCustomerAndLinksNewNotes)
{
    SKIP_WITHOUT_DB(*m_db);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both notes get today's date, so WTIME alone decides their order: with sortDesc the 10:00
    // note m2 comes before the 09:00 note m1.
    m_db->db().execute(QStringLiteral("UPDATE ADDRMEMO SET WDATE = ?, WTIME = '09:00:00'"), { today });
    m_db->db().execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, WDATE, WTIME) VALUES ('m2', '', "
                                      "'고객 없는 메모', ?, '10:00:00')"),
        { today });
    TListmemoEnv env;
    TOwnerScope user;
    user.userId = QStringLiteral("kim");
    user.name = QStringLiteral("김햏");
    user.team = QStringLiteral("영업");
    user.writeOk = true;
    user.deleteOk = true;
    env.ctx = TDbContext { m_db->db(), user, true };
    env.sortDesc = true;
    QStringList opened;
    // Records the customer and note asked for as "customer/note" and reports success, without
    // opening a record form.
    env.openCustomerAtMemo = [&](const QString &oid, const QString &memo) {
        opened << oid + QLatin1Char('/') + memo;
        return 1;
    };
    TfrmListmemo form(env);
    form.showMessage = [this](const QString &text) { m_messages << text; };
    // Answers the customer search with the seeded customer, so the link button can be clicked
    // without a dialog.
    form.pickCustomer = [](QString &oid, QString &name) {
        oid = kOid;
        name = QStringLiteral("박똠");
        return true;
    };
    ASSERT_EQ(form.list().rows().rowCount(), 2);
    // Newest first: the note without a customer.
    form.rdgMemoDblClick();
    // The first row has an empty ADDROID. The double click must end in this message, and the check
    // of opened below, with its single entry, shows that no customer was opened for it.
    EXPECT_EQ(m_messages, QStringList { QStringLiteral("연결된 고객정보가 없습니다.") });
    form.list().rows().setCurrentRow(1);
    form.rdgMemoDblClick();
    EXPECT_EQ(opened, QStringList { kOid + QStringLiteral("/m1") });
    EXPECT_TRUE(form.findChild<QLabel *>(QStringLiteral("labCustomer"))->text().contains(QStringLiteral("박똠")));

    form.findChild<QPushButton *>(QStringLiteral("sbAppend"))->click();
    auto *link = form.findChild<QToolButton *>(QStringLiteral("sbSeername2db"));
    // The link button belongs to a note being added: it appears after the append button and is
    // gone again once the note is saved.
    EXPECT_FALSE(link->isHidden());
    link->click();
    form.list().rows().setField(QStringLiteral("TITLE"), QStringLiteral("연결 메모"));
    form.findChild<QPushButton *>(QStringLiteral("sbSave"))->click();
    EXPECT_TRUE(link->isHidden());
    // The customer picked through the link button must reach the stored note's ADDROID; the test
    // itself sets only the title.
    EXPECT_EQ(m_db->db()
                  .selectValue(QStringLiteral("SELECT ADDROID FROM ADDRMEMO WHERE TITLE = ?"), { QStringLiteral("연결 메모") })
                  .toString()
                  .trimmed(),
        kOid);
    // The picture has one fixed name, so it is written for the embedded target only, and only when
    // a folder is set.
    if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty() && GetParam() == FbTarget::Embedded) {
        form.resize(1000, 700);
        form.show();
        form.grab().save(QDir(dir).filePath(QStringLiteral("listmemo.png")));
    }
}

TEST_P(EditdataTabsDb, TheMemoViewerLeavesTheRecordFormsChangePendingAndStoresTheListsOwn)
{
    SKIP_WITHOUT_DB(*m_db);
    // The two owners differ in what closing does. For the record form the edit stays pending in
    // the shared row set, to be saved or cancelled with the rest; for the list the viewer stores
    // the text itself.
    for (const bool editorOwned : { true, false }) {
        SCOPED_TRACE(editorOwned ? "record form" : "list");
        db::RowSet rows;
        rows.setTable(QStringLiteral("ADDR"));
        rows.setQuery(m_db->db(), QStringLiteral("SELECT * FROM ADDR WHERE OID = ?"), { kOid });
        TfrmMemoview viewer(rows, QStringLiteral("MEMO"), editorOwned, true);
        viewer.editor()->setPlainText(editorOwned ? QStringLiteral("기록 1") : QStringLiteral("기록 2"));
        // Changing the text must already put the row into editing, or closing would have nothing
        // to store or leave pending.
        EXPECT_TRUE(rows.isEditing());
        viewer.bcmdCloseClick();
        EXPECT_EQ(rows.isEditing(), editorOwned);
        // Throws away the text the record form case left pending. In the list case the row is
        // already stored, so the final query finds "기록 2" and never "기록 1".
        rows.cancel();
    }
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT MEMO FROM ADDR")).toString(), QStringLiteral("기록 2"));
}

namespace
{
// Keeps what the form hands over instead of sending it. Only messages to staff and to a single
// number are recorded; list and bulk messages are ignored.
struct CapturingMessages : IMessageService {
    QList<TAsStaffMessage> asked;
    QStringList to; // "name/number" of each single message
    void MessageFromList(QWidget *, TCustomerList &, bool) override { }
    void MessageTo(QWidget *, const QString &name, const QString &number, bool fax) override
    {
        // A fax gets a suffix, so a message sent as fax by mistake does not compare equal to the
        // expected "name/number".
        to << name + QLatin1Char('/') + number + (fax ? QStringLiteral("/fax") : QString());
    }
    void MessageToAll(QWidget *, const QList<QPair<QString, QString>> &, bool) override { }
    void MessageToAsStaff(QWidget *, const TAsStaffMessage &m) override { asked << m; }
};
} // namespace

TEST_P(EditdataTabsDb, TheAsStaffButtonHandsTheCustomerTheCallAndTheStaffMobileOn)
{
    SKIP_WITHOUT_DB(*m_db);
    // The staff member is tied to the call by name: the call's ASDDNAME equals this NAME, and the
    // mobile number expected below comes from this row.
    m_db->db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, HPHONE, ISAS) "
                                      "VALUES ('u1', 'lee', '이기사', '010-7777-8888', 'T')"));
    m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, TELNO, CSTIME, DOC, MEMO1, ASDDNAME) "
                                      "VALUES ('k1', ?, '01011112222', '2024-01-01 10:00:00', '보일러', ' 물샘 ', '이기사')"),
        { kOid });
    CapturingMessages messages;
    // The form finds the service through this global pointer to a local object, so it is set back
    // to null right after the run, before the object goes out of scope.
    SetMessageService(&messages);
    run(true, true, [&](TfrmEditdata &form) {
        form.showPage(TEditPage::Cti);
        auto *button = form.findChild<QPushButton *>(QStringLiteral("sbSms_asddname"));
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
    });
    SetMessageService(nullptr);
    ASSERT_EQ(messages.asked.size(), 1);
    const TAsStaffMessage &m = messages.asked[0];
    EXPECT_EQ(m.name, QStringLiteral("박똠"));
    EXPECT_EQ(m.office, QStringLiteral("햏상사"));
    EXPECT_EQ(m.addrHome, QStringLiteral("3층 (옛동)")) << "an empty first part adds no blank";
    EXPECT_EQ(m.asDoc, QStringLiteral("보일러"));
    // The call was stored with blanks around this text; the test accepts them either way and
    // compares the trimmed value.
    EXPECT_EQ(m.memo1.trimmed(), QStringLiteral("물샘"));
    EXPECT_EQ(m.staffName, QStringLiteral("이기사"));
    EXPECT_EQ(m.staffPhone, QStringLiteral("010-7777-8888"));
}

TEST_P(EditdataTabsDb, ANewPhotoReplacesTheOldOnlyWhenTheRowIsSaved)
{
    SKIP_WITHOUT_DB(*m_db);
    QTemporaryDir dir;
    // Only the path is made here; the folder itself does not exist until the first photo is taken
    // over.
    const QString folder = dir.filePath(QStringLiteral("photo"));
    QImage picture(300, 200, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    const QString pick = dir.filePath(QStringLiteral("pick.jpg"));
    ASSERT_TRUE(picture.save(pick, "JPEG"));
    run(true, true, [&](TfrmEditdata &form) {
        db::RowSet &rows = form.session().rows();
        // Works on the same folder as the form, so the test can turn the name in the row into the
        // files behind it.
        TCustomerPhoto photo(form.session().context(), folder);
        form.sbImgClick(pick);
        // The row's PICTURE field holds the photo's name as soon as it is picked, before anything
        // is saved. The file must already be found under that name.
        const QString first = rows.fieldText(QStringLiteral("PICTURE")).trimmed();
        ASSERT_FALSE(photo.PhotoFile(first).isEmpty()) << m_messages.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(form.SaveAll());
        // Saving also files the photo as one PIC row titled "사진", next to the seeded link, which
        // has another title and is not counted.
        EXPECT_EQ(m_db->db()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM PIC WHERE ADDROID = ? AND TITLE = '사진'"),
                          { kOid })
                      .toInt(),
            1);

        // A second photo, then cancelled: the row keeps the first and its small copy.
        form.sbImgClick(pick);
        // The same source file is picked again and still gets a new name. Reusing the name would
        // overwrite the first photo, and cancelling could not bring it back.
        EXPECT_NE(rows.fieldText(QStringLiteral("PICTURE")).trimmed(), first);
        form.CancelAll();
        EXPECT_EQ(rows.fieldText(QStringLiteral("PICTURE")).trimmed(), first);
        EXPECT_TRUE(QFile::exists(photo.SmallCopyFile(first)));

        // Cleared and saved: only now the small copy goes; the photo file stays.
        form.sbPicdelClick();
        // Clearing is only a pending change at this point. If the small copy went now, a cancel
        // would leave the row naming a file that is gone.
        EXPECT_TRUE(QFile::exists(photo.SmallCopyFile(first)));
        ASSERT_TRUE(form.SaveAll());
        EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT PICTURE FROM ADDR WHERE OID = ?"), { kOid })
                      .toString()
                      .trimmed(),
            QString());
        EXPECT_FALSE(QFile::exists(photo.SmallCopyFile(first)));
        EXPECT_FALSE(photo.PhotoFile(first).isEmpty());

        // A file that is no picture: told, and the row is not touched.
        m_messages.clear();
        form.sbImgClick(dir.filePath(QStringLiteral("missing.jpg")));
        EXPECT_FALSE(m_messages.isEmpty());
        EXPECT_FALSE(rows.isEditing());
    }, [&](TEditdataEnv &env) { env.photoFolder = folder; });
}

TEST_P(EditdataTabsDb, ARecordingIsSavedUnderAnotherNameOnlyFromTheRecordingFolder)
{
    SKIP_WITHOUT_DB(*m_db);
    QTemporaryDir dir;
    const QString recordings = dir.filePath(QStringLiteral("rec"));
    ASSERT_TRUE(QDir().mkpath(recordings));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(recordings + QStringLiteral("/call1.wav"), "RIFF-call1");
    // This file exists and can be read, so the second call is refused because of where it lies and
    // not because nothing is there.
    write(dir.filePath(QStringLiteral("secret.wav")), "outside");
    m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, CSTIME, RECFILE) VALUES "
                                      "('k1', ?, '2024-02-01 10:00:00', 'call1.wav')"),
        { kOid });
    // From the recording folder "rec" this path climbs to its parent and would reach secret.wav
    // there.
    m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, CSTIME, RECFILE) VALUES "
                                      "('k2', ?, '2024-02-02 10:00:00', '../secret.wav')"),
        { kOid });
    const QString target = dir.filePath(QStringLiteral("copy.wav"));
    run(true, true, [&](TfrmEditdata &form) {
        form.showPage(TEditPage::Cti);
        db::RowSet &calls = form.callTab().rows();
        ASSERT_EQ(calls.rowCount(), 2);
        for (int r = 0; r < calls.rowCount(); ++r) {
            calls.setCurrentRow(r);
            m_messages.clear();
            // Rows are told apart by their key, so the test does not depend on the order in which
            // the tab lists the calls.
            const bool inside = calls.fieldText(QStringLiteral("OID")).trimmed() == QStringLiteral("k1");
            SCOPED_TRACE(inside ? "inside" : "outside");
            // The result must agree with the files: true for the call inside the folder, false for
            // the other.
            EXPECT_EQ(form.SaveRecordingAs(target), inside);
            QFile copy(target);
            if (inside) {
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
                EXPECT_EQ(copy.readAll(), QByteArray("RIFF-call1"));
                // Both calls use the same target. The copy is removed so that the check that
                // nothing was written also holds when the outside call comes second.
                QFile::remove(target);
            } else {
                EXPECT_FALSE(copy.exists());
                // The user is told the recording was not found, the file outside being treated as
                // if it were absent.
                EXPECT_EQ(m_messages,
                    QStringList { QStringLiteral("다른 이름으로 저장 할 파일이 없습니다. (녹취 파일을 찾을 수 없습니다.)") });
            }
        }
    }, [&](TEditdataEnv &env) { env.recordingFolder = recordings; });
}

TEST_P(EditdataTabsDb, TheCashTabExportsTheRowsItShowsWithTheRight)
{
    SKIP_WITHOUT_DB(*m_db);
    // The text holds characters that HTML must escape, and USERID gets a value that the grid does
    // not show and that the export must therefore leave out.
    m_db->db().execute(QStringLiteral("UPDATE CASH SET INOUT = '수입', INMONEY = 30000, DOC = '<선금> & 잔금', "
                                      "USERID = 'hidden-user' WHERE OID = 'c1'"));
    QTemporaryDir dir;
    auto exportEnv = [&](bool right) {
        TDataToExcelEnv e;
        // Rights are one character each in this string, '1' for granted. Everything is off except,
        // in the second case, the export right.
        e.exportEnv.user.share = QString(25, QLatin1Char('0'));
        e.exportEnv.user.share[spExcelDownload] = right ? QLatin1Char('1') : QLatin1Char('0');
        e.exportEnv.folderSetting = dir.path();
        // Reports the file as opened without starting a program, so the test can read it
        // afterwards.
        e.exportEnv.openWithDesktop = [](const QString &) { return true; };
        e.inform = [](QWidget *, const QString &) {};
        return e;
    };
    for (const bool right : { false, true }) {
        SCOPED_TRACE(right ? "with the right" : "without");
        // The provider refers to this loop's variable and to a local lambda. It is replaced on
        // each pass and cleared after the loop, before those go out of scope.
        SetDataToExcelEnvProvider([&] { return exportEnv(right); });
        run(true, true, [&](TfrmEditdata &form) {
            form.showPage(TEditPage::Cash);
            auto *excel = form.findChild<QPushButton *>(QStringLiteral("bcmdExcelcash"));
            ASSERT_NE(excel, nullptr);
            // The form is never shown here, so isVisible would be false in both cases; isVisibleTo
            // tells whether the button would appear along with the form.
            EXPECT_EQ(excel->isVisibleTo(&form), right);
            if (!right) {
                return;
            }
            // What the button hands the export: the grid's shown columns under their titles.
            QTableView *grid = form.pageGrid(TEditPage::Cash);
            const QList<TExportField> shown = ShownGridFields(grid);
            ASSERT_EQ(shown.size(), 8);
            EXPECT_EQ(shown.first().field.toUpper(), QStringLiteral("INOUTDAY"));
            EXPECT_EQ(shown.first().caption, QStringLiteral("일자"));
            // The dialog is built here with the same grid and fields instead of clicking the
            // button, because the test needs lastResult to find the file.
            TfrmDataToExcel dialog(exportEnv(true), &form);
            dialog.setSourceGrid(grid, shown);
            dialog.setTitle(QStringLiteral("입출금 원장 리스트"));
            ASSERT_TRUE(dialog.start());
            QFile f(dialog.lastResult().file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The export is written in cp949, so the bytes are decoded before Korean text is
            // searched for.
            const QString html = cp949::decode(f.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("&lt;선금&gt; &amp; 잔금")));
            // Amounts appear as plain digits, with no thousands separator.
            EXPECT_TRUE(html.contains(QStringLiteral("30000")));
            EXPECT_TRUE(html.contains(QStringLiteral("수입")));
            EXPECT_FALSE(html.contains(QStringLiteral("hidden-user"))); // a column the grid does not show
        });
    }
    SetDataToExcelEnvProvider({});
}

TEST_P(EditdataTabsDb, CategoryCaptionsOpenTheirEditorsForAdministratorsOnly)
{
    SKIP_WITHOUT_DB(*m_db);
    QStringList opened;
    // The tools are replaced by handlers that note their name, so the order and number of openings
    // can be compared. They refer to a local list and are removed at the end of the test.
    SetCustomerTool(TCustomerTool::Relations, [&](QWidget *) {
        opened << QStringLiteral("relations");
        return true;
    });
    SetCustomerTool(TCustomerTool::Honorifics, [&](QWidget *) {
        opened << QStringLiteral("honorifics");
        return true;
    });
    for (const bool admin : { false, true }) {
        opened.clear();
        run(true, true, [&](TfrmEditdata &form) {
            for (const char *caption : { "labconcern1", "labconcern2", "labjonching" }) {
                auto *label = form.findChild<QLabel *>(QLatin1String(caption));
                ASSERT_NE(label, nullptr) << caption;
                // The captions are plain labels without a click method, so a left button release
                // is sent to each of them directly.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(label, &release);
            }
        }, [&](TEditdataEnv &env) { env.isAdmin = admin; });
        // Both relation captions lead to the same editor, so an administrator's three clicks give
        // relations twice and honorifics once; anyone else's give nothing.
        const QStringList wanted = admin
            ? QStringList { QStringLiteral("relations"), QStringLiteral("relations"), QStringLiteral("honorifics") }
            : QStringList();
        EXPECT_EQ(opened, wanted);
    }
    SetCustomerTool(TCustomerTool::Relations, {});
    SetCustomerTool(TCustomerTool::Honorifics, {});
}

TEST_P(EditdataTabsDb, TheCallsTabPrintsItsRowsUnderThePeriodSearched)
{
    SKIP_WITHOUT_DB(*m_db);
    m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, CSTIME) VALUES ('k1', ?, '2024-02-01 10:00:00')"),
        { kOid });
    // Offers the call log only when told to and keeps what it is given. The row count starts at
    // -1, so a print that never happened differs from one with no rows.
    struct CallsPrint : IPrintService {
        bool offers = false;
        QString period;
        int rows = -1;
        bool Offers(Report r) const override { return offers && r == Report::CallLog; }
        void PrintFromList(QWidget *, TCustomerList &) override { }
        void PrintCustomerDetail(QWidget *, TDbContext &, const QString &, const TDetailCaptions &) override { }
        void PrintCalls(QWidget *, db::RowSet &calls, const QString &p) override
        {
            period = p;
            rows = calls.rowCount();
        }
    } print;
    SetPrintService(&print);
    for (const bool offered : { false, true }) {
        print.offers = offered;
        run(true, true, [&](TfrmEditdata &form) {
            form.showPage(TEditPage::Cti);
            auto *button = form.findChild<QPushButton *>(QStringLiteral("bcmdPrintcti"));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), offered);
            // Clicking a disabled button does nothing in Qt, so the pass without the offer leaves
            // the recorded values alone.
            button->click();
        });
    }
    SetPrintService(nullptr);
    EXPECT_EQ(print.rows, 1);
    // The period reaches the report as finished text, from a fixed first day to the end of today.
    // The call of 2024-02-01 falls within it, which gives the single row checked above.
    EXPECT_EQ(print.period,
        QStringLiteral("2000-01-01 00:00:01 부터 %1 23:59:59 까지")
            .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

// Finds a menu entry by its exact text. A null menu counts as an empty one, so callers need to
// check only the returned action.
QAction *MenuItem(QMenu *menu, const QString &text)
{
    for (QAction *a : menu ? menu->actions() : QList<QAction *>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

// A cash column the user moves or widens comes back in its place when the
// form is opened again, whatever other columns the grid holds.
TEST_P(EditdataTabsDb, TheCashGridKeepsItsColumnPlacementAcrossOpenings)
{
    SKIP_WITHOUT_DB(*m_db);
    QTemporaryDir system;
    // Both openings are pointed at the same file in a temporary folder; it is the one thing that
    // carries the placement from the first form to the second.
    const auto inSystem
        = [&](TEditdataEnv &env) { env.cashPlacementFile = QDir(system.path()).filePath(QStringLiteral("gridcashedit.ini")); };
    // Opens the cash page, hands its grid back through the reference and returns DOC's logical
    // column, which stays the same when the column is moved.
    const auto docColumn = [](TfrmEditdata &form, QTableView *&grid) {
        form.showPage(TEditPage::Cash);
        grid = form.pageGrid(TEditPage::Cash);
        return GridColumnOf(grid, QStringLiteral("DOC"));
    };
    run(true, true, [&](TfrmEditdata &form) {
        QTableView *grid = nullptr;
        const int doc = docColumn(form, grid);
        ASSERT_GE(doc, 0);
        // DOC must not start out in front, or finding it there later would prove nothing.
        ASSERT_NE(grid->horizontalHeader()->visualIndex(doc), 0);
        grid->setColumnWidth(doc, 277);
        // moveSection counts in visual positions, so the logical column is translated first.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(doc), 0);
    }, inSystem);
    // Columns are stored by name and width in the order shown, so the moved column heads the entry
    // as DOC:277.
    EXPECT_TRUE(TIniFile(QDir(system.path()).filePath(QStringLiteral("gridcashedit.ini")))
                    .readString(QStringLiteral("NORMAL_DATA"), QStringLiteral("rdgCash_columns"))
                    .startsWith(QStringLiteral("DOC:277")));
    run(true, true, [&](TfrmEditdata &form) {
        form.show();
        QTableView *grid = nullptr;
        const int doc = docColumn(form, grid);
        EXPECT_EQ(grid->horizontalHeader()->visualIndex(doc), 0);
        EXPECT_EQ(grid->columnWidth(doc), 277);
    }, inSystem);
}

TEST_P(EditdataTabsDb, TheCashTabMessagesAndPrintsTheCustomerAndTheMemoListKeepsItsPlacement)
{
    SKIP_WITHOUT_DB(*m_db);
    m_db->db().execute(QStringLiteral("UPDATE ADDR SET HPHONE = '010-1234-5678' WHERE OID = ?"), { kOid });
    // Offers only the customer detail and lists the customers it was asked to print, so the two
    // ways of printing can be counted.
    struct DetailPrint : IPrintService {
        bool offers = false;
        QStringList printed;
        bool Offers(Report r) const override { return offers && r == Report::CustomerDetail; }
        void PrintFromList(QWidget *, TCustomerList &) override { }
        void PrintCustomerDetail(QWidget *, TDbContext &, const QString &oid, const TDetailCaptions &) override
        {
            printed << oid;
        }
    } print;
    CapturingMessages messages;
    SetPrintService(&print);
    // Without the services the menu's message and both prints are greyed.
    for (const bool services : { false, true }) {
        SCOPED_TRACE(services ? "with the services" : "without");
        print.offers = services;
        SetMessageService(services ? &messages : nullptr);
        run(true, true, [&](TfrmEditdata &form) {
            form.showPage(TEditPage::Cash);
            auto *detail = form.findChild<QPushButton *>(QStringLiteral("BitBtn2"));
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->isEnabled(), services);
            QTableView *grid = form.pageGrid(TEditPage::Cash);
            auto *menu = grid->findChild<QMenu *>(QStringLiteral("pmMenu"));
            ASSERT_NE(menu, nullptr);
            // The signal stands for a right click. The entries' states are read after it, when the
            // menu has been brought up, and the menu is hidden at once so it does not stay open
            // during the test.
            Q_EMIT grid->customContextMenuRequested(QPoint(4, 4));
            menu->hide();
            QAction *sms = MenuItem(menu, QStringLiteral("휴대폰 문자 발송"));
            QAction *printItem = MenuItem(menu, QStringLiteral("인쇄"));
            ASSERT_TRUE(sms && printItem);
            EXPECT_EQ(sms->isEnabled(), services);
            EXPECT_EQ(printItem->isEnabled(), services);
            if (!services) {
                return;
            }
            sms->trigger();
            detail->click();
            printItem->trigger();
            if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
                !dir.isEmpty() && GetParam() == FbTarget::Embedded) {
                form.resize(1100, 700);
                form.show();
                form.grab().save(QDir(dir).filePath(QStringLiteral("editdata-cash.png")));
            }
        });
    }
    SetMessageService(nullptr);
    SetPrintService(nullptr);
    // The cash row has no number: the message goes to the customer's mobile.
    EXPECT_EQ(messages.to, QStringList { QStringLiteral("박똠/010-1234-5678") });
    // Two entries, one from the button and one from the menu's print item: both print the
    // customer's detail, not the cash rows.
    EXPECT_EQ(print.printed, (QStringList { kOid, kOid }));

    m_db->db().execute(QStringLiteral("UPDATE ADDRMEMO SET WDATE = ?"),
        { QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) });
    QTemporaryDir dir;
    TListmemoEnv env;
    env.ctx = TDbContext { m_db->db(), TOwnerScope {}, true };
    env.placementFile = dir.filePath(QStringLiteral("TfrmListmemo__rdgMemo.gini"));
    auto titleColumn = [](TfrmListmemo &form, QTableView *&grid) {
        grid = form.findChild<QTableView *>(QStringLiteral("rdgMemo"));
        return GridColumnOf(grid, QStringLiteral("TITLE"), Qt::CaseInsensitive);
    };
    {
        // This form lives only in the inner block. It is destroyed before the next one is built,
        // so the second can know the placement from the file alone.
        TfrmListmemo form(env);
        QTableView *grid = nullptr;
        const int title = titleColumn(form, grid);
        ASSERT_GE(title, 0);
        ASSERT_NE(grid->horizontalHeader()->visualIndex(title), 0);
        // A column the user moves is stored at once, before any "위치저장".
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(title), 0);
        EXPECT_TRUE(TIniFile(env.placementFile)
                        .readString(QStringLiteral("NORMAL_DATA"), QStringLiteral("rdgMemo_columns"))
                        .startsWith(QStringLiteral("TITLE:"), Qt::CaseInsensitive));
        // The width is changed after the move was stored, so it is the menu's store command that
        // is relied on to write 333.
        grid->setColumnWidth(title, 333);
        QAction *store = MenuItem(grid->findChild<QMenu *>(QStringLiteral("pmMenu")), QStringLiteral("위치저장"));
        ASSERT_NE(store, nullptr);
        store->trigger();
    }
    TfrmListmemo form(env);
    QTableView *grid = nullptr;
    const int title = titleColumn(form, grid);
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(title), 0);
    EXPECT_EQ(grid->columnWidth(title), 333);
    // A search loads the rows anew, which could reset the header, so position and width are
    // checked once more.
    form.findChild<QPushButton *>(QStringLiteral("bcmdSeek"))->click();
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(title), 0) << "a new search keeps the placement";
    EXPECT_EQ(grid->columnWidth(title), 333);
}

TEST(GetZip, PagingFollowsTheReplysPages)
{
    // The default settings are enough because query is replaced below and no postal service is
    // called.
    TfrmGetZip dialog({});
    QList<int> asked;
    // Notes each page asked for and answers with 95 hits on 10 pages, echoing the page back as the
    // current one.
    dialog.query = [&](const TPostalApiSettings &, const QString &, int, int page) {
        asked << page;
        TZipReply r;
        r.ok = true;
        r.totalCount = 95;
        r.totalPage = 10;
        r.currentPage = page;
        r.rows << TZipRow { QStringLiteral("03154"), QStringLiteral("서울 종로구 세종대로 175 (세종로)") };
        return r;
    };
    dialog.choice().searchWord = QStringLiteral("세종대로");
    dialog.findChild<QLineEdit *>(QStringLiteral("edDongseek_ro"))->setText(QStringLiteral("세종대로"));
    dialog.sbSeek_roClick();
    // Total hits first, then the current page and the number of pages.
    EXPECT_EQ(dialog.pageText(), QStringLiteral("95 ( 1 / 10 )"));
    dialog.pagePrior();
    dialog.pageNext();
    dialog.pageLast();
    dialog.pageNext();
    // The search asks for page 1. Going back from there asks nothing, next asks for 2, last for
    // 10, and next on the last page asks nothing again, so five actions make three requests.
    EXPECT_EQ(asked, (QList<int> { 1, 2, 10 }));
    dialog.TakeChoice();
    EXPECT_TRUE(dialog.ok());
    // Taking the row splits its address at the bracket: "서울 종로구 세종대로 175 (세종로)" leaves "(세종로)" as
    // the remainder, the part the record form puts behind the user's own detail.
    EXPECT_EQ(dialog.choice().remainder, QStringLiteral("(세종로)"));
}

// Runs the fixture's tests once for each target in the list. The paging test above is a plain TEST
// without a database and runs once.
INSTANTIATE_TEST_SUITE_P(Targets, EditdataTabsDb, VUDOVOR_FB_TARGETS);

} // namespace
