// Registration of the list, scroll bar and common control classes.

#include "ControlClasses.h"
#include "ui/CommCtrl.h"

void VLRegisterListBoxClass();
void VLRegisterUpDownClass();

void VLRegisterMoreControlClasses() {
    VLRegisterListBoxClass();
    VLRegisterUpDownClass();
}

// The classes are registered with the predefined ones, before the first class look-up.
void InitCommonControls() {}
