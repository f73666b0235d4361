/*
 * Holds the one registered editor pointer, which is borrowed and never deleted here.
 */
#include "unCustomerEditorLink.h"

namespace
{
ICustomerRecordEditor *g_editor = nullptr;
}

ICustomerRecordEditor *CustomerRecordEditor()
{
    return g_editor;
}

void SetCustomerRecordEditor(ICustomerRecordEditor *editor)
{
    g_editor = editor;
}
