#pragma once
// The multi-group picker TfrmConcerns ("소속 단체( 그룹 선택)"): a check list
// of the first-level relation names. The search use (the list's group
// button, the detailed search) reads the chosen names and their condition;
// the record editor passes the customer's stored groups to tick first.

#include "unDbFunctions.h"
#include "unItems.h"

#include <QDialog>

class QListWidget;

class TfrmConcerns : public QDialog
{
    Q_OBJECT
public:
    TfrmConcerns(TDbContext ctx, const TConcernsRequest &request, QWidget *parent = nullptr);
    QListWidget *clbConcerns = nullptr;
    // The ticked names in list order.
    QStringList checkedNames() const;
    // The answer: the condition (text; names enter as quoted literals, as it
    // travels as text) and the names, one a line.
    TConcernsAnswer answer() const { return m_answer; }
    void apply();

private:
    TConcernsRequest m_request;
    TConcernsAnswer m_answer;
};

// The condition text of the chosen groups over `field`: " ( F LIKE '%a%' OR ... ) ",
// one test for every name.
QString GroupsConditionText(const QString &field, const QStringList &names);

// Registers the dialog with PickConcerns, over the given connection.
void RegisterConcernsDialog(std::function<TDbContext()> context);
