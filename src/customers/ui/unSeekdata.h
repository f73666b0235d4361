#pragma once
// The detailed search dialog TfrmSeekdata ("자료찾기"): about thirty inputs
// over the customer table turned into one condition, a row limit and an OK
// flag. It runs no query of its own besides filling its pick lists.

#include "unDbFunctions.h"
#include "unFieldTitle.h"
#include "unSeekCondition.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QButtonGroup;

struct TSeekEnv {
    TDbContext ctx;
    TSeekOptions options;
    TFieldTitles titles;
    QString fontName; // FONT_NAME of GRID_FONT
};

class TfrmSeekdata : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSeekdata(TSeekEnv env, QWidget *parent = nullptr);

    bool SeekOk = false;
    SqlCondition SeekWhere;
    int SeekLimit = 0;
    QString ConcernsText;
    SqlCondition ConcernsWhere;

    // The inputs as the condition builder reads them.
    TSeekInput input() const;
    // "검색": builds the condition; a wrong birthday or wedding date shows its
    // message and keeps the dialog open.
    void btnOkClick();
    // The message boxes; tests replace it.
    std::function<void(const QString &)> inform;
    // The group picker; by default PickConcerns.
    std::function<QStringList()> pickGroups;

    QLineEdit *edName, *edIpin, *edNamecode, *edOffice, *edBranch, *edDuty, *edTel, *edEmail;
    QComboBox *cblUser, *cblSosock, *cblConcern1, *cblConcern2;
    QLineEdit *edDong, *edZip, *edSeekstr, *edMemo;
    QCheckBox *cbPic;
    QButtonGroup *rgSex, *rgMask;
    QRadioButton *rbBirthmode0, *rbBirthmode1;
    QLabel *labBirthday, *labConcerns;
    QLineEdit *edBirthdays, *edBirthdaye, *edMarrydays, *edMarrydaye, *edWdates, *edWdatee, *edEdates,
        *edEdatee;
    QLineEdit *edUserdate0s, *edUserdate0e, *edUserdate1s, *edUserdate1e;
    QComboBox *cbExtstr, *cbExtstrDoc, *cblLimit;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *dateEdit(QWidget *parent, const QString &name);
    void fillLists();
    void cbExtstrChange();
    void sbSeekConcernsClick();

    TSeekEnv m_env;
    QList<QLineEdit *> m_dateEdits;
};
