#pragma once
// The caller panel of the main window: who is calling or being called, the
// number list, the direction box and the call summary with its button that
// opens the customer (or a new record for an unregistered number).

#include "unCallerDisplay.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmCallerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCallerPanel(QWidget *parent = nullptr);

    void ShowCall(const TCallerPanelView &view);
    // Empties every label; the number list keeps its items.
    void clear();
    // The one-line caller bar in place of the whole panel: only the call summary.
    void setBarMode(bool bar);
    // sbCti_view: the customer of its hint, else a new record with the number.
    void sbCti_viewClick();

    QLabel *labTel, *labName, *labOffice, *labDamdang, *labTrunktitle, *labDoc;
    QLabel *labMode, *labName2, *labOffice2, *labConcern1, *labConcern2;
    QComboBox *cbTellist;
    QLabel *pnCti_inout;
    QLabel *labCti_time, *labCti_tel, *labCti_name, *labCti_office, *labCti_doc;
    QPushButton *sbCti_view;

private:
    QWidget *m_info = nullptr;
};

// Puts a caller panel into the main window's caller panel area.
TfrmCallerPanel *InstallCallerPanel(QWidget *area);
