#pragma once
// Name look-ups for the database server and this computer's own address.

#include <QString>

// The host part of `text` (at most `maximum` characters, up to the first
// blank, '\' or '/'). Beginning with a letter it is looked up and the first
// IPv4 address is answered as dotted text, or the host part itself when the
// look-up fails; anything else comes back as the host part.
QString ResolveHostIp(const QString &text, int maximum);

// The first IPv4 address of this computer's host name; empty when there is
// none.
QString LocalIpAddress();
