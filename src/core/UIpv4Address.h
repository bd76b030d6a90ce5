#pragma once
#include <QString>

// The one strict check of an IPv4 address typed into a design or a setting:
// four dot-separated decimal octets 0 to 255 and nothing else, so no
// tolerant parser can turn "127.1", "a@b" or a host name into another host.
class UIpv4Address
{
public:
    static bool isValid(const QString &text);
};
