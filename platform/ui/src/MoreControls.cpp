// Registration of the list, scroll bar and common control classes.

#include "ControlClasses.h"
#include "ui/CommCtrl.h"

void VLRegisterListBoxClass();
void VLRegisterUpDownClass();
void VLRegisterProgressClass();
void VLRegisterScrollBarClass();
void VLRegisterTabClass();
void VLRegisterHeaderClass();
void VLRegisterToolTipClass();

void VLRegisterMoreControlClasses() {
    VLRegisterListBoxClass();
    VLRegisterUpDownClass();
    VLRegisterProgressClass();
    VLRegisterScrollBarClass();
    VLRegisterTabClass();
    VLRegisterHeaderClass();
    VLRegisterToolTipClass();
}

// The classes are registered with the predefined ones, before the first class look-up.
void InitCommonControls() {}
