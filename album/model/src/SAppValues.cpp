/*
 * Gives the application object as SAppValues, or null when it is not one.
 */
#include "model/SAppValues.h"

#include "ui/CWinApp.h"

SAppValues* GetAppValues() {
    return dynamic_cast<SAppValues*>(AfxGetApp());
}
