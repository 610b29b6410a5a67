#pragma once
// The up-down that steps a spin edit.

#include "ui/CSpinButtonCtrl.h"

class VLSpinCtrl : public CSpinButtonCtrl {
public:
    VLSpinCtrl() = default;
    ~VLSpinCtrl() override = default;
};
