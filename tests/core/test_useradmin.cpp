// User administration against USERINFO of a real database.
#include "test_schema_support.h"

#include "printers.h"
#include "scratchroot.h"
#include "unLogin.h"
#include "unUserAdmin.h"
#include "unUserAdminStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{

// Gives each test its own scratch database with the base tables, once for every target of the
// suite. The built-in administrator is already in USERINFO, which is why the row counts below are
// one higher than the users added.
class UserAdminTest : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<TScratchAddrDb>(GetParam(), QStringLiteral("useradmin"));
        SKIP_OR_FAIL_WITHOUT(*m_scratch);
        ASSERT_TRUE(m_scratch->createBase().ok);
        m_ctx.db = db();
    }
    db::Database &db() { return m_scratch->db(); }
    // The store acts for the given user id, which decides what it may do, and takes its time from
    // a fixed clock.
    TUserAdminStore store(const QString &as = QStringLiteral("admin"))
    {
        return TUserAdminStore(m_ctx, as, [] { return QDateTime(QDate(2024, 5, 2), QTime(10, 0)); });
    }
    TUserRow user(TUserAdminStore &s, const QString &id, const QString &name, const QString &team = {})
    {
        TUserRow row = s.NewUser();
        row.set("USERID", id);
        row.set("NAME", name);
        row.set("SOSOCK", team);
        return row;
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db().selectValue(sql, params).toLongLong();
    }

    std::unique_ptr<TScratchAddrDb> m_scratch;
    TDbContext m_ctx;
    ScratchRoot m_root;
};

} // namespace

TEST_P(UserAdminTest, UsersAreAddedEditedAndFoundWithUniqueNames)
{
    TUserAdminStore s = store();
    TUserRow kim = user(s, QStringLiteral("kim01"), QStringLiteral("김똠햏"), QStringLiteral("영업팀"));
    kim.set("DELETEOK", QStringLiteral("T"));
    kim.set("ACCESSMOD", QStringLiteral("2"));
    ASSERT_TRUE(s.Save(kim, QStringLiteral("pass1234x")).ok());
    EXPECT_EQ(kim.oid.size(), 20);

    // A second user of the same name or id is refused, on add and on edit.
    TUserRow twin = user(s, QStringLiteral("park01"), QStringLiteral("김똠햏"));
    EXPECT_EQ(s.Save(twin, QStringLiteral("pass1234x")).message, QString::fromUtf16(kMsgUserDuplicate));
    TUserRow sameId = user(s, QStringLiteral("kim01"), QStringLiteral("박햏"));
    EXPECT_EQ(s.Save(sameId, QStringLiteral("pass1234x")).message, QString::fromUtf16(kMsgUserDuplicate));
    TUserRow park = user(s, QStringLiteral("park01"), QStringLiteral("박햏"));
    ASSERT_TRUE(s.Save(park, QStringLiteral("park5678")).ok());
    // The edit lives only in this row object. Once it is refused, the table still holds the old
    // name while park carries the clashing one, so the name has to be set back before park is
    // saved again below.
    park.set("NAME", QStringLiteral("김똠햏"));
    EXPECT_EQ(s.Save(park, {}).message, QString::fromUtf16(kMsgUserDuplicate));
    // Saving a row unchanged is no clash with itself.
    kim.set("DOC", QStringLiteral("it's 메모"));
    // An empty password on an edit keeps the stored one: the login further down still works with
    // the first password.
    EXPECT_TRUE(s.Save(kim, {}).ok());
    // The administrator, kim01 and park01; the refused rows left nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERINFO")), 3);

    // The checks of the editor, and the password policy of every dialog.
    const struct {
        const char *id, *name, *password;
        const char16_t *message;
    } refusals[] = {
        { "ab", "이름이", "pass1234x", kMsgUserIdShort },
        { "xadminx", "이름이", "pass1234x", kMsgUserIdAdmin },
        { "lee01", "이", "pass1234x", kMsgUserNameShort },
        { "lee01", "이햏이", "", kMsgUserPasswordShort },
        { "lee01", "이햏이", "short1", kMsgWeakPassword },
        { "lee01", "이햏이", "onlyletters", kMsgWeakPassword },
        { "lee01", "이햏이", "KESTRULO", kMsgWeakPassword },
    };
    // The expected message shows which check answered. The id rule finds admin anywhere inside the
    // id, as in xadminx. Of the passwords, short1 has letters and a digit but is too short, while
    // onlyletters is long enough but has no digit.
    for (const auto &r : refusals) {
        TUserRow row = user(s, QString::fromUtf8(r.id), QString::fromUtf8(r.name));
        EXPECT_EQ(s.Save(row, QString::fromUtf8(r.password)).message, QString::fromUtf16(r.message)) << r.id;
    }
    // Differs from the stored password only in case and still counts as the same.
    EXPECT_EQ(s.Save(kim, QStringLiteral("PASS1234X")).message, QString::fromUtf16(kMsgSameAsOld));

    // The search: by id or name, team, memo; resigned users only when asked.
    park.set("NAME", QStringLiteral("박햏"));
    park.set("RESIGN", QString::fromUtf16(kResigned));
    ASSERT_TRUE(s.Save(park, {}).ok());
    // Keeps the order of the search, so the lists below check the sorting by name as well as the
    // hits.
    const auto names = [&](const TUserSearch &q) {
        QStringList out;
        for (const TUserRow &row : s.Search(q)) {
            out << row.value("NAME");
        }
        return out;
    };
    EXPECT_EQ(names({}), QStringList({ "김똠햏", "뭉게솔" }));
    EXPECT_EQ(names({ .includeResigned = true }), QStringList({ "김똠햏", "뭉게솔", "박햏" }));
    EXPECT_EQ(names({ .nameOrId = QStringLiteral("park01") }), QStringList());
    EXPECT_EQ(names({ .nameOrId = QStringLiteral("park01"), .includeResigned = true }), QStringList({ "박햏" }));
    EXPECT_EQ(names({ .team = QStringLiteral("영업팀") }), QStringList({ "김똠햏" }));
    // The apostrophe must reach the query as data, since inside a SQL literal it would end the
    // text.
    EXPECT_EQ(names({ .memo = QStringLiteral("it's") }), QStringList({ "김똠햏" }));

    // What was stored is in force at the next login.
    TLoginDb login;
    login.db = db();
    login.root = m_root.path();
    TSessionUser session;
    ASSERT_TRUE(CheckLogin(login, QStringLiteral("kim01"), QStringLiteral("pass1234x"), session));
    EXPECT_TRUE(session.deleteOk);
    EXPECT_FALSE(session.isAdmin);
    EXPECT_EQ(session.accessMode, 2);
    EXPECT_EQ(session.team, QStringLiteral("영업팀"));
    // This test never sets the fifth digit of share, so the 1 comes from the defaults for a new
    // user.
    EXPECT_EQ(session.share.mid(4, 1), QStringLiteral("1"));

    // Only the built-in administrator changes users.
    TUserAdminStore other = store(QStringLiteral("kim01"));
    TUserRow row = user(other, QStringLiteral("lee01"), QStringLiteral("이햏이"));
    // This store acts for kim01, so both writing and searching are turned down; a denied search
    // gives an empty list.
    EXPECT_EQ(other.Save(row, QStringLiteral("pass1234x")).status, TDbWriteResult::Status::Denied);
    EXPECT_TRUE(other.Search({}).isEmpty());
}

TEST_P(UserAdminTest, TheAdministratorAndTheLoggedInUserAreNotDeleted)
{
    TUserAdminStore s = store();
    TUserRow kim = user(s, QStringLiteral("kim01"), QStringLiteral("김똠햏"));
    ASSERT_TRUE(s.Save(kim, QStringLiteral("pass1234x")).ok());
    const QList<TUserRow> rows = s.Search({});
    ASSERT_EQ(rows.size(), 2);
    // A reference into rows, so the list must stay alive. The administrator comes second because
    // the list is sorted by name.
    const TUserRow &admin = rows.at(1);
    ASSERT_EQ(admin.value("USERID"), QStringLiteral("admin"));
    EXPECT_EQ(s.Delete(admin, false).message, QString::fromUtf16(kMsgAdminNotDeleted));
    // With the flag set, the rule about one's own account answers before the one about the
    // administrator.
    EXPECT_EQ(s.Delete(admin, true).message, QString::fromUtf16(kMsgSelfNotDeleted));
    EXPECT_TRUE(s.Delete(kim, false).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERINFO")), 1);
}

TEST_P(UserAdminTest, RenameOfStaffChangesEveryTableOrNone)
{
    TUserAdminStore s = store();
    TUserRow kim = user(s, QStringLiteral("kim01"), QStringLiteral("김똠햏"), QStringLiteral("영업팀"));
    ASSERT_TRUE(s.Save(kim, QStringLiteral("pass1234x")).ok());
    for (const char *table : { "ADDR", "CASH", "DAILY", "DAILYDOC" }) {
        for (int i = 0; i < 3; ++i) {
            // Rows 0 and 1 of each table carry the old name, row 2 another one. DDID and SOSOCK
            // start with values unlike the user's, so the rename has to replace them too. The
            // number is padded to six digits, giving 240101:000000:000002 for the last row.
            db().execute(QStringLiteral("INSERT INTO %1 (OID, DDNAME, DDID, SOSOCK) VALUES (?, ?, 'k', '옛팀')")
                             .arg(QLatin1String(table)),
                { QStringLiteral("240101:000000:%1").arg(i, 6, 10, QLatin1Char('0')),
                    i < 2 ? QStringLiteral("김똠") : QStringLiteral("남") });
        }
    }
    // The new name is the user's; the old one stays on the rows until the rename.
    EXPECT_FALSE(s.RenameStaff(QStringLiteral("김똠"), QStringLiteral("없는이름")).ok());

    // A failure in the middle (DAILY refuses the write) changes no table.
    db().execute(QStringLiteral("CREATE EXCEPTION E_NO 'no'"));
    // Makes every update of a DAILY row fail inside the database. The message then names that
    // table, and ADDR and CASH must still show the old name, so the whole rename has to stand or
    // fall as one.
    db().execute(QStringLiteral("CREATE TRIGGER DAILY_NO FOR DAILY BEFORE UPDATE AS BEGIN EXCEPTION E_NO; END"));
    const TDbWriteResult failed = s.RenameStaff(QStringLiteral("김똠"), QStringLiteral("김똠햏"));
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("[DAILY]"))) << failed.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE DDNAME = ?"), { QStringLiteral("김똠") }), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CASH WHERE DDNAME = ?"), { QStringLiteral("김똠") }), 2);

    db().execute(QStringLiteral("DROP TRIGGER DAILY_NO"));
    const TDbWriteResult done = s.RenameStaff(QStringLiteral("김똠"), QStringLiteral("김똠햏"));
    ASSERT_TRUE(done.ok()) << done.message.toStdString();
    // Two matching rows in each of the four tables: 2 x 4 = 8.
    EXPECT_EQ(done.rows, 8);
    for (const char *table : { "ADDR", "CASH", "DAILY", "DAILYDOC" }) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DDNAME = ? AND DDID = ? AND SOSOCK = ?")
                            .arg(QLatin1String(table)),
                      { QStringLiteral("김똠햏"), QStringLiteral("kim01"), QStringLiteral("영업팀") }),
            2)
            << table;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE DDNAME = ?"), { QStringLiteral("남") }), 1);
}

// The list and the editor: a user added, one left unsaved, a rename with
// the cascade over the customers he is in charge of.
TEST_P(UserAdminTest, TheFormsAddEditAndRenameThroughTheStore)
{
    TUserAdminEnv env;
    env.ctx = m_ctx;
    env.loggedInUserId = QStringLiteral("admin");
    env.teams = { QStringLiteral("영업팀"), QStringLiteral("본사") };
    QStringList told, asked;
    env.inform = [&](const QString &t) { told << t; };
    // Agrees to every question, so the cascade goes ahead, and keeps the texts to be counted.
    env.ask = [&](const QString &t) {
        asked << t;
        return true;
    };
    TfrmUserAdmin form(env);
    ASSERT_EQ(form.grid->rowCount(), 1);

    // An editor closed before anything was typed leaves no row behind.
    QStringList shareTicks;
    // Runs in place of the modal editor: the form hands over the editor it has built and the
    // lambda plays the user. The ticks are read before anything is changed, so they show the
    // defaults for a new user.
    form.runEditor = [&](TfrmUserEdit &e) {
        for (QCheckBox *box : std::as_const(e.cbShare)) {
            if (box->isChecked()) {
                shareTicks << box->text();
            }
        }
        e.reject();
    };
    form.AddUser();
    EXPECT_EQ(form.grid->rowCount(), 1);
    EXPECT_EQ(shareTicks, QStringList({ "일정관리", "입/출금 리스트", "본인 업무일지만 보기" }));

    form.runEditor = [](TfrmUserEdit &e) {
        e.edUserid->setText(QStringLiteral("kim01"));
        e.edName->setText(QStringLiteral("김똠햏"));
        e.edPassword->setText(QStringLiteral("short"));
        // The weak password is refused and the editor stays usable, so the second Save works on
        // the same object.
        e.Save();
        ASSERT_FALSE(e.saved());
        e.edPassword->setText(QStringLiteral("pass1234x"));
        e.cbSosock->setCurrentText(QStringLiteral("영업팀"));
        e.Save();
    };
    form.AddUser();
    EXPECT_EQ(told, QStringList { QString::fromUtf16(kMsgWeakPassword) });
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        form.show();
        form.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/useradmin.png"));
        TUserAdminStore s(env.ctx, env.loggedInUserId);
        TfrmUserEdit editor(s, env, form.rows().first());
        editor.show();
        editor.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/useredit.png"));
    }
    ASSERT_EQ(form.grid->rowCount(), 2);
    EXPECT_EQ(form.rows().first().value("SOSOCK"), QStringLiteral("영업팀"));

    db().execute(QStringLiteral("INSERT INTO ADDR (OID, NAME, DDNAME) VALUES ('240101:000000:000001', '고객', '김똠햏')"));
    // EditUser works on the selected row; row 0 is kim01, as the list is sorted by name.
    form.grid->selectRow(0);
    form.runEditor = [](TfrmUserEdit &e) {
        e.edName->setText(QStringLiteral("김햏똠"));
        e.Save();
    };
    form.EditUser();
    EXPECT_EQ(asked.size(), 1);
    // The inserted customer had no DDID, so finding kim01 there shows that the cascade wrote the
    // id along with the new name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE DDNAME = ? AND DDID = 'kim01'"),
                  { QStringLiteral("김햏똠") }),
        1);
    EXPECT_EQ(form.rows().first().value("NAME"), QStringLiteral("김햏똠"));
}

// Runs each test of the fixture once per database target.
INSTANTIATE_TEST_SUITE_P(Both, UserAdminTest, VUDOVOR_FB_TARGETS);
