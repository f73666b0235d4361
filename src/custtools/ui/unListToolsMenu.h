#pragma once
// The main window's commands of the customer data tools: relation categories,
// honorifics, the batch field change and the duplicate finder.

class TDm;
class TfrmAddrmain;

void AttachListToolCommands(TDm &dm, TfrmAddrmain &window);
