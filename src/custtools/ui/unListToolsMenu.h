#pragma once
// The main window's commands of the customer data tools: relation categories,
// honorifics, the batch field change and the duplicate finder.

class TDm;
class TfrmAddrmain;

// The work forms, registered before the main window shows.
void RegisterListToolForms(TDm &dm);
void AttachListToolCommands(TDm &dm, TfrmAddrmain &window);
