/*
 * Holds the registered printing service without owning it; PrintOffered turns a missing service
 * into false.
 */
#include "unPrintService.h"

namespace
{
IPrintService *g_printService = nullptr;
}

IPrintService *PrintService()
{
    return g_printService;
}

void SetPrintService(IPrintService *service)
{
    g_printService = service;
}

bool PrintOffered(IPrintService::Report report)
{
    return g_printService && g_printService->Offers(report);
}
