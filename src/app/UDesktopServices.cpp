/*
 * Opens an address in the system's viewer, or adds it to one process-wide record while a hook is
 * installed. Creating a hook empties the record and destroying one ends recording, so hooks must
 * not overlap.
 */
#include "UDesktopServices.h"

#include <QDesktopServices>

namespace {

struct HookState
{
    bool installed = false;
    QList<QUrl> opened;
};

HookState &hook()
{
    static HookState state;
    return state;
}

} // namespace

bool UDesktopServices::openUrl(const QUrl &url)
{
    if (hook().installed) {
        hook().opened << url;
        return true;
    }
    return QDesktopServices::openUrl(url);
}

UDesktopServices::TestHook::TestHook()
{
    hook() = HookState{true, {}};
}

UDesktopServices::TestHook::~TestHook()
{
    hook() = HookState{};
}

QList<QUrl> UDesktopServices::TestHook::opened() const
{
    return hook().opened;
}
