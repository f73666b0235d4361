#pragma once
// The user list TfrmUserAdmin and the user editor TfrmUserEdit of the
// built-in administrator, over TUserAdminStore.

#include "unUserAdminStore.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

struct TUserAdminEnv {
    TDbContext ctx;
    QString loggedInUserId;
    bool maintenance = false; // first argument "QUILLS": record ids shown, the administrator deletable
    QStringList teams; // code list 12
    std::function<QString(const QString &)> formatPhone;
    // The logged-in user's own row was saved (with the new password, or
    // empty when it stayed): his session follows it.
    std::function<void(const QString &newPassword)> ownRowSaved;
    // Message boxes; tests answer them.
    std::function<void(const QString &)> inform;
    std::function<bool(const QString &)> ask;
};

class TfrmUserEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmUserEdit(TUserAdminStore &store, const TUserAdminEnv &env, TUserRow row, QWidget *parent = nullptr);

    const TUserRow &row() const { return m_row; }
    bool saved() const { return m_saved; }
    QString savedPassword() const { return m_savedPassword; }
    // "저장": the checks, then the row is written; the editor closes on success.
    void Save();

    QLineEdit *edUserid, *edPassword, *edName, *edHphone, *edTel1, *edKphone, *edEmail, *edDoc;
    QComboBox *cbSosock;
    QList<QRadioButton *> rbScope;
    QCheckBox *cbAdmin, *cbDelete, *cbHidden, *cbManager, *cbSales, *cbAs, *cbResign;
    QList<QCheckBox *> cbShare; // by SHARE position, see kSharePositions
    QPushButton *bcmdSave, *bcmdClose;

private:
    void collect();

    TUserAdminStore &m_store;
    TUserAdminEnv m_env;
    TUserRow m_row;
    bool m_saved = false;
    QString m_savedPassword;
};

class TfrmUserAdmin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserAdmin(TUserAdminEnv env, QWidget *parent = nullptr);

    void Search();
    void AddUser();
    void EditUser();
    void DeleteUser();
    const QList<TUserRow> &rows() const { return m_rows; }
    // Tests stand in for the modal editor: it gets the editor before it runs.
    std::function<void(TfrmUserEdit &)> runEditor;

    QLineEdit *edName, *edMemo;
    QComboBox *cbTeam;
    QCheckBox *cbResigned;
    QTableWidget *grid;

private:
    void edit(TUserRow row);
    int currentIndex() const;

    TUserAdminEnv m_env;
    TUserAdminStore m_store;
    QList<TUserRow> m_rows;
};

// Opens the user list for the built-in administrator; anyone else is told
// that only he may.
void ShowUserAdmin(const TUserAdminEnv &env, QWidget *owner);
