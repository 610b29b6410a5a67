#include "windows/SBinderWnd.h"

IMPLEMENT_DYNAMIC(SBinderWnd, SInterfaceWnd)
