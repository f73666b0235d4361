#pragma once
// "외부 프로그램 연결" (TfrmToolbutton): the program or web page behind each
// of the eight tool links of the toolbar. The web-mail page is also the one
// the web links keep.

#include "unLogin.h"
#include "unWebLinkInfo.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QTabWidget;

inline constexpr int kToolButtonLinks = 8;
inline constexpr int kToolButtonMailSlot = 5;

struct TToolbuttonEnv {
    TUserInfo *info = nullptr;
    TSessionUser *user = nullptr;
    TWebLinkInfo *web = nullptr;
    TSettingsContext settings;
    QString webBasePath; // base_path of the base information (browse.ini)
    // The file chooser of a browse button (the current text given); empty: cancelled.
    std::function<QString(QWidget *owner, const QString &current)> chooseFile;
    std::function<void(const QString &)> inform;
};

class TfrmToolbutton : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmToolbutton(TToolbuttonEnv env, QWidget *parent = nullptr);

    QLineEdit *linkBox(int slot) const { return m_boxes[size_t(slot)]; }
    // "찾아보기" of a slot's row.
    void Browse(int slot);
    // "저장": the boxes into the links, both files saved, the dialog closed.
    bool Save();

    QTabWidget *tabs = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TToolbuttonEnv m_env;
    std::array<QLineEdit *, kToolButtonLinks> m_boxes {};
};
