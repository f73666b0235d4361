#pragma once
// The web-mail services whose start or login page the settings dialog and
// the tool-link dialog put into a mail box with one click. Each is a plain
// https address: the program opens it in the browser, never through a shell.

#include <span>

struct TWebMailPage {
    const char16_t *label;
    const char16_t *url;
};

// The settings dialog's four ("1)네이버" ... "4)네이트").
std::span<const TWebMailPage> ConfigWebMailPages();
// The tool-link dialog's seven ("1)한메일" ... "7)천리안").
std::span<const TWebMailPage> ToolLinkWebMailPages();
