/*
 * Keeps one unowned pointer, null until set; a later registration replaces it.
 */
#include "unDialService.h"

namespace
{
IDialService *g_dialService = nullptr;
}

IDialService *DialService()
{
    return g_dialService;
}

void SetDialService(IDialService *service)
{
    g_dialService = service;
}
