// The record form and its openers against the product's schema: the opening
// rules by key and mode, a new record for a caller, save and cancel, the
// user's rights, and the list binding.
#include "customersupport.h"
#include "unEditdataOpen.h"
#include "unViewManinfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Key of the one customer SetUp stores. It has 20 characters, and OpenCustomerCases cuts it to
// nine for a key that must not open.
const QString kOid = QStringLiteral("240101:101010:000001");

// Everything except the two rights is fixed, so tests that compare users differ only in what the
// user may write or delete.
TOwnerScope user(bool write, bool remove)
{
    TOwnerScope u;
    u.userId = QStringLiteral("kim");
    u.officeId = QStringLiteral("office1");
    u.name = QStringLiteral("김햏");
    u.team = QStringLiteral("영업");
    u.writeOk = write;
    u.deleteOk = remove;
    return u;
}

// The service is given functions, not values, for its environment and list rows. A test can
// therefore change m_user, m_memoRight, m_photoFolder or m_listRows after SetUp, and the next
// opening uses the new value. Callback results land in the other members, where they can be
// checked after the form is gone.
class EditdataDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("editdata"));
        if (!m_db->ok()) {
            return;
        }
        // The names contain 똠 and 햏, which KS X 1001 lacks but code page 949 has, so a lossy
        // conversion on the way to the database or back would break the text comparisons.
        m_db->addCustomer(
            kOid, QStringLiteral("박똠"), { { "OFFICE", "햏상사" }, { "HPHONE", "010-1111-2222" } });
        m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, TELNO, CSTIME) VALUES (?, ?, ?, ?)"),
            { "call-1", kOid, "01011112222", "2024-01-01 10:00:00" });
        // Inserted second but an hour older than call-1, so insertion order and time order differ,
        // and a test that asks for call-2 has to get it by its key.
        m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, TELNO, CSTIME) VALUES (?, ?, ?, ?)"),
            { "call-2", kOid, "01011112222", "2024-01-01 09:00:00" });
        m_service = std::make_unique<TCustomerEditorService>(
            [this] { return env(); }, [this] { return m_listRows; });
        m_service->showError = [this](const QString &text) { m_errors << text; };
    }
    TEditdataEnv env()
    {
        TEditdataEnv e;
        e.ctx = TDbContext { m_db->db(), m_user, true };
        // The form works on the fixture's own carry through this pointer, which lets a test read
        // the caller's number and call link during and after the run.
        e.carry = &m_carry;
        e.memoPadRight = m_memoRight;
        e.mayChangeManager = true;
        e.photoFolder = m_photoFolder;
        // Records only the customer key and answers 1; the CTI rows themselves stay untouched.
        e.linkCalls = [this](const QString &oid, const QString &, const QString &, const QStringList &,
                          const QString &, const QString &) {
            m_linkedOid = oid;
            return qint64(1);
        };
        e.showInList = [this](const SqlCondition &c) { m_shownInList = c; };
        return e;
    }
    // Trims the value so that blanks padding a column do not decide a comparison.
    QString text(TfrmEditdata &form, const char *column)
    {
        return form.session().rows().fieldText(QLatin1String(column)).trimmed();
    }

    std::unique_ptr<TCustomerDb> m_db;
    std::unique_ptr<TCustomerEditorService> m_service;
    TOwnerScope m_user = user(true, true);
    TNewCustomerCarry m_carry;
    // Null means that no list is bound and the form works on rows of its own;
    // ListBindingEditsTheListsRow sets it.
    db::RowSet *m_listRows = nullptr;
    bool m_memoRight = true;
    QStringList m_errors;
    QString m_linkedOid;
    SqlCondition m_shownInList;
    QString m_photoFolder;
};

TEST_P(EditdataDb, OpenCustomerCases)
{
    SKIP_WITHOUT_DB(*m_db);
    // The mode picks the first page: 1 gives the family page, 12 the calls, -1 the data page,
    // unless a call key is passed, which leads to the calls as well. The last two cases must
    // return 0: kOid.left(9) is the cut key "240101:10", and the other has full length but belongs
    // to no stored customer.
    struct Case {
        QString oid;
        QString call;
        int mode;
        int result;
        TEditPage page;
    } cases[] = {
        { kOid, {}, -1, 1, TEditPage::Data },
        { kOid, {}, 1, 1, TEditPage::Family },
        { kOid, {}, 12, 1, TEditPage::Cti },
        { kOid, QStringLiteral("call-2"), -1, 1, TEditPage::Cti },
        { kOid.left(9), {}, -1, 0, TEditPage::Data },
        { QStringLiteral("991231:000000:000000"), {}, -1, 0, TEditPage::Data },
    };
    for (const Case &c : cases) {
        // Stays empty unless run is called, which tells a form that never opened apart from one
        // that opened on the first page.
        std::optional<TEditPage> shown;
        QString name;
        QString currentCall;
        // The service hands the prepared form to run and returns from the opener only afterwards.
        // Everything to be checked later must be copied out here, because the form is not
        // available after the call.
        m_service->run = [&](TfrmEditdata &form) {
            shown = form.currentPage();
            name = text(form, "NAME");
            db::RowSet &calls = form.callTab().rows();
            // The current row can be -1 or the list empty, so both are checked before a key is
            // read.
            if (form.currentPage() == TEditPage::Cti && calls.currentRow() >= 0 && !calls.isEmpty()) {
                currentCall = calls.key(calls.currentRow()).trimmed();
            }
        };
        EXPECT_EQ(m_service->OpenCustomer(c.oid, c.call, c.mode), c.result) << c.oid.toStdString() << c.mode;
        if (c.result == 1) {
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(*shown, c.page) << c.mode;
            EXPECT_EQ(name, QStringLiteral("박똠"));
            if (!c.call.isEmpty()) {
                EXPECT_EQ(currentCall, c.call);
            }
        } else {
            EXPECT_FALSE(shown.has_value());
        }
    }
    // A key that finds no customer is reported by the return value 0 alone, without an error
    // message.
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_P(EditdataDb, ThePhotoComesOnlyFromInsideThePhotoFolder)
{
    SKIP_WITHOUT_DB(*m_db);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("photo")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("outside")));
    m_photoFolder = dir.filePath(QStringLiteral("photo"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("photo/kim.JPG")), "JPG"));
    // A valid image too, so when it is not displayed the reason is its place and not its content.
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("outside/secret.JPG")), "JPG"));
    // A link inside the folder that leads out of it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside/secret.JPG")), dir.filePath(QStringLiteral("photo/link.JPG"))));

    const struct {
        const char *picture;
        bool shown;
    } cases[] = { { "kim", true }, { "../outside/secret", false }, { "link", false }, { "", false } };
    // The column holds the name without its extension: "kim" leads to photo/kim.JPG, while
    // "../outside/secret" climbs to the neighbouring folder. The link case has a harmless name, so
    // it can only be refused by looking at where the file really lies. An empty name shows no
    // photo.
    for (const auto &c : cases) {
        m_db->db().execute(QStringLiteral("UPDATE ADDR SET PICTURE = ? WHERE OID = ?"), { QString::fromLatin1(c.picture), kOid });
        bool shown = false;
        m_service->run = [&](TfrmEditdata &form) {
            form.show(); // the header with its photo is drawn when the form shows
            const QLabel *photo = form.findChild<QLabel *>(QStringLiteral("imgPhoto"));
            // The label exists with or without a photo; a null pixmap is what marks the absence of
            // one.
            shown = photo && !photo->pixmap().isNull();
            form.hide();
        };
        ASSERT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
        EXPECT_EQ(shown, c.shown) << c.picture;
    }
}

TEST_P(EditdataDb, OnlyOneEditorAtATime)
{
    SKIP_WITHOUT_DB(*m_db);
    // Both start values are the opposite of what is expected, so the checks below also fail if the
    // inner calls never run.
    int inner = 99;
    bool innerNew = true;
    m_service->run = [&](TfrmEditdata &) {
        // Both openers are tried while the outer form is still open. The first reports the state
        // by its own code, the second can only answer false.
        inner = m_service->OpenCustomer(kOid, {}, -1);
        innerNew = m_service->NewCustomerFromPhone(QStringLiteral("0212345678"), {}, {});
    };
    EXPECT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
    EXPECT_EQ(inner, ICustomerRecordEditor::kAlreadyOpen);
    EXPECT_FALSE(innerNew);
    // The open mark must be released when the outer call returns, or no later customer could be
    // opened.
    EXPECT_FALSE(m_service->isOpen());
}

TEST_P(EditdataDb, NewCustomerFromPhonePrefill)
{
    SKIP_WITHOUT_DB(*m_db);
    // An eleven-digit mobile number goes to HPHONE as 010-9876-5432, and a Seoul number goes to
    // TEL2 as 02-1234-5678. A lone "7" fills neither column but is still kept raw in the carry,
    // and an empty number leaves all three empty.
    struct Case {
        const char *number;
        const char *hphone;
        const char *tel2;
        const char *telno;
    } cases[] = {
        { "01098765432", "010-9876-5432", "", "01098765432" },
        { "0212345678", "", "02-1234-5678", "0212345678" },
        { "7", "", "", "7" },
        { "", "", "", "" },
    };
    for (const Case &c : cases) {
        std::map<std::string, QString> seen;
        m_service->run = [&](TfrmEditdata &form) {
            for (const char *column : { "HPHONE", "TEL2", "NAME", "OFFICE" }) {
                seen[column] = text(form, column);
            }
            seen["telno"] = m_carry.telno;
            // The state is turned into text so that it fits into the same map as the column
            // values.
            seen["state"] = form.session().rows().state() == db::RowSet::State::Insert ? "insert" : "other";
        };
        ASSERT_TRUE(m_service->NewCustomerFromPhone(
            QLatin1String(c.number), QStringLiteral("미확인"), QStringLiteral("똠")));
        EXPECT_EQ(seen["HPHONE"], QLatin1String(c.hphone)) << c.number;
        EXPECT_EQ(seen["TEL2"], QLatin1String(c.tel2)) << c.number;
        EXPECT_EQ(seen["telno"], QLatin1String(c.telno)) << c.number;
        EXPECT_EQ(seen["NAME"], QStringLiteral("미확인"));
        EXPECT_EQ(seen["OFFICE"], QStringLiteral("똠"));
        EXPECT_EQ(seen["state"], QStringLiteral("insert"));
    }
}

TEST_P(EditdataDb, SavingANewCallerRecordTiesItsCalls)
{
    SKIP_WITHOUT_DB(*m_db);
    QString oid;
    bool saved = false;
    m_service->run = [&](TfrmEditdata &form) {
        // The new row has its key before it is stored. It is read ahead of the save so that the
        // linked key and the stored row can both be compared with it.
        oid = text(form, "OID");
        form.bcmdSaveClick();
        saved = form.saved();
    };
    ASSERT_TRUE(m_service->NewCustomerFromPhone(QStringLiteral("0212345678"), QStringLiteral("새고객"), {}));
    EXPECT_TRUE(saved);
    EXPECT_EQ(m_linkedOid, oid);
    // Saving uses up the call link; left in place, it could tie the same calls to the next new
    // record.
    EXPECT_FALSE(m_carry.hasCallLink());
    EXPECT_EQ(CountRows(m_db->db(), QStringLiteral("ADDR"), { QStringLiteral("OID = ?"), { oid } }), 1);
}

TEST_P(EditdataDb, SaveWithoutNameAndCompanyIsRefused)
{
    SKIP_WITHOUT_DB(*m_db);
    m_service->run = [&](TfrmEditdata &form) {
        // Replaces the message box, which would otherwise wait for a user. The text remains
        // readable through lastMessage.
        form.showMessage = [](const QString &) {};
        form.bcmdSaveClick();
        EXPECT_EQ(form.lastMessage(), QString::fromUtf16(kMsgNameOrOffice));
        EXPECT_TRUE(form.session().rows().isEditing());
        EXPECT_FALSE(form.saved());
        // Leaving the page does not store the empty customer either.
        form.showPage(TEditPage::Family);
        EXPECT_TRUE(form.session().rows().isEditing());
        // While the row is still being edited the close button reads "취소", so the user sees that
        // leaving drops the entry.
        EXPECT_EQ(form.button(QStringLiteral("bcmdClose"))->text(), QStringLiteral("취소(&X)"));
    };
    ASSERT_TRUE(m_service->NewCustomerFromPhone(QString(), QString(), QString()));
    // The one row is the customer from SetUp: closing the form with the refused entry pending
    // stored nothing.
    EXPECT_EQ(CountRows(m_db->db(), QStringLiteral("ADDR")), 1);
}

TEST_P(EditdataDb, RightsDecideWhatTheFormChanges)
{
    SKIP_WITHOUT_DB(*m_db);
    // Write and delete vary independently, including delete without write, so a form that derived
    // one right from the other would fail. The memo right decides only whether its page is
    // visible.
    struct Case {
        bool write;
        bool remove;
        bool memoRight;
    } cases[]
        = { { true, true, true }, { false, false, true }, { true, false, false }, { false, true, true } };
    for (const Case &c : cases) {
        m_user = user(c.write, c.remove);
        m_memoRight = c.memoRight;
        m_service->run = [&](TfrmEditdata &form) {
            auto *name = qobject_cast<QLineEdit *>(form.field(QStringLiteral("NAME")));
            EXPECT_EQ(name->isReadOnly(), !c.write);
            EXPECT_EQ(form.button(QStringLiteral("bcmdAppend"))->isEnabled(), c.write);
            EXPECT_EQ(form.button(QStringLiteral("bcmdDelete"))->isEnabled(), c.remove);
            EXPECT_EQ(form.field(QStringLiteral("DDNAME"))->isEnabled(), c.write);
            EXPECT_EQ(form.isPageVisible(TEditPage::Memo), c.memoRight);
            // Typing into the field changes nothing without the write right.
            name->setText(QStringLiteral("바뀐이름"));
            // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to make
            // the change look like typing.
            Q_EMIT name->textEdited(name->text());
            if (!c.write) {
                form.labJuminnoClick(); // inert: no dialog, no edit
            }
            EXPECT_EQ(form.session().rows().isEditing(), c.write);
            // Drops the edit begun by users who may write, which is why the stored name is still
            // the old one after all four openings.
            form.CancelAll();
        };
        EXPECT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
    }
    EXPECT_EQ(m_db->db()
                  .selectValue(QStringLiteral("SELECT NAME FROM ADDR WHERE OID = ?"), { kOid })
                  .toString()
                  .trimmed(),
        QStringLiteral("박똠"));
}

TEST_P(EditdataDb, ListBindingEditsTheListsRow)
{
    SKIP_WITHOUT_DB(*m_db);
    db::RowSet list;
    list.setTable(QStringLiteral("ADDR"));
    int listPosts = 0;
    // Counts posts on the list's own row set. Exactly one post shows that saving goes through this
    // row set, and only once.
    list.hooks().afterPost = [&](db::RowSet &) { ++listPosts; };
    list.setQuery(m_db->db(), QStringLiteral("SELECT * FROM ADDR"));
    list.setCurrentRow(0);
    // With a row set to offer, the service binds the form to the list's current row instead of
    // loading the customer separately.
    m_listRows = &list;
    m_service->run = [&](TfrmEditdata &form) {
        EXPECT_TRUE(form.isListBinding());
        EXPECT_EQ(&form.session().rows(), &list);
        ASSERT_TRUE(list.edit());
        list.setField(QStringLiteral("OFFICE"), QStringLiteral("똠전자"));
        form.bcmdSaveClick();
    };
    m_service->editCurrentRow(ICustomerEditor::Page::Main, {});
    EXPECT_EQ(listPosts, 1);
    // The form uses this hook while it is bound. It must be empty again afterwards, since the list
    // outlives the form and would call into it.
    EXPECT_FALSE(static_cast<bool>(list.hooks().fieldChanged)); // the list's hooks are its own again
    EXPECT_EQ(m_db->db()
                  .selectValue(QStringLiteral("SELECT OFFICE FROM ADDR WHERE OID = ?"), { kOid })
                  .toString()
                  .trimmed(),
        QStringLiteral("똠전자"));
}

TEST_P(EditdataDb, EnterMovesOnAndPressesNoButton)
{
    SKIP_WITHOUT_DB(*m_db);
    m_service->run = [&](TfrmEditdata &form) {
        form.show();
        QWidget *name = form.field(QStringLiteral("NAME"));
        name->setFocus();
        int clicks = 0;
        // A push button in a dialog can be triggered by Enter as the default button, so every
        // button of the form is watched, not just the save button.
        for (QPushButton *b : form.findChildren<QPushButton *>()) {
            QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key straight to the field and returns when it is handled, so the
        // checks can follow at once and do not depend on the window being active.
        QCoreApplication::sendEvent(name, &enter);
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(form.isVisible());
        form.close();
    };
    EXPECT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
}

// Imitates a user who types into a field and tabs out. The textEdited signal passes the text on as
// an edit, and the focus loss sets off the formatting and the duplicate check. It returns void
// because ASSERT_NE needs that, and a failed assertion leaves only this helper, not the calling
// test.
void typeAndLeave(TfrmEditdata &form, const char *column, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(form.field(QLatin1String(column)));
    ASSERT_NE(edit, nullptr) << column;
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

TEST_P(EditdataDb, DuplicateWarningsWhileANewCustomerIsEntered)
{
    SKIP_WITHOUT_DB(*m_db);
    QStringList warned;
    auto answering = [&](int answer) {
        return [&warned, answer](TfrmViewManinfo &w) {
            warned << w.labMsg->text() + QLatin1Char('|') + w.labName->text() + QLatin1Char('|') + w.labOffice->text();
            return answer;
        };
    };
    m_service->run = [&](TfrmEditdata &form) {
        form.showMessage = [](const QString &) {};
        form.askDuplicate = answering(daEnterAnyway);
        // The blank at the end is deliberate: "박똠 " must still match the stored "박똠".
        typeAndLeave(form, "NAME", QStringLiteral("박똠 "));
        ASSERT_EQ(warned.size(), 1);
        EXPECT_EQ(warned[0], QStringLiteral("입력하신 이름과 동일한 자료가 이미 입력 되어 있습니다.|박똠|햏상사"));
        EXPECT_EQ(form.session().rows().state(), db::RowSet::State::Insert); // entered anyway

        // A number typed without dashes is stored formatted and found; "자료입력 취소" drops the row.
        form.askDuplicate = answering(daCancel);
        typeAndLeave(form, "HPHONE", QStringLiteral("01011112222"));
        ASSERT_EQ(warned.size(), 2);
        EXPECT_TRUE(warned[1].startsWith(QStringLiteral("입력하신 전화번호와")));
        EXPECT_NE(form.session().rows().state(), db::RowSet::State::Insert);

        // "찾아 가기": dropped too, and the list is asked for the matches.
        form.bcmdAppendClick();
        // The cancel before this dropped the inserted row, so a fresh one must be there before the
        // next duplicate can be tried.
        ASSERT_EQ(form.session().rows().state(), db::RowSet::State::Insert);
        form.askDuplicate = answering(daGoTo);
        typeAndLeave(form, "HPHONE", QStringLiteral("010-1111-2222"));
        EXPECT_EQ(warned.size(), 3);
        EXPECT_NE(form.session().rows().state(), db::RowSet::State::Insert);
        // Only the start of the condition is compared: the matches are looked up by the column
        // that was typed into.
        EXPECT_TRUE(m_shownInList.text.startsWith(QStringLiteral("HPHONE IN")));
        form.CancelAll();
    };
    m_service->NewCustomerFromPhone(QString(), QString(), QString());

    // A row made for a caller never warns, whatever is typed.
    warned.clear();
    m_service->run = [&](TfrmEditdata &form) {
        // With this answer a warning would both be recorded and drop the row, so it could not go
        // unnoticed.
        form.askDuplicate = answering(daCancel);
        typeAndLeave(form, "NAME", QStringLiteral("박똠"));
        typeAndLeave(form, "TEL1", QStringLiteral("010-1111-2222"));
        form.CancelAll();
    };
    m_service->NewCustomerFromPhone(QStringLiteral("01099998888"), QString(), QString());
    EXPECT_TRUE(warned.isEmpty());

    // Editing a stored customer's number reformats it and never warns.
    m_carry.clearCallLink();
    m_service->run = [&](TfrmEditdata &form) {
        form.askDuplicate = answering(daCancel);
        // A number the same customer already holds as HPHONE: it is put into the dashed form, but
        // no duplicate is reported.
        typeAndLeave(form, "TEL2", QStringLiteral("01011112222"));
        EXPECT_EQ(form.session().rows().fieldText(QStringLiteral("TEL2")), QStringLiteral("010-1111-2222"));
        form.CancelAll();
    };
    EXPECT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
    EXPECT_TRUE(warned.isEmpty());
}

TEST_P(EditdataDb, RecordCommandsCopyDeleteAndPrint)
{
    SKIP_WITHOUT_DB(*m_db);
    struct FakePrint : IPrintService {
        QString oid;
        QString officeCaption;
        // Offers the detail report only, the one this form prints, so PrintFromList can stay
        // empty.
        bool Offers(Report r) const override { return r == Report::CustomerDetail; }
        void PrintFromList(QWidget *, TCustomerList &) override { }
        void PrintCustomerDetail(QWidget *, TDbContext &, const QString &o, const TDetailCaptions &c) override
        {
            oid = o;
            officeCaption = c.office;
        }
    } print;
    m_service->run = [&](TfrmEditdata &form) {
        form.showMessage = [](const QString &) {};
        // Checked before a service is registered. The click handler is then called directly, so
        // the button's state does not matter to the print check.
        EXPECT_FALSE(form.button(QStringLiteral("bcmdPrint"))->isEnabled()); // no printing registered
        EXPECT_EQ(form.button(QStringLiteral("bcmdAppend"))->text(), QStringLiteral("추가(&N)"));
        SetPrintService(&print);
        form.bcmdPrintClick();
        // The registered pointer is global and the fake is local, so it is taken back before the
        // fake goes out of scope.
        SetPrintService(nullptr);
        EXPECT_EQ(print.oid, kOid);
        EXPECT_FALSE(print.officeCaption.isEmpty());

        // A copy starts a new row that keeps the company but leaves name and mobile number empty,
        // so the person's own data is not carried over.
        form.bcmdCopyClick();
        db::RowSet &rows = form.session().rows();
        ASSERT_EQ(rows.state(), db::RowSet::State::Insert);
        EXPECT_EQ(rows.fieldText(QStringLiteral("OFFICE")), QStringLiteral("햏상사"));
        EXPECT_TRUE(rows.fieldText(QStringLiteral("NAME")).isEmpty());
        EXPECT_TRUE(rows.fieldText(QStringLiteral("HPHONE")).isEmpty());
        // Delete on the row being inserted asks, then only cancels it.
        int asked = 0;
        form.confirmDelete = [&] {
            ++asked;
            return true;
        };
        form.bcmdDeleteClick();
        EXPECT_EQ(asked, 1);
        // Deleting the unsaved copy must not reach the stored customer it was made from.
        EXPECT_EQ(CountRows(m_db->db(), QStringLiteral("ADDR")), 1);
        form.confirmDelete = [] { return false; };
        // With the copy gone the stored customer is current again, so this time the refused
        // question is all that keeps the row.
        form.bcmdDeleteClick();
        EXPECT_EQ(CountRows(m_db->db(), QStringLiteral("ADDR")), 1);
    };
    EXPECT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
}

// "고객 폴더 지정" stores the applied folder at once; a folder the column
// cannot hold whole is refused; "사용자 필드" is the administrators' and
// refills the user-field lists after it.
TEST_P(EditdataDb, CustomerFolderAndUserFieldButtons)
{
    SKIP_WITHOUT_DB(*m_db);
    // The chooser's answer changes between clicks: first a usable folder, then one that is too
    // long, and finally no value, which stands for a cancelled dialog.
    std::optional<QString> answer = QStringLiteral("/srv/고객/박똠");
    QStringList shownFolders;
    bool admin = false;
    int userFieldRuns = 0;
    // Adds the two button callbacks to the fixture's environment. The variables are captured by
    // reference, so setting admin to true later applies from the next opening on.
    const auto withButtons = [&] {
        TEditdataEnv e = env();
        e.isAdmin = admin;
        e.chooseCustomerFolder = [&](QWidget *, const QString &folder) {
            shownFolders << folder;
            return answer;
        };
        e.editUserFields = [&](QWidget *) {
            ++userFieldRuns;
            // Really inserts a user-field row, so that the refill of the lists has something new
            // to find.
            m_db->db().execute(QStringLiteral("INSERT INTO USERFLD (OID, SORTNO, DOC) VALUES ('u1', 'USERFLD0', '골드')"));
            return true;
        };
        return e;
    };
    m_service = std::make_unique<TCustomerEditorService>(withButtons, [this] { return m_listRows; });
    m_service->run = [&](TfrmEditdata &form) {
        QStringList told;
        form.showMessage = [&told](const QString &t) { told << t; };
        auto *folder = form.findChild<QToolButton *>(QStringLiteral("sbPhoto_path_option"));
        ASSERT_NE(folder, nullptr);
        folder->click();
        // The customer has no folder yet, so the chooser starts from an empty string.
        EXPECT_EQ(shownFolders, QStringList { QString() });
        // "/srv/" plus 40 syllables makes 45 characters, or 125 bytes in UTF-8. The user is told
        // once and the earlier folder stays.
        answer = QStringLiteral("/srv/") + QString(40, QChar(u'똠'));
        folder->click();
        EXPECT_EQ(told.size(), 1);
        answer.reset();
        folder->click(); // cancelled
        auto *userField = form.findChild<QPushButton *>(QStringLiteral("sbUserfield"));
        ASSERT_NE(userField, nullptr);
        // The form itself is not shown here, so isVisible would be false in any case; isVisibleTo
        // tells whether the button would appear together with the form.
        EXPECT_FALSE(userField->isVisibleTo(&form));
        // Calls the handler although its button is hidden: the administrator check has to hold in
        // the handler too.
        form.sbUserfieldClick();
        EXPECT_EQ(userFieldRuns, 0);
    };
    ASSERT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
    // Still the first folder, so neither the refused nor the cancelled choice overwrote it.
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT PICPATH FROM ADDR WHERE OID = ?"), { kOid }).toString().trimmed(),
        QStringLiteral("/srv/고객/박똠"));

    admin = true;
    m_service->run = [&](TfrmEditdata &form) {
        EXPECT_TRUE(form.findChild<QPushButton *>(QStringLiteral("sbUserfield"))->isVisibleTo(&form));
        form.sbUserfieldClick();
        EXPECT_EQ(userFieldRuns, 1);
        auto *ext = form.findChild<QComboBox *>(QStringLiteral("dbcextstr1"));
        ASSERT_NE(ext, nullptr);
        // The new entry appears while the form is still open, so the lists are filled again right
        // after the dialog and not only at the next opening.
        EXPECT_NE(ext->findText(QStringLiteral("골드")), -1);
    };
    ASSERT_EQ(m_service->OpenCustomer(kOid, {}, -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, EditdataDb, VUDOVOR_FB_TARGETS);

TEST(Editdata, OpenersReportAMissingDatabase)
{
    db::Database none; // never attached
    TNewCustomerCarry carry;
    QStringList errors;
    // Built without the fixture, since no database server is needed: the environment carries a
    // database object that was never attached.
    TCustomerEditorService service(
        [&] {
            TEditdataEnv env;
            env.ctx = TDbContext { none, user(true, true), true };
            env.carry = &carry;
            return env;
        },
        [] { return nullptr; });
    service.showError = [&](const QString &text) { errors << text; };
    bool ran = false;
    service.run = [&](TfrmEditdata &) { ran = true; };
    // Registers the service globally, so the calls run through the same access point other callers
    // use. It is taken back below because the service is local.
    SetCustomerRecordEditor(&service);
    EXPECT_EQ(CustomerRecordEditor()->OpenCustomer(kOid, {}, -1), ICustomerRecordEditor::kFailed);
    EXPECT_FALSE(CustomerRecordEditor()->NewCustomerFromPhone(QStringLiteral("01012345678"), {}, {}));
    SetCustomerRecordEditor(nullptr);
    EXPECT_FALSE(ran);
    // One message for each opener, and run was never reached.
    EXPECT_EQ(errors.size(), 2);
    // A failed opening must not leave the caller's number behind as a link for a later customer.
    EXPECT_FALSE(carry.hasCallLink());
}

TEST(Editdata, FirstPageForMode)
{
    // Mode 1 wins even when a call key is given, and 11 and 12 lead to the calls without one. With
    // mode 0 the call key decides. The last case shows that a key of blanks counts as none.
    const std::tuple<int, const char *, TEditPage> cases[] = {
        { 1, "", TEditPage::Family },
        { 1, "c", TEditPage::Family },
        { 11, "", TEditPage::Cti },
        { 12, "", TEditPage::Cti },
        { 0, "c", TEditPage::Cti },
        { -1, "", TEditPage::Data },
        { 5, " ", TEditPage::Data },
    };
    for (const auto &[mode, call, page] : cases) {
        EXPECT_EQ(FirstPageForMode(mode, QLatin1String(call)), page) << mode << call;
    }
}

} // namespace
