#pragma once
// Registration of the predefined control classes (called once, before the first class look-up).

void VLRegisterButtonClass();
void VLRegisterEditClass();
void VLRegisterStaticClass();
void VLRegisterComboBoxClass();
// The list, scroll bar and common controls, each in its own source.
void VLRegisterMoreControlClasses();
// True for the Button class's name in any case.
bool VLIsButtonClass(const char* name);
