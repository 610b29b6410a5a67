#include "app/InterfaceWndFactory.h"

#include "standin/StandinWindows.h"

namespace {
// Until the album's own windows and print job exist, the program shows the stand-ins.
SInterfaceWndFactory g_factory{NewStandinBinder, NewStandinFilmstrip};
} // namespace

SInterfaceWndFactory SetInterfaceWndFactory(const SInterfaceWndFactory& factory) {
    const SInterfaceWndFactory old = g_factory;
    g_factory = factory;
    return old;
}

SBinderWnd* NewBinderWnd() {
    return g_factory.pfnNewBinder ? g_factory.pfnNewBinder() : nullptr;
}

SFilmstripWnd* NewFilmstripWnd() {
    return g_factory.pfnNewFilmstrip ? g_factory.pfnNewFilmstrip() : nullptr;
}
