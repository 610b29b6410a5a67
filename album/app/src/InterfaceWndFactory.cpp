/*
 * Creates the binder and filmstrip windows through a replaceable pair of function pointers.
 * g_factory gets its pair during static initialisation, and both creators read it on each call, so
 * a replacement affects only windows made afterwards.
 */
#include "app/InterfaceWndFactory.h"

#include "standin/StandinWindows.h"

#include "windows/SBinderWnd.h"
#include "windows/SFilmstripWnd.h"

#include <cstdlib>

namespace {
SBinderWnd* NewAlbumBinder() {
    return new SBinderWnd;
}
SFilmstripWnd* NewAlbumFilmstrip() {
    return new SFilmstripWnd;
}
// The view's display tests set VL_ALBUM_STANDINS to drive the view against the recording stand-ins.
SInterfaceWndFactory DefaultFactory() {
    if (std::getenv("VL_ALBUM_STANDINS")) return {NewStandinBinder, NewStandinFilmstrip};
    return {NewAlbumBinder, NewAlbumFilmstrip};
}
SInterfaceWndFactory g_factory = DefaultFactory();
} // namespace

// The former pair is returned so that a caller can put it back.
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
