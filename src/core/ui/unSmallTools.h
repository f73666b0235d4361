#pragma once
// Three small dialogs: the fixed-column chooser of the customer list
// (TfrmListFixedcol), the rebuild of the relation categories from the
// customers (TfrmAutoReconcern) and the customer-folder choice of the record
// form (TfrmPhoto_config). Each is made for one use and shown modally.

#include "unDbFunctions.h"
#include "unSettingsContext.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QLabel;

class TfrmListFixedcol : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListFixedcol(QWidget *parent = nullptr);
    // 0 to 3; any other value chooses "고정컬럼 없음 (기본값)".
    void setFixedCols(int count);
    // The last choice, however the dialog was closed.
    int fixedCols() const { return m_count; }

private:
    QButtonGroup *m_choices = nullptr;
    int m_count = 0;
};

// Shows the chooser over `current` and answers the chosen number.
int ChooseFixedColumns(QWidget *owner, int current);

class TfrmAutoReconcern : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAutoReconcern(TDbContext ctx, QWidget *parent = nullptr);
    // "생성": the rebuild, then its result told. True when it succeeded.
    bool Rebuild();
    std::function<void(const QString &)> inform;

private:
    TDbContext m_ctx;
};

inline constexpr char16_t kMsgWorkDone[] = u"작업이 완료 되었습니다.";
inline constexpr char16_t kMsgWorkFailed[] = u"작업에 실패 했습니다.";

class TfrmPhoto_config : public QDialog
{
    Q_OBJECT
public:
    // `settings` locates address.ini, where the default folder of every
    // customer folder (working_photo_path) lives.
    explicit TfrmPhoto_config(TSettingsContext settings, QWidget *parent = nullptr);

    // The customer's folder shown when the dialog opens.
    void setFolder(const QString &folder);
    // Applied ("적용"): the folder shown; otherwise nothing was chosen.
    bool applied() const { return m_applied; }
    QString folder() const { return m_result; }
    QString defaultFolder() const;

    // "경로 찾기" and "기본경로:". The default folder is saved at once.
    void ChooseFolder();
    void ChooseDefaultFolder();
    void Apply();

    // The folder picker (preselected folder in, chosen folder out, empty when
    // cancelled); TfrmGetDirectoryPath unless replaced (tests).
    std::function<QString(const QString &start)> pickFolder;

private:
    TSettingsContext m_settings;
    QLabel *labPicpath = nullptr;
    QLabel *labDefault = nullptr;
    QString m_result;
    bool m_applied = false;
};
