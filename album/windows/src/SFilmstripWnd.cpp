#include "windows/SFilmstripWnd.h"

IMPLEMENT_DYNAMIC(SFilmstripWnd, SInterfaceWnd)
