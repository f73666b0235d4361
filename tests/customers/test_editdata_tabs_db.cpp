// The record form's tabs in the form: their commands by the user's rights,
// a member added through the family tab's buttons, a pending row kept when
// the tab is left, and the address search writing into the customer row.
#include "customersupport.h"
#include "unEditdataOpen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

const QString kOid = QStringLiteral("240101:101010:000001");

class EditdataTabsDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("edittabs"));
        if (!m_db->ok()) {
            return;
        }
        m_db->addCustomer(kOid, QStringLiteral("박똠"), { { "OFFICE", "햏상사" }, { "ADD12", "3층 (옛동)" } });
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
    void run(bool write, bool remove, const std::function<void(TfrmEditdata &)> &body)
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
                return env;
            },
            [] { return nullptr; });
        service.run = [&](TfrmEditdata &form) {
            form.showMessage = [this](const QString &text) { m_messages << text; };
            form.confirm = [](const QString &) { return true; };
            body(form);
        };
        ASSERT_EQ(service.OpenCustomer(kOid, {}, -1), 1);
    }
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
                EXPECT_EQ(enabled(form, t.add), c.write) << t.add;
                EXPECT_EQ(enabled(form, t.del), c.remove) << t.del;
            }
            form.showPage(TEditPage::Data);
            // Without the write right the address search changes nothing.
            bool asked = false;
            form.lookup = [&](TZipChoice &choice) {
                asked = true;
                choice.zipcode = QStringLiteral("03154");
                choice.address = QStringLiteral("서울 종로구 세종대로 175 ");
                choice.remainder = QStringLiteral("(세종로)");
                return true;
            };
            EXPECT_EQ(form.findChild<QToolButton *>(QStringLiteral("sbAddrhome"))->isEnabled(), c.write);
            form.LookupAddress(false, QString());
            EXPECT_EQ(asked, c.write);
            if (c.write) {
                EXPECT_EQ(form.session().rows().fieldText(QStringLiteral("ZIP1")).trimmed(), QStringLiteral("03154"));
                EXPECT_EQ(form.session().rows().fieldText(QStringLiteral("ADD12")).trimmed(), QStringLiteral("3층 (세종로)"));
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
        Q_EMIT name->textEdited(name->text());
        EXPECT_TRUE(enabled(form, "sbFsave"));
        EXPECT_FALSE(enabled(form, "sbFappend"));
        // Leaving the tab stores the pending member instead of dropping it.
        form.showPage(TEditPage::Memo);
        EXPECT_EQ(form.currentPage(), TEditPage::Memo);
        EXPECT_EQ(form.memoTab().rows().rowCount(), 1);
    });
    EXPECT_EQ(m_db->db()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM FAMILY WHERE ADDROID = ? AND NAME = ?"),
                      { kOid, QStringLiteral("박둘") })
                  .toInt(),
        1);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, EditdataTabsDb, VUDOVOR_FB_TARGETS);

} // namespace
