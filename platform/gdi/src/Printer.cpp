// Printer DCs: PDF pages through QPdfWriter, and the metrics-only printer DC.

#include "DCImpl.h"
#include "Raster.h"

#include "base/Arith.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/PrintTarget.h"
#include "gdi/PrinterDC.h"

#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>
#include <string>

namespace vlgdi {
namespace {

// Read by PrinterCaps when a printer DC or IC is made, so a change does not reach the caps of
// those that exist.
bool g_stretchDib = true;

// Paper takes ink only: a raster operation is worked out against white paper, and what stays white is
// left out.
bool OnPaper(int rop2, QRgb pen, QRgb* out) {
    if (rop2 == R2_NOP) return false;
    // R2_COPYPEN lets a white pen through, so white can cover earlier ink; other operations drop a
    // white result. R2_XORPEN with a red pen gives red XOR white, which is cyan, and prints.
    QRgb r = rop2 == R2_COPYPEN ? pen : Rop2(rop2, pen, 0xFFFFFFFFu);
    if (rop2 != R2_COPYPEN && (r & 0xFFFFFF) == 0xFFFFFF) return false;
    *out = r;
    return true;
}

// The PDF file of VLCreatePdfPrinterDC: pages go to a temporary file beside it, renamed into place at
// the end and removed when the job is given up.
class PdfFileTarget : public VLPrintTarget {
public:
    PdfFileTarget(const VLPrinterPage& page, std::string path) : m_page(page), m_path(std::move(path)) {}
    // After Finish the writer is gone and Abort does nothing, so a completed PDF survives the
    // destructor.
    ~PdfFileTarget() override { Abort(); }
    QPagedPaintDevice* Open(const char* title, const char*) override {
        if (m_writer) return nullptr;
        m_temp = m_path + ".part";
        m_writer = std::make_unique<QPdfWriter>(QString::fromStdString(m_temp));
        m_writer->setResolution(vlmax(1, m_page.logPixelsX));
        m_writer->setPageSize(
            QPageSize(QSizeF(m_page.paperWidth / 1000.0, m_page.paperHeight / 1000.0), QPageSize::Inch));
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        m_writer->setCreator("Vellora");
        if (title) m_writer->setTitle(QString::fromStdString(VLAnsiToUtf8(title)));
        return m_writer.get();
    }
    bool Finish(int) override {
        if (!m_writer) return false;
        // Destroying the writer closes the temporary file before it is renamed. The painter must
        // have ended by then, which EndDoc sees to.
        m_writer.reset();
        if (std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
            std::remove(m_temp.c_str());
            return false;
        }
        return true;
    }
    void Abort() override {
        if (!m_writer) return;
        m_writer.reset();
        std::remove(m_temp.c_str());
    }

private:
    VLPrinterPage m_page;
    std::string m_path, m_temp;
    std::unique_ptr<QPdfWriter> m_writer;
};

// Sends drawing calls through one QPainter that stays active from StartDoc to EndDoc or AbortDoc.
// A non-null m_dev marks a job in progress, and m_pageOpen an open page within it; Active()
// reports the page, and the drawing methods do not check it themselves. The paint device comes
// from the target, so the painter is ended and m_dev cleared before Finish or Abort lets the
// device go.
class PrinterDevice : public Device {
public:
    PrinterDevice(const Caps& caps, std::unique_ptr<VLPrintTarget> target)
        : m_caps(caps), m_target(std::move(target)) {}
    ~PrinterDevice() override { AbortDoc(); }

    QRect Bounds() const override { return QRect(0, 0, m_caps.horzRes, m_caps.vertRes); }
    bool Active() const override { return m_pageOpen; }

    int StartDoc(const char* title, const char* output) {
        if (m_dev) return SP_ERROR;
        EnsureGuiApp();
        m_dev = m_target->Open(title, output);
        if (!m_dev) return SP_ERROR;
        if (!m_painter.begin(m_dev)) {
            // m_dev is cleared so that the job does not count as started and StartDoc can be
            // called again.
            m_dev = nullptr;
            m_target->Cancel();
            m_target->Abort();
            return SP_ERROR;
        }
        m_pages = 0;
        return 1;
    }
    int StartPage() {
        if (!m_painter.isActive() || m_pageOpen) return SP_ERROR;
        // A paged device begins with its first page open, so a page break is asked for from the
        // second page on. Doing it here and not in EndPage avoids a blank page at the end.
        if (m_pages > 0) m_dev->newPage();
        ++m_pages;
        m_pageOpen = true;
        // Reset first, or each page's scale and offset would pile onto the last one's. The PDF
        // writer runs at the horizontal resolution both ways: at 600 x 300 dots per inch the
        // vertical scale is 2, so 300 rows make 600 units, one inch. The offset comes after the
        // scale and so counts in device pixels.
        m_painter.resetTransform();
        // Device pixel (0, 0) is the printable area's corner.
        m_painter.scale(1.0, double(m_caps.logPixelsX) / m_caps.logPixelsY);
        m_painter.translate(m_caps.physOffsetX, m_caps.physOffsetY);
        m_painter.setClipping(false);
        return 1;
    }
    int EndPage() {
        if (!m_pageOpen) return SP_ERROR;
        m_pageOpen = false;
        return 1;
    }
    int EndDoc() {
        if (!m_painter.isActive()) return SP_ERROR;
        m_pageOpen = false;
        m_painter.end();
        m_dev = nullptr;
        return m_target->Finish(m_pages) ? 1 : SP_ERROR;
    }
    int AbortDoc() {
        if (!m_dev) return SP_ERROR;
        m_pageOpen = false;
        // Cancel is told while the painter is still active; Abort follows once nothing draws on
        // the device any more.
        m_target->Cancel();
        if (m_painter.isActive()) m_painter.end();
        m_dev = nullptr;
        m_target->Abort();
        return 1;
    }

    void FillRegion(const QRegion& r, const Fill& f, int rop2, const QRegion* clip) override {
        QPainterPath p;
        p.addRegion(r);
        FillPath(p, f, rop2, clip);
    }
    void FillPath(const QPainterPath& p, const Fill& f, int rop2, const QRegion* clip) override {
        QBrush b;
        if (!BrushOf(f, rop2, &b)) return;
        SetClip(clip);
        m_painter.setPen(Qt::NoPen);
        m_painter.fillPath(p, b);
    }
    void Hairline(const std::vector<QPoint>& pts, bool closed, bool, UINT style, const Fill& f,
                  const Fill& gap, int rop2, const QRegion* clip) override {
        SetClip(clip);
        QPolygonF poly;
        // Half a pixel moves each point to the middle of its pixel, so a line one unit wide covers
        // that pixel and not halves of two.
        for (const QPoint& q : pts)
            poly << QPointF(q.x() + 0.5, q.y() + 0.5);
        auto draw = [&](QRgb c, const QVector<qreal>& dashes) {
            QPen pen(QColor::fromRgb(c), 1.0);
            pen.setCapStyle(Qt::FlatCap);
            if (!dashes.isEmpty()) pen.setDashPattern(dashes);
            m_painter.setPen(pen);
            m_painter.setBrush(Qt::NoBrush);
            if (closed)
                m_painter.drawPolygon(poly);
            else
                m_painter.drawPolyline(poly);
        };
        // Qt counts dash lengths in pen widths, and the pen is 1 wide, so these are pixels.
        QVector<qreal> dashes;
        switch (style) {
        case PS_DASH:
            dashes = {18, 6};
            break;
        case PS_DOT:
            dashes = {3, 3};
            break;
        case PS_DASHDOT:
            dashes = {9, 6, 3, 6};
            break;
        case PS_DASHDOTDOT:
            dashes = {9, 3, 3, 3, 3, 3};
            break;
        case PS_ALTERNATE:
            dashes = {1, 1};
            break;
        default:
            break;
        }
        QRgb c;
        // The gap colour goes down as an unbroken line, and the dashes are drawn over it.
        if (!dashes.isEmpty() && gap.kind == Fill::Solid && OnPaper(rop2, gap.color, &c)) draw(c, {});
        if (f.kind == Fill::Solid && OnPaper(rop2, f.color, &c)) draw(c, dashes);
    }
    void Text(const TextRun& run, const Fill& f, const QRegion* clip) override {
        if (!run.font || f.kind != Fill::Solid) return;
        // Set while the painter is still in page coordinates; after the move and rotation below,
        // the clip would turn with the text.
        SetClip(clip);
        const RealFont& font = *run.font;
        m_painter.save();
        m_painter.translate(run.origin);
        // Qt turns clockwise for positive degrees, so the angle in radians is negated to turn the
        // text the other way.
        m_painter.rotate(-run.angle * 180.0 / 3.14159265358979323846);
        // When box is set or the raw font is not valid, the glyph outlines are joined into one
        // path and filled. The same is done below when no valid printable font comes back.
        if (font.box || !font.raw.isValid()) {
            QPainterPath all;
            for (size_t i = 0; i < run.bytes.size(); ++i) {
                QPainterPath g = font.GlyphPath(BYTE(run.bytes[i]));
                g.translate(run.pos[i], 0);
                all.addPath(g);
            }
            m_painter.setPen(Qt::NoPen);
            m_painter.fillPath(all, QColor::fromRgb(f.color));
        } else {
            QRawFont printable = PrintableFont(font);
            if (!printable.isValid()) {
                QPainterPath all;
                for (size_t i = 0; i < run.bytes.size(); ++i) {
                    QPainterPath gp = font.GlyphPath(BYTE(run.bytes[i]));
                    gp.translate(run.pos[i], 0);
                    all.addPath(gp);
                }
                m_painter.setPen(Qt::NoPen);
                m_painter.fillPath(all, QColor::fromRgb(f.color));
                m_painter.restore();
                return;
            }
            QGlyphRun g;
            g.setRawFont(printable);
            QList<quint32> idx;
            QList<QPointF> pos;
            // The horizontal scale stretches the distances along with the glyphs, so each position
            // is divided by it first: position 40 at scaleX 0.5 is given as 80 and lands at 40.
            m_painter.scale(font.scaleX, 1.0);
            for (size_t i = 0; i < run.bytes.size(); ++i) {
                idx << font.glyph[BYTE(run.bytes[i])];
                pos << QPointF(run.pos[i] / font.scaleX, 0);
            }
            g.setGlyphIndexes(idx);
            g.setPositions(pos);
            m_painter.setPen(QColor::fromRgb(f.color));
            m_painter.drawGlyphRun(QPointF(0, 0), g);
        }
        m_painter.restore();
    }
    void Blit(const QRect& dst, const QImage& src, const QRect& srcRect, bool flipX, bool flipY, DWORD rop,
              const Fill& pat, int stretchMode, const QRegion* clip) override {
        if (dst.isEmpty()) return;
        SetClip(clip);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, stretchMode == HALFTONE);
        if (rop == SRCCOPY) {
            QImage piece = src.copy(srcRect).mirrored(flipX, flipY);
            m_painter.drawImage(QRectF(dst), piece);
            return;
        }
        // Any other operation is composited on a white band of the destination's size first; what stays
        // white is not printed.
        if (int64_t(dst.width()) * dst.height() > (int64_t(1) << 26)) return;
        QImage band(dst.size(), QImage::Format_RGB32);
        band.fill(0xFFFFFFFFu);
        RasterDevice r(&band);
        Fill p = pat;
        // The pattern's origin moves with the band, so the tile keeps its phase on the page: for
        // dst at (10, 20), band pixel (0, 0) takes the tile pixel of page point (10, 20).
        p.org -= dst.topLeft();
        r.Blit(QRect(QPoint(0, 0), dst.size()), src, srcRect, flipX, flipY, rop, p, stretchMode, nullptr);
        // ARGB32 gives the pixels an alpha byte, so a white one set to 0 turns transparent and
        // leaves the earlier ink showing.
        QImage ink = band.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < ink.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(ink.scanLine(y));
            for (int x = 0; x < ink.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
        }
        m_painter.drawImage(QRectF(dst), ink);
    }

private:
    void SetClip(const QRegion* clip) {
        if (clip)
            m_painter.setClipRegion(*clip);
        else
            m_painter.setClipping(false);
    }
    bool BrushOf(const Fill& f, int rop2, QBrush* out) {
        if (f.kind == Fill::Solid) {
            QRgb c;
            if (!OnPaper(rop2, f.color, &c)) return false;
            *out = QBrush(QColor::fromRgb(c));
            return true;
        }
        if (f.kind != Fill::Pattern || f.tile.isNull() || rop2 == R2_NOP) return false;
        // Tile pixels are put through OnPaper one by one; masked ones and those that stay white
        // become transparent. c is read only when OnPaper returned true and so has set it.
        QImage tile = f.tile.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < tile.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                QRgb c;
                bool masked = !f.mask.isNull() && !f.mask.constScanLine(y)[x];
                row[x] = (!masked && OnPaper(rop2, row[x] | 0xFF000000u, &c)) ? c : 0;
            }
        }
        QBrush b(tile);
        b.setTransform(QTransform::fromTranslate(f.org.x(), f.org.y()));
        *out = b;
        return true;
    }

    Caps m_caps;
    std::unique_ptr<VLPrintTarget> m_target;
    QPagedPaintDevice* m_dev = nullptr;
    QPainter m_painter;
    bool m_pageOpen = false;
    int m_pages = 0;
};

// Page sizes and margins come in thousandths of an inch. At 600 dots per inch a width of 8500
// gives 5100 pixels; margins of 250 take 150 on each side and leave horzRes 4800. horzSize is in
// millimetres: 4800 * 254 / 6000 = 203.2, stored as 203. The lower limits of 1 keep the
// resolutions usable as divisors and the printable area from being empty.
Caps PrinterCaps(const VLPrinterPage& p) {
    Caps c;
    c.technology = DT_RASPRINTER;
    c.logPixelsX = vlmax(1, p.logPixelsX);
    c.logPixelsY = vlmax(1, p.logPixelsY);
    c.physWidth = MulDiv(p.paperWidth, c.logPixelsX, 1000);
    c.physHeight = MulDiv(p.paperHeight, c.logPixelsY, 1000);
    c.physOffsetX = MulDiv(p.marginLeft, c.logPixelsX, 1000);
    c.physOffsetY = MulDiv(p.marginTop, c.logPixelsY, 1000);
    c.horzRes = vlmax(1, c.physWidth - c.physOffsetX - MulDiv(p.marginRight, c.logPixelsX, 1000));
    c.vertRes = vlmax(1, c.physHeight - c.physOffsetY - MulDiv(p.marginBottom, c.logPixelsY, 1000));
    c.horzSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(c.horzRes) * 254, int64_t(c.logPixelsX) * 10)));
    c.vertSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(c.vertRes) * 254, int64_t(c.logPixelsY) * 10)));
    c.bitsPixel = 24;
    c.numColors = -1;
    c.rasterCaps = RC_BITBLT | RC_BANDING | RC_SCALING | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP |
                   RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | (g_stretchDib ? RC_STRETCHDIB : 0);
    return c;
}

// The kind test is what allows the static_cast. An information context has another kind and is
// given no device, so the job functions below return SP_ERROR for it.
PrinterDevice* Printer(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc || dc->kind != DCKind::Printer) return nullptr;
    return static_cast<PrinterDevice*>(dc->dev.get());
}

} // namespace

void SetPrinterStretchDib(bool on) {
    g_stretchDib = on;
}

} // namespace vlgdi

using namespace vlgdi;

HDC VLCreatePdfPrinterDC(const VLPrinterPage& page, const char* nativePdfPath) {
    if (!nativePdfPath || !*nativePdfPath) return nullptr;
    // Nothing is written yet; the target opens its file when StartDoc runs.
    return VLCreateTargetPrinterDC(page, std::make_unique<PdfFileTarget>(page, nativePdfPath));
}

HDC VLCreateTargetPrinterDC(const VLPrinterPage& page, std::unique_ptr<VLPrintTarget> target) {
    if (!target) return nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::Printer);
    dc->caps = PrinterCaps(page);
    dc->dev = std::make_unique<PrinterDevice>(dc->caps, std::move(target));
    return NewDC(std::move(dc));
}

HDC VLCreatePrinterIC(const VLPrinterPage& page) {
    auto dc = std::make_unique<DCImpl>(DCKind::PrinterInfo);
    dc->caps = PrinterCaps(page);
    return NewDC(std::move(dc));
}

int StartDoc(HDC hdc, const DOCINFO* di) {
    PrinterDevice* p = Printer(hdc);
    // A null di is accepted and means a job with neither title nor output name.
    return p ? p->StartDoc(di ? di->lpszDocName : nullptr, di ? di->lpszOutput : nullptr) : SP_ERROR;
}
int StartPage(HDC hdc) {
    PrinterDevice* p = Printer(hdc);
    return p ? p->StartPage() : SP_ERROR;
}
int EndPage(HDC hdc) {
    PrinterDevice* p = Printer(hdc);
    return p ? p->EndPage() : SP_ERROR;
}
int EndDoc(HDC hdc) {
    PrinterDevice* p = Printer(hdc);
    return p ? p->EndDoc() : SP_ERROR;
}
int AbortDoc(HDC hdc) {
    PrinterDevice* p = Printer(hdc);
    return p ? p->AbortDoc() : SP_ERROR;
}
int SetAbortProc(HDC hdc, ABORTPROC) {
    return Printer(hdc) ? 1 : SP_ERROR;
}

void VLSetPrinterStretchDib(BOOL on) {
    SetPrinterStretchDib(on != 0);
}
