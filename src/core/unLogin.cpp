/*
 * Checks an id and password against USERINFO, turns the matching row into the session record and
 * writes password and profile changes back to that table. CheckLogin lets LoginPasswordMatches
 * test the rows and LoadSessionUser copy the one that fits. LoadUserInfo must read the settings
 * file before it calls CheckLogin, because the remembered id and password come from there;
 * ApplySessionToUserInfo then carries the session's values back into the settings. A db::Error
 * from a statement is logged here and reaches the caller only as false, or not at all when just
 * the hash upgrade failed.
 */
#include "unLogin.h"

#include "unCodepage.h"
#include "unDbFunctions.h"
#include "unGridLayout.h"
#include "unNetworkFlag.h"
#include "unRestructure.h"

#include <QLoggingCategory>

#include <sodium.h>

Q_LOGGING_CATEGORY(lcLogin, "vudovor.login")

namespace
{

// sodium_init answers 0 on the first call and 1 when the library was set up before, so only a
// negative value is a failure. The static keeps the first answer for the whole run: after a
// failure no hash is made or verified until the program is restarted.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The bytes that go into a hash and into its verification. The upper-casing and the CP949 encoding
// are part of what was hashed, so changing either one would make existing hashes stop matching.
// "abc123" and "ABC123" give the same bytes.
QByteArray passwordBytes(const QString &password)
{
    return cp949::encode(password.toUpper());
}

// A column of the row as text, empty when an older database lacks it.
QString column(const db::Row &row, const char *name)
{
    const int i = row.indexOf(QLatin1String(name));
    // Trimming drops the padding of fixed-width columns, so "F  " compares equal to "F".
    return i < 0 ? QString() : row.text(i).trimmed();
}

QString cut(const QString &text, int capacity)
{
    return cp949::cutText(text, capacity - 1);
}

bool grants(const QString &flag)
{
    return flag != QLatin1String("F");
}

} // namespace

bool TLoginDb::ensureConnected() const
{
    if (connect) {
        return connect();
    }
    return db.isAttached();
}

// ---- passwords -------------------------------------------------------------

QString HashLoginPassword(const QString &password)
{
    if (!sodiumReady()) {
        return {};
    }
    const QByteArray bytes = passwordBytes(password);
    char out[crypto_pwhash_STRBYTES];
    // The library puts a fresh random salt and the cost settings into the text, so hashing one
    // password twice gives two different strings. Two hashes can therefore not be compared as
    // text; LoginPasswordMatches has to call the verify function.
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        return {};
    }
    return QString::fromLatin1(out);
}

bool IsLoginPasswordHash(const QString &stored)
{
    // The prefix covers the argon2i and argon2id forms alike; a value without it is compared as a
    // plain password.
    return stored.startsWith(QLatin1String("$argon2"));
}

bool LoginPasswordMatches(const QString &stored, const QString &entered)
{
    if (!IsLoginPasswordHash(stored)) {
        return stored.toUpper() == entered.toUpper();
    }
    if (!sodiumReady()) {
        return false;
    }
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = passwordBytes(entered);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool IsStrongPassword(const QString &text)
{
    bool letter = false;
    bool digit = false;
    for (QChar c : text) {
        // Only ASCII letters and digits set the flags; other characters, Hangul included, add to
        // the length alone. "abcdefg1" passes with 8 characters, "abcdefgh" lacks the digit.
        const char16_t u = c.unicode();
        letter = letter || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        digit = digit || (u >= '0' && u <= '9');
    }
    return text.size() >= 8 && letter && digit;
}

QString CheckNewPassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    if (newPassword == oldPassword) {
        return QString::fromUtf16(kMsgSameAsOld);
    }
    if (newPassword != confirmation) {
        return QString::fromUtf16(kMsgConfirmDiffers);
    }
    if (!IsStrongPassword(newPassword)) {
        return QString::fromUtf16(kMsgWeakPassword);
    }
    return {};
}

// ---- the user's row ----------------------------------------------------------

void LoadSessionUser(TSessionUser &user, const db::Row &row)
{
    user.officeId = cut(column(row, "OFFICEID"), 23);
    user.userId = cut(column(row, "USERID"), 23);
    user.team = cut(column(row, "SOSOCK"), 23);
    bool number = false;
    const int mode = column(row, "ACCESSMOD").toInt(&number);
    user.accessMode = number ? mode : amAll;
    user.isAdmin = grants(column(row, "DUTY"));
    user.readOk = grants(column(row, "READOK"));
    user.writeOk = grants(column(row, "WRITEOK"));
    user.deleteOk = grants(column(row, "DELETEOK"));
    const QString hidden = column(row, "HIDDENSHOW");
    user.hiddenShow = hidden == QLatin1String("1") || hidden == QLatin1String("T");
    QString share = column(row, "SHARE");
    // A value of 22 characters gains two zeros and so reaches 24; lengths outside 21 to 23 are not
    // padded.
    if (share.size() >= 21 && share.size() <= 23) {
        // Rows from before the three newest switches: those positions deny.
        share = share.leftJustified(24, QLatin1Char('0'));
    }
    user.share = cut(share, 52);
    user.name = cut(column(row, "NAME"), 27);
    // Keeps the row's own text: CheckLogin may swap the name shown for the built-in administrator,
    // and SaveOwnUserRow then writes this one back.
    user.managerName = cut(column(row, "NAME"), 21);
    user.mobile = cut(column(row, "HPHONE"), 17);
    user.addr1 = cut(column(row, "ADD11"), 81);
    user.addr2 = cut(column(row, "ADD12"), 81);
    user.zip = cut(column(row, "ZIP1"), 10);
    user.tel = cut(column(row, "TEL1"), 17);
    user.email = cut(column(row, "EMAIL"), 82);
    user.kphone = cut(column(row, "KPHONE"), 22);
    user.isCid = column(row, "ISCID").left(1);
    user.isCtiAdmin = column(row, "ISCTIADMIN").left(1);
    user.isRec = column(row, "ISREC").left(1);
    user.isRecRead = column(row, "ISRECREAD").left(1);
    user.isRecDel = column(row, "ISRECDEL").left(1);
    user.isManager = column(row, "ISMANAGER").left(1);
    user.isSales = column(row, "ISSALES").left(1);
    user.isAs = column(row, "ISAS").left(1);
}

namespace
{

// A plain password that just logged in is replaced by its hash; when that
// fails (an old column too narrow, a lost connection) it stays as it was.
void upgradeStoredPassword(TLoginDb &login, const QString &oid, const QString &password)
{
    const QString hash = HashLoginPassword(password);
    if (hash.isEmpty()) {
        return;
    }
    try {
        login.db.execute(QStringLiteral("UPDATE USERINFO SET USERPWD = ? WHERE OID = ?"), { hash, oid });
    } catch (const db::Error &e) {
        qCWarning(lcLogin) << "stored password not upgraded:" << e.message();
    }
}

} // namespace

bool CheckLogin(TLoginDb &login, const QString &userId, const QString &password, TSessionUser &user)
{
    if (!login.ensureConnected()) {
        return false;
    }
    // Filled apart from the caller's record, which is assigned only once the login has succeeded;
    // a wrong password or a failed query therefore cannot damage an earlier login.
    TSessionUser found;
    QString oid;
    QString stored;
    try {
        db::Cursor c = login.db.select(QStringLiteral("SELECT * FROM USERINFO WHERE USERID = ?"), { userId });
        bool matched = false;
        // Several rows may share the id, so a wrong password moves on to the next row. After a
        // match `stored` holds that row's value, which decides below whether the hash upgrade is
        // due.
        while (!matched && c.next()) {
            const db::Row row = c.row();
            stored = column(row, "USERPWD");
            if (LoginPasswordMatches(stored, password)) {
                LoadSessionUser(found, row);
                oid = column(row, "OID");
                matched = true;
            }
        }
        if (!matched) {
            return false;
        }
    } catch (const db::Error &e) {
        qCWarning(lcLogin) << "login query failed:" << e.message();
        CreateMarkerFile(login.root, QLatin1String(kRestructMarker));
        return false;
    }
    // The cursor went out of scope with the try block, so the UPDATE does not run while the SELECT
    // is still open. The login succeeds whether or not the upgrade does.
    if (!IsLoginPasswordHash(stored)) {
        upgradeStoredPassword(login, oid, password);
    }
    found.password = cut(password, 23);
    if (found.userId == QLatin1String("admin") && found.name == QStringView(kBuiltinAdminName)) {
        found.name = QString::fromUtf16(kBuiltinAdminShownName);
    }
    found.loggedIn = true;
    user = found;
    return true;
}

bool LoadUserByName(TLoginDb &login, const QString &name, TSessionUser &user)
{
    // Unlike CheckLogin, this drops the earlier contents even when the look-up then fails, so a
    // caller must not pass a session record it wants to keep.
    user = TSessionUser();
    if (!login.ensureConnected()) {
        return false;
    }
    try {
        db::Cursor c = login.db.select(QStringLiteral("SELECT * FROM USERINFO WHERE NAME = ?"), { name });
        if (!c.next()) {
            return false;
        }
        LoadSessionUser(user, c.row());
        return true;
    } catch (const db::Error &e) {
        qCWarning(lcLogin) << "user look-up failed:" << e.message();
        return false;
    }
}

bool SaveOwnUserRow(TLoginDb &login, TSessionUser &user, const TUserInfo &info)
{
    user.name = info.name;
    user.mobile = info.uphon;
    user.addr1 = info.addr1;
    user.addr2 = info.addr2;
    user.zip = info.zip;
    user.tel = info.utel;
    user.email = info.email;
    if (!info.user_pwd.isEmpty()) {
        user.password = info.user_pwd;
    }
    // The built-in administrator's shown name never replaces the row's own.
    const QString storedName
        = user.userId == QLatin1String("admin") && user.name == QStringView(kBuiltinAdminShownName)
        ? user.managerName
        : user.name;
    if (!login.ensureConnected()) {
        return false;
    }
    try {
        const QString today = login.currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The values must stay in the order of the question marks: these eight, then the hash if
        // there is one, then the id of the WHERE clause, ten in all with a password.
        db::Params params { storedName, user.mobile, user.addr1, user.addr2, user.zip, user.tel, user.email,
            today };
        QString sql
            = QStringLiteral("UPDATE USERINFO SET NAME = ?, HPHONE = ?, ADD11 = ?, ADD12 = ?, ZIP1 = ?,"
                             " TEL1 = ?, EMAIL = ?, EDATE = ?");
        if (!user.password.isEmpty()) {
            const QString hash = HashLoginPassword(user.password);
            if (hash.isEmpty()) {
                return false;
            }
            sql += QStringLiteral(", USERPWD = ?");
            params << hash;
        }
        params << user.userId;
        login.db.execute(sql + QStringLiteral(" WHERE USERID = ?"), params);
        // The two differ only for the built-in administrator under the shown name, and there
        // managerName already is the text that was stored.
        if (storedName == user.name) {
            user.managerName = cut(storedName, 21);
        }
        return true;
    } catch (const db::Error &e) {
        qCWarning(lcLogin) << "own user row not saved:" << e.message();
        return false;
    }
}

bool SetUserPassword(TLoginDb &login, const QString &userId, const QString &newPassword)
{
    if (userId.size() <= 4 || newPassword.size() <= 4) {
        return false;
    }
    if (!login.ensureConnected()) {
        return false;
    }
    const QString hash = HashLoginPassword(newPassword);
    if (hash.isEmpty()) {
        return false;
    }
    try {
        login.db.execute(
            QStringLiteral("UPDATE USERINFO SET USERPWD = ? WHERE USERID = ?"), { hash, userId });
        return true;
    } catch (const db::Error &e) {
        qCWarning(lcLogin) << "password not stored:" << e.message();
        return false;
    }
}

// ---- the user settings with the login --------------------------------------

void ApplySessionToUserInfo(TUserInfo &info, const TSessionUser &user)
{
    // Without a login the settings keep what the file gave them; copying an empty record would
    // wipe the remembered id and password.
    if (!user.loggedIn) {
        return;
    }
    info.user_id = user.userId;
    info.user_pwd = user.password;
    info.name = user.name;
    info.zip = user.zip;
    info.addr1 = user.addr1;
    info.addr2 = user.addr2;
    info.utel = user.tel;
    info.uphon = user.mobile;
    info.email = user.email;
    info.sosock = user.team;
    info.db_accessmod = user.accessMode;
}

bool LoadUserInfo(TUserInfo &info, TSessionUser &user, TLoginDb &login, const TSettingsContext &ctx,
    const QString &swHomepage, const TToolFinder &finder)
{
    ReadUserInfoFile(info, ctx, swHomepage, finder);
    LoadNetworkFlag(info.is_network);
    // A ratio below 78 becomes 98 and the row-line colour is worked out anew from the selection
    // colour: 77 is replaced, 78 keeps its stored colour. SELECT_BCOLOR must have been read by
    // then.
    if (info.GRID_BCOLOR_ROWLINE_RATIO < 78) {
        info.GRID_BCOLOR_ROWLINE_RATIO = 98;
        info.GRID_BCOLOR_ROWLINE = int(LightenColor(TColor(info.SELECT_BCOLOR), 98));
    }
    const bool ok = CheckLogin(login, info.user_id, info.user_pwd, user);
    // An earlier login still holds after a failed re-login: its slots stay.
    ApplySessionToUserInfo(info, user);
    return ok;
}

bool SaveUserInfo(const TUserInfo &info, const TSessionUser &user, const TSettingsContext &ctx)
{
    // The session's values go into a copy, so the file receives them while the caller's settings
    // stay as they are.
    TUserInfo out = info;
    ApplySessionToUserInfo(out, user);
    const bool ok = WriteUserInfoFile(out, ctx);
    SaveNetworkFlag(out.is_network);
    return ok;
}

// ---- the login dialog's attempts ---------------------------------------------

TLoginAttempts::Result TLoginAttempts::attempt(
    const QString &userId, const QString &password, const std::function<bool()> &connect, const Check &check)
{
    // Counted before anything is checked, so an entry that is too short or a failed connection
    // uses up an attempt as well.
    ++m_count;
    Result r;
    if (userId.size() < 4 || password.size() < 4) {
        r.message = QString::fromUtf16(kMsgLoginTooShort);
    } else if (connect && connect()) {
        if (check(userId.trimmed(), password.trimmed())) {
            r.outcome = Outcome::Success;
            return r;
        }
        r.message = QString::fromUtf16(kMsgLoginWrong);
        r.clearBoxes = true;
        r.showDbButton = true;
    }
    // Success has returned above, so a right password on the last allowed attempt still logs in.
    // With 3 allowed, two failures give Retry and the third gives Failed. After a failed
    // connection the message is empty.
    if (m_count >= m_allowed) {
        r.outcome = Outcome::Failed;
    }
    return r;
}
