#pragma once
// The telephone part of the main window beside the caller panel: the state
// panel pnState (status line of the link, phone icon, settings and call
// buttons, recording controls), the call history box with its menu, and the
// soft-phone panel pnPhone (keypad and call buttons of the LG U+ lines and
// the IP telephone). The link binds the buttons; this form only shows.

#include "unDeviceKinds.h"

#include <QColor>
#include <QWidget>

#include <array>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

class TfrmPhonePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPhonePanel(QWidget *parent = nullptr);

    void applyShape(const TPhonePanelShape &shape);
    // ShowPhoneStatus: the text alone, the tag hidden.
    void ShowPhoneStatus(const QString &text, const QColor &color);
    // ShowCtiMessage: the tag and the text.
    void ShowCtiMessage(const QString &tag, const QString &text, const QColor &color);
    // ShowDeviceIcon: the small shape's colour and the settings button's picture.
    void ShowDeviceIcon(const QString &pictureFile, const QColor &color);
    void setHistory(const QStringList &lines);

    // pnState
    QFrame *pnState;
    QLabel *spState, *labSubcmd, *labState, *labSockets, *labPhoene_number, *labRec;
    QPushButton *sbCticonfig, *sbPhonecall, *sbRecord, *sbStop;
    QProgressBar *cgDownload, *mmlLeft, *mmlRight;
    // the call history
    QComboBox *cbTel;
    QPushButton *sbGo;
    QMenu *pmCti;
    QAction *nnCti_seek, *nnCti_hangup, *nnCti_delete, *nnCti_delete_all;
    // pnPhone
    QFrame *pnPhone;
    std::array<QPushButton *, 12> sbNum {}; // sbNum1 .. sbNum12, tags 1..9, 0, 10, 11
    QPushButton *sbHangon, *sbHangoff, *sbCallme, *sbMute, *sb3Way, *sbRedial, *sbTelskip, *sbHangup,
        *sbEarpiece, *sbGo_tel, *sbTelclose;
    QLabel *labHold, *labTran, *labDnd, *labRectime;
};

// The tag of keypad button sbNum<i> (1-based): 1..9, then 0, 10 and 11.
int KeypadTag(int button);
