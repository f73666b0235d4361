#pragma once
// The honorific titles TfrmJonching ("존칭"): the honorifics of table JONCHING
// that labels print after a name, and the default one a new customer gets.

#include "unDbFunctions.h"
#include "unGridLayout.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class TNameListPanel;

struct TJonchingEnv {
    TDbContext ctx;
    TGridLook look;
    QString defaultTitle; // prn_jonching_default
    // Stores a changed default and saves the user settings.
    std::function<void(const QString &title)> saveDefault;
};

// Bytes an honorific may take (three Korean characters).
inline constexpr int kJonchingBytes = 6;

class TfrmJonching : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmJonching(TJonchingEnv env, QWidget *parent = nullptr);

    TNameListPanel *list() const { return m_list; }
    QLineEdit *edJonching = nullptr;
    std::function<void(const QString &)> inform;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TJonchingEnv m_env;
    TNameListPanel *m_list = nullptr;
};

void ShowJonchingEditor(QWidget *owner, TJonchingEnv env);
