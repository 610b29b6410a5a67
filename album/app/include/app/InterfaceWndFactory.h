#pragma once
// How the main view makes its interface windows: two functions that a test or the album windows replace.

class SBinderWnd;
class SFilmstripWnd;

struct SInterfaceWndFactory {
    SBinderWnd* (*pfnNewBinder)();
    SFilmstripWnd* (*pfnNewFilmstrip)();
};

// Answers the factory it replaced.
SInterfaceWndFactory SetInterfaceWndFactory(const SInterfaceWndFactory& factory);
SBinderWnd* NewBinderWnd();
SFilmstripWnd* NewFilmstripWnd();
