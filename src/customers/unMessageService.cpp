/*
 * Holds the registered message service, which is never deleted here.
 */
#include "unMessageService.h"

namespace {
IMessageService *g_service = nullptr;
}

IMessageService *MessageService() { return g_service; }
void SetMessageService(IMessageService *service) { g_service = service; }
