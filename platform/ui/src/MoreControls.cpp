// Registration of the list, scroll bar and common control classes.

#include "ControlClasses.h"

void VLRegisterListBoxClass();

void VLRegisterMoreControlClasses() {
    VLRegisterListBoxClass();
}
