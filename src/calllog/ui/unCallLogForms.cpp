/*
 * Registers one factory for each work form code and builds no window itself. A factory calls env()
 * when it runs, so a window starts from the environment of that moment, not from the one at
 * registration.
 */
#include "unCallLogEnv.h"

#include "unCtiLog.h"
#include "unListCtiReport.h"
#include "unListCtiReportHms.h"
#include "unWorkFormHost.h"

void RegisterCallLogForms(std::function<TCallLogEnv()> env)
{
    TWorkFormFactory log;
    log.create = [env](QWidget *parent) -> QWidget * { return new TfrmCtiLog(env(), parent); };
    RegisterWorkForm(workform::kCtiLog, log);
    TWorkFormFactory items;
    items.create = [env](QWidget *parent) -> QWidget * { return new TfrmListCtiReport(env(), parent); };
    RegisterWorkForm(workform::kCtiReport, items);
    const QList<std::pair<int, THmsForm>> tables { { workform::kCtiReportAgent, THmsForm::Agent },
        { workform::kCtiReportState, THmsForm::State }, { workform::kCtiReportTime, THmsForm::Time } };
    // One class serves these three codes; each lambda keeps its own copy of form.
    for (const auto &[code, form] : tables) {
        TWorkFormFactory f;
        f.create = [env, form](QWidget *parent) -> QWidget * { return new TfrmListCtiReportHms(form, env(), parent); };
        RegisterWorkForm(code, f);
    }
}
