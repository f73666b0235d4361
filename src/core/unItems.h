#pragma once
// Code lists: the short lists the office keeps itself (memo kinds, states, job
// titles, teams ...), all in the table ITEMS told apart by ITEMOID, and the
// small per-user lists of up to nine entries (list 14: the user's LG U+ lines).
//
// Code lists have no owner: they are never owner-filtered (the same list for
// every user), and only an administrator changes them.

#include "dbDatabase.h"
#include "unAccessFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

inline constexpr char kItemsTable[] = "ITEMS";
inline constexpr int kItemKindCount = 20; // indexed by list number; 0 and 14 unused
inline constexpr int kUserItemList = 14;  // the per-user list of the telephony link

struct TItemKind {
    int number = 0;
    int left = -1;  // -1: centred
    int top = -1;   // -1: centred
    int width = 0;  // 0: from the maximum length
    QString listName;
    QString caption;
    int maxLength = 0;
};

using TItemKinds = std::array<TItemKind, kItemKindCount>;

void InitItemKind(TItemKind &kind, int number);
// Fills 1 to 13 and 15 to 19.
void InitItemKinds(TItemKinds &kinds);

// The texts of list `number` in SORTNO order, after `first` when given (even an
// empty one). A db::Error reaches the caller, with `items` holding only `first`.
void LoadItems(db::Database &db, QStringList &items, int number, const std::optional<QString> &first = std::nullopt);

// ---- per-user lists ---------------------------------------------------------

struct TUserItem {
    QString oid;
    int itemOid = 0;
    int sortNo = 0;
    QString doc;
    QString ext1Gubun;
    QString ext1Title;
    QString ext1Doc;
    int ext1Num = 0;
    friend bool operator==(const TUserItem &, const TUserItem &) = default;
};

// Index = SORTNO; entries 1 to 9 are used.
using TUserItems = std::array<TUserItem, 10>;

// The user's rows of the list: a row whose SORTNO is 1 to 9 fills that entry;
// entries without a row keep what they held.
void LoadUserItems(db::Database &db, TUserItems &items, const QString &userId, int number);

// Replaces the user's rows of the list by entries 1 to 9 (empty ones too) in
// one transaction: either all nine rows are there afterwards or the old rows
// stay. A user's own list is not owner-filtered, so a user limited to his own
// customers replaces his rows as well. Throws db::Error.
void SaveUserItems(db::Database &db, const TOwnerScope &user, const TUserItems &items, const QString &userId,
                   int number);

// ---- the code-list editor ---------------------------------------------------

struct TGubunRow {
    QString oid;
    QString doc;
    int sortNo = 0;
};

// What the editor TfrmGetgubun shows and changes; every change is written and
// committed at once, and the rows are read again afterwards.
class TGubunEditor {
public:
    struct User {
        TOwnerScope scope;
        bool isAdmin = false;
    };

    TGubunEditor(db::Database db, TItemKind kind, User user);

    const TItemKind &kind() const { return m_kind; }
    bool readOnly() const { return !m_user.isAdmin; }

    // Reads the list; a list without an order yet (the last SORTNO 1 or less)
    // is numbered 2, 3, 4 ... in its present order.
    void open();
    const QList<TGubunRow> &rows() const { return m_rows; }
    int counter() const { return m_counter; }

    // The entry text cut to the list's maximum length (characters).
    QString cutEntry(const QString &text) const;

    // Each answers the index of the row afterwards (-1 when nothing was done).
    // Empty texts and a read-only editor change nothing.
    int append(const QString &doc);
    int update(int index, const QString &doc);
    bool remove(int index);
    // Swaps the SORTNO of the row and its neighbour; nothing at the list's end.
    int moveUp(int index);
    int moveDown(int index);

private:
    void reload();
    int indexOfOid(const QString &oid) const;
    int swapWith(int index, int other);

    db::Database m_db;
    TItemKind m_kind;
    User m_user;
    QList<TGubunRow> m_rows;
    int m_counter = 2;
};

struct TSessionUser;
// The editor's view of the logged-in user.
TGubunEditor::User GubunUser(const TSessionUser &user);

// ---- the relation-group picker ----------------------------------------------

struct TConcernsRequest {
    QString fieldName;
    QString currentText;
};
struct TConcernsAnswer {
    bool accepted = false;
    QString condition; // the search condition of the chosen groups
    QString names;     // the chosen group names, one a line
};
// The dialog of the relation groups registers itself here.
using TConcernsDialog = std::function<TConcernsAnswer(const TConcernsRequest &)>;
void SetConcernsDialog(TConcernsDialog dialog);
// Opens the relation-group dialog; copies its condition and names into the
// outputs that are given, each only when the answer is not empty. False when
// no dialog is registered.
bool PickConcerns(const TConcernsRequest &request, QString *condition, QString *names);
