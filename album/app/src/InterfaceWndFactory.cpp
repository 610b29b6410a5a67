#include "app/InterfaceWndFactory.h"

#include "windows/SBinderWnd.h"
#include "windows/SFilmstripWnd.h"

namespace {
SBinderWnd* NewAlbumBinder() {
    return new SBinderWnd;
}
SFilmstripWnd* NewAlbumFilmstrip() {
    return new SFilmstripWnd;
}
SInterfaceWndFactory g_factory{NewAlbumBinder, NewAlbumFilmstrip};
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
