# The stroked straight lines of one PDF page, read by pdfminer: "solid x0 y0 x1 y1", or the dash pattern
# ("dash:3,1.5") in place of solid, in points from the page's top-left corner, one line each.
import sys

from pdfminer.pdfdevice import PDFDevice
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage
from pdfminer.utils import apply_matrix_pt


class Lines(PDFDevice):
    def __init__(self, rsrcmgr, height):
        super().__init__(rsrcmgr)
        self.height = height
        self.out = []

    def paint_path(self, gstate, stroke, fill, evenodd, path):
        if not stroke:
            return
        dash = gstate.dash
        pattern = list(dash[0]) if dash and dash[0] else []
        dashed = "dash:" + ",".join("%g" % round(float(d), 1) for d in pattern) if any(d > 0 for d in pattern) else ""
        last = None
        for seg in path:
            op = seg[0]
            if op == "m":
                last = apply_matrix_pt(self.ctm, seg[1:3])
            elif op == "l" and last is not None:
                p = apply_matrix_pt(self.ctm, seg[1:3])
                self.out.append((dashed, last, p))
                last = p
            else:
                last = None


def main():
    path, number = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        rsrcmgr = PDFResourceManager()
        for i, page in enumerate(PDFPage.get_pages(f)):
            if i + 1 != number:
                continue
            height = page.mediabox[3] - page.mediabox[1]
            device = Lines(rsrcmgr, height)
            PDFPageInterpreter(rsrcmgr, device).process_page(page)
            for dashed, a, b in device.out:
                print("%s %.1f %.1f %.1f %.1f" % (dashed or "solid", a[0], height - a[1], b[0],
                                                   height - b[1]))


main()
