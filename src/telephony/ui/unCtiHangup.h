#pragma once
// The dial pad TfrmCtiHangup ("전화걸기"): the customer's numbers or a typed
// one, the keypad, the user's LG U+ lines, and the dial request through the
// dial dispatcher. Borderless, centred on its owner, dragged by its picture;
// shown modally, one at a time (Dm->HangupForm while it exists).

#include "unCallRecord.h"
#include "unDeviceAdapter.h"
#include "unDialDispatch.h"

#include <QDialog>
#include <QPoint>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

struct TDialPadEnv {
    int kind = 0;
    TDialDispatcher *dispatcher = nullptr;
    IDeviceAdapter *adapter = nullptr; // for "끊기"
    TUserItems lines {}; // list 14 of the logged-in user
    // Shows a refusal or failure (a message box in the program).
    std::function<void(const QString &)> message;
};

class TfrmCtiHangup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCtiHangup(TDialPadEnv env, QWidget *parent = nullptr);
    ~TfrmCtiHangup() override;

    // The numbers offered (the first is selected), the name, office and key.
    void setNumbers(const QStringList &numbers, int selected = 0);
    void setCustomer(const QString &oid, const QString &name, const QString &office);
    void setRecord(const TCallRecord &record) { m_record = record; }
    const TCallRecord &record() const { return m_record; }
    // labState: the dialling progress the serial box reports.
    void ShowDialPadState(const QString &text);

    void keypad(QChar c); // sbNum*: appends unless the number holds 20 characters
    void DialFromPad(); // sbTel and sbChange
    void sbCancelClick();

    QComboBox *cbTel;
    QLabel *imgPhone, *labName, *labOffice, *labState, *labAddroid;
    QPushButton *sbTel, *sbChange, *sbCancel, *sbClose, *sbClear;
    std::array<QRadioButton *, 6> rbTel {};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDialPadEnv m_env;
    TCallRecord m_record;
    int m_line = 0;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

inline constexpr int kDialPadMaxLength = 20;
