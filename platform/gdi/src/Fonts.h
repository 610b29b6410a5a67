#pragma once
// Fonts realised at a device size: the deterministic box font, or a Liberation face loaded by path with
// metrics computed from its tables by a fixed rule.

#include "gdi/GdiTypes.h"

#include <QPainterPath>
#include <QRawFont>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vlgdi {

struct Span {
    int y, x0, x1; // [x0, x1) on row y
};

struct FontFace; // one font file

struct RealFont {
    bool box = false;
    int E = 0; // box font: the character height
    TEXTMETRIC tm{};
    int adv[256]{};
    // Underline and strike-out bands relative to the baseline (top row offset, rows).
    int ulTop = 1, ulRows = 1, soTop = -4, soRows = 1;
    std::string face; // the Windows face name the font answers to
    // Real faces.
    const FontFace* file = nullptr;
    QRawFont raw;
    double scaleX = 1;
    quint32 glyph[256]{};
    // Glyph shapes relative to the pen position on the baseline, made on first use.
    const std::vector<Span>& GlyphSpans(BYTE ch) const;
    QPainterPath GlyphPath(BYTE ch) const;

private:
    mutable std::unordered_map<int, std::vector<Span>> m_spans;
};

// Realises lf at a device height (sign as lfHeight's) and width; the result lives as long as the process.
const RealFont& RealizeFont(const LOGFONT& lf, int devHeight, int devWidth);

// The same face as a font that a PDF can embed as text (one Qt resolved to the same file); invalid when
// there is none, and the glyphs are then drawn as outlines.
QRawFont PrintableFont(const RealFont& f);

// The family the layer offers for enumeration (Windows face names).
struct FaceInfo {
    const char* name;
    BYTE pitchAndFamily;
};
const std::vector<FaceInfo>& OfferedFaces();

// Stock font records.
LOGFONT StockLogFont(int index);

void SetBoxFont(bool on);
bool BoxFont();

// The process needs a Gui application before fonts or painters are used; made here when the window
// layer has not made one.
void EnsureGuiApp();

} // namespace vlgdi
