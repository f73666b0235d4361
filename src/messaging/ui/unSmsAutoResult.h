#pragma once
// The start-up notice of an automatic message that failed.

#include <QDialog>

class QCheckBox;
class QLabel;

class TfrmSmsAutoResult : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSmsAutoResult(QWidget *parent = nullptr);

    QLabel *labCode;
    QLabel *labDoc;
    QCheckBox *cbDelete;
};

struct TSmsInfo;
struct TSettingsContext;
// Shows the notice when the last automatic result is a failure; with the box
// ticked the result is cleared and saved. False when the cleared result could
// not be written.
bool ShowAutoSendResult(TSmsInfo &info, const TSettingsContext &ctx, QWidget *owner);
