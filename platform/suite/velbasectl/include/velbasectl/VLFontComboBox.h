#pragma once
// The screen's font faces, sorted without case and without duplicates, each shown in its own face. A face
// asked for that is not installed is added and kept, so a stored face is never replaced by another.

#include <vector>

#include "gdi/GdiTypes.h"
#include "velbasectl/VLComboBox.h"

class VLFontComboBox : public VLComboBox {
public:
    VLFontComboBox() = default;
    ~VLFontComboBox() override = default;

    void FillComboBox(int nReserved) override;
    // Selects the LOGFONT's face, adding it when absent; its index.
    int SetSelection(const LOGFONT& lf);
    // Face, charset and pitch of the selection; FALSE (nothing changed) without one.
    BOOL GetSelection(LOGFONT& lf) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    struct Face {
        char name[LF_FACESIZE];
        BYTE charset;
        BYTE pitchAndFamily;
    };
    int AddFace(const Face& face);
    std::vector<Face> m_faces; // item values index this
};
