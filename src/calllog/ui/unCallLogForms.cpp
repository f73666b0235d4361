#include "unCallLogEnv.h"

#include "unCtiLog.h"
#include "unWorkFormHost.h"

void RegisterCallLogForms(std::function<TCallLogEnv()> env)
{
    TWorkFormFactory log;
    log.create = [env](QWidget *parent) -> QWidget * { return new TfrmCtiLog(env(), parent); };
    RegisterWorkForm(workform::kCtiLog, log);
}
