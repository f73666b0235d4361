#pragma once
// The relation category editor TfrmConcern ("관계"): first-level names on the
// left, the second-level names of the current first-level name on the right.
// Every change is written at once; closing undoes nothing.

#include "unConcernStore.h"
#include "unGridLayout.h"

#include <QDialog>

#include <functional>

class QAction;
class TNameListPanel;

struct TConcernEnv {
    TDbContext ctx;
    TGridLook look;
    // The user's field titles (CONCERN1, CONCERN2).
    std::function<QString(const QString &field)> fieldTitle;
};

class TfrmConcern : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConcern(TConcernEnv env, QWidget *parent = nullptr);

    TNameListPanel *first() const { return m_first; }
    TNameListPanel *second() const { return m_second; }
    QAction *orphanDeleteAction() const { return N11; }

    // The message boxes; tests replace them.
    std::function<void(const QString &)> inform;
    std::function<bool(const QString &caption, const QString &text)> ask;

    void OpenConcern1();
    void OpenConcern2();
    void sbDlete1Click();
    void sbDelete2Click();
    void N11Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tell(const TDbWriteResult &result);

    TConcernEnv m_env;
    TNameListPanel *m_first = nullptr;
    TNameListPanel *m_second = nullptr;
    QAction *N11 = nullptr;
    bool m_opening = false;
};

void ShowConcernEditor(QWidget *owner, TConcernEnv env);
