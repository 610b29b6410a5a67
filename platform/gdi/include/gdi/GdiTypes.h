/*
 * Supplies the plain data that code drawing through this layer exchanges: handle types, records
 * that describe objects, bitmap and metafile layouts, and flag values. Nothing here runs; the size
 * assertions stop the build if a checked record gains padding or its integer types change width.
 * In the usual flow a logical record is filled in, turned into a handle and selected into an HDC,
 * while text metrics and capabilities come back the other way. Bitmap and metafile records are
 * followed in memory by variable-length data, so their declared size is often just the fixed
 * start.
 */
#pragma once
// GDI handles, records and constants at their Win32 values and sizes.

#include "base/Geometry.h"
#include "base/LogFont.h"
#include "base/Types.h"

// GDI handles are table numbers from 0x10000 up, never reused, so a stale handle is recognised.
// HGDIOBJ is untyped as on Win32: any object handle passes where one is asked for.
using HGDIOBJ = void*;
// Each handle gets its own incomplete struct, so passing an HPEN where an HBRUSH is wanted does
// not compile, yet both convert silently to HGDIOBJ. Coming back from HGDIOBJ takes a cast, which
// nothing checks.
struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HBITMAP__;
struct HPALETTE__;
struct HRGN__;
struct HMETAFILE__;
using HDC = HDC__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HPALETTE = HPALETTE__*;
using HRGN = HRGN__*;
using HMETAFILE = HMETAFILE__*;
using ULONG_PTR = uintptr_t;

// ---- logical objects ----

struct LOGPEN {
    UINT lopnStyle = 0;
    // The width is in x, and y is ignored. Width 0 asks for a line one device pixel wide under
    // every mapping mode.
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};
static_assert(sizeof(LOGPEN) == 16);

// lbStyle decides what lbHatch holds: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN,
// DIB data for the DIB styles. It therefore has pointer width, and the size of the record follows
// the platform.
struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    ULONG_PTR lbHatch = 0;
};

constexpr int LF_FULLFACESIZE = 64;

// The 16-bit form kept by older documents and in metafile font records.
struct tagLOGFONT16 {
    // A negative height asks for a character height, a positive one for a cell height that
    // includes internal leading, and 0 for a default. Going from the 32-bit LOGFONT to this form
    // cuts values outside -32768 to 32767.
    SHORT lfHeight;
    SHORT lfWidth;
    // Tenths of a degree, counter-clockwise, so 900 is text running upwards.
    SHORT lfEscapement;
    SHORT lfOrientation;
    SHORT lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
// Five shorts, eight bytes and a 32-byte face name give 10 + 8 + 32 = 50. The name's terminator
// counts, which leaves 31 characters.
static_assert(sizeof(tagLOGFONT16) == 50);
using LOGFONT16 = tagLOGFONT16;

// tmHeight is tmAscent + tmDescent. Internal leading lies inside the ascent, while external
// leading is extra space between rows that tmHeight leaves out. The fields end at byte 53 and are
// padded to 56.
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRIC) == 56);
using TEXTMETRICA = TEXTMETRIC;
using LPTEXTMETRIC = TEXTMETRIC*;

// Deriving from TEXTMETRIC lets a font enumeration pass this record through a TEXTMETRIC pointer.
// A callback must see TRUETYPE_FONTTYPE in the font type before casting down, because raster faces
// come with the shorter record.
struct NEWTEXTMETRIC : TEXTMETRIC {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRIC) == 72);

// The LOGFONT must stay first: enumeration callbacks receive a LOGFONT pointer and cast it to this
// type to reach the full name and style.
struct ENUMLOGFONT {
    LOGFONT elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONT) == 156);

// Begins exactly like ENUMLOGFONT and appends the script name, 156 + 32 = 188 bytes, so code
// written for the shorter record can read this one.
struct ENUMLOGFONTEX {
    LOGFONT elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTEX) == 188);

struct NEWTEXTMETRICEX {
    NEWTEXTMETRIC ntmTm;
    DWORD ntmFontSig[6];
};

// The advance is A + B + C, where A and C may be negative for overhang. B is unsigned, so the sum
// is too: -1 + 8 - 2 gives 5, but a negative total must be converted to int before it is compared
// with 0.
struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    // Distance between rows in bytes, padding included. Step through rows with this rather than
    // with the width: 10 pixels of 24 bits fill 30 bytes, and a DIB row takes 32.
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};
using LPBITMAP = BITMAP*;

// Red comes first here and blue first in RGBQUAD, so entries must be copied field by field between
// the two, or red and blue change places.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
static_assert(sizeof(PALETTEENTRY) == 4);

// Declares one entry but stands in front of palNumEntries of them. The allocation is 8 + (n - 1) *
// 4 bytes, which makes 1028 for 256 colours.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
static_assert(sizeof(LOGPALETTE) == 8);
using LPLOGPALETTE = LOGPALETTE*;

// ---- device-independent bitmaps ----

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// Three bytes without padding, as in 24-bit pixels and the colour table after a core header. A
// 256-colour table takes 768 bytes here and 1024 as RGBQUADs.
struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3);

struct BITMAPINFOHEADER {
    // Tells the header forms apart: 40 for this one, 12 for BITMAPCOREHEADER. Read it before
    // touching other fields, since the two differ from the second field on.
    DWORD biSize;
    LONG biWidth;
    // Positive means the bottom row is stored first, negative the top row first. Use the absolute
    // value as the row count.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB, and the size is then worked out as ((width * bits + 31) / 32) * 4 per
    // row. At 10 x 5 pixels and 24 bits that is 32 bytes a row, 160 in total.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 means a full table at depths up to 8 bits: 16 entries at 4 bits, 256 at 8 bits.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

// Width and height are unsigned words, so top-down order cannot be expressed. There is no colour
// count either: the table always has its full length for the depth.
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// bmiColors runs on past its one declared entry, and in a packed DIB the pixels follow the table.
// With BI_BITFIELDS three DWORD masks stand there, and with DIB_PAL_COLORS 16-bit palette indices.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

struct BITMAPCOREINFO {
    BITMAPCOREHEADER bmciHeader;
    RGBTRIPLE bmciColors[1];
};

#pragma pack(push, 2)
// Packing to 2 keeps bfSize at offset 2; natural alignment would move it to 4 and make the record
// 16 bytes. bfOffBits counts from the start of this header: 14 + 40 + 1024 = 1078 for a full 8-bit
// table.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// ---- metafiles ----

#pragma pack(push, 2)
struct METAHEADER {
    // Sizes in this header count 16-bit words, not bytes: mtHeaderSize is 9 for these 18 bytes,
    // and mtSize and mtMaxRecord use the same unit. mtNoObjects gives the number of slots playback
    // needs in its HANDLETABLE.
    WORD mtType;
    WORD mtHeaderSize;
    WORD mtVersion;
    DWORD mtSize;
    WORD mtNoObjects;
    DWORD mtMaxRecord;
    WORD mtNoParameters;
};
#pragma pack(pop)
static_assert(sizeof(METAHEADER) == 18);

// rdSize counts words and includes itself and rdFunction, so 3 is the smallest valid value and the
// next record starts rdSize * 2 bytes on. Stepping by sizeof would be wrong, as it already
// includes one parameter. Most simple calls store their arguments last to first.
struct METARECORD {
    DWORD rdSize;
    WORD rdFunction;
    WORD rdParm[1];
};
static_assert(sizeof(METARECORD) == 8);
using LPMETARECORD = METARECORD*;

// Open-ended table of the objects made during playback. A create record fills the lowest free
// slot, and later records name the object by that index, so playback has to fill and free slots in
// the recorded order.
struct HANDLETABLE {
    HGDIOBJ objectHandle[1];
};
using LPHANDLETABLE = HANDLETABLE*;

struct METAFILEPICT {
    // An MM_ mode. For MM_ISOTROPIC and MM_ANISOTROPIC the extents are a suggested size in 0.01
    // mm, so 2540 is one inch, and they may be 0 when no size is suggested.
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};
using LPMETAFILEPICT = METAFILEPICT*;

// The placeable header in front of a .wmf file (22 bytes on disk).
constexpr DWORD VL_PLACEABLE_KEY = 0x9AC6CDD7;
// A constant rather than a sizeof, because a naturally aligned struct could be padded. The
// METAHEADER follows directly, which puts the first record at byte 22 + 18 = 40.
constexpr int VL_PLACEABLE_HEADER_SIZE = 22;

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};
using LPDOCINFO = DOCINFO*;

// ---- object types ----
constexpr DWORD OBJ_PEN = 1;
// Numbering starts at 1 because 0 is the answer for an invalid handle. Screen, memory and metafile
// DCs have separate codes, so a test for "is a DC" has to accept several.
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_METADC = 4;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_METAFILE = 9;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;

// ---- stock objects ----
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Same value as NULL_BRUSH, so a switch cannot list both. Further aliases below, such as
// BS_HOLLOW, FW_REGULAR and the STRETCH_ names, behave alike.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- pens ----
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
// A pen style packs several fields, and the round cap, round join and cosmetic type are all 0, so
// mask and compare instead of testing a bit. Geometric, mitred, flat and dashed gives 0x00012201,
// and PS_JOIN_MASK picks 0x2000 out of it.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// ---- brushes ----
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_INDEXED = 4;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;
constexpr UINT BS_PATTERN8X8 = 7;
constexpr UINT BS_DIBPATTERN8X8 = 8;
// 0 is a real hatch, so an lbHatch of 0 does not mean that none was chosen.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// ---- fonts ----
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_REGULAR = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
// Asks the font mapper to choose, whereas a zeroed LOGFONT requests ANSI_CHARSET.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE CLIP_LH_ANGLES = 0x10;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
// Pitch sits in the low bits and family in the high four, so a fixed modern face is 0x31. In
// tmPitchAndFamily bit 0 has the opposite sense, and copying that byte into a LOGFONT reverses the
// pitch.
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
// tmPitchAndFamily bits: bit 0 set means variable pitch.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
constexpr DWORD NTM_REGULAR = 0x00000040;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_ITALIC = 0x00000001;

using FONTENUMPROC = int (*)(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM);

// ---- mapping modes ----
constexpr int MM_TEXT = 1;
// From here to MM_TWIPS units have a fixed physical size and y grows upwards, so moving down the
// page means negative y. In MM_TEXT a unit is one pixel and y grows downwards.
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
// The program sets the extents itself in this mode and the next. Here the window extent must be
// set before the viewport extent, which is then shrunk to keep both axes equal.
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// ---- modes ----
constexpr int TRANSPARENT = 1;
// The groups in this section reuse the same small integers, and as plain ints they are not told
// apart by the compiler: TRANSPARENT, ALTERNATE and BLACKONWHITE are all 1.
constexpr int OPAQUE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;
constexpr int FLOODFILLBORDER = 0;
constexpr int FLOODFILLSURFACE = 1;
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// ---- binary raster operations ----
constexpr int R2_BLACK = 1;
// Each code minus 1 is a truth table whose bit number is pen * 2 + destination. R2_COPYPEN gives
// 12, binary 1100, set where the pen bit is 1; R2_XORPEN gives 6, binary 0110, and drawing twice
// with it restores the picture.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// ---- ternary raster operations ----
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are a truth table indexed by pattern * 4 + source * 2 + destination: 0x88 in
// SRCAND sets bits 3 and 7, where source and destination are both 1. Pass the whole DWORD, low
// word included.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
// 0xF0 depends on the pattern bit alone, so no source DC is needed. The same holds for PATINVERT,
// DSTINVERT, BLACKNESS and WHITENESS.
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- text ----
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM. Compare the masked value with the
// full constant, or centred text passes for right-aligned.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
// Vertical centring, like DT_BOTTOM, takes effect together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
// Lets the shortened text be written back into the caller's buffer, which must then be writable.
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

// ---- regions and clipping ----
constexpr int ERROR = 0;
// An empty region is a successful result and differs from ERROR, which is 0.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
// Takes the second region away from the first, so the operand order matters here.
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// ---- DIBs ----
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
// The table then holds 16-bit indices into the DC's current palette, which mean nothing once the
// bitmap leaves that DC.
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 0x04;
constexpr WORD VL_BMP_SIGNATURE = 0x4D42; // "BM"

// ---- palettes ----
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;
constexpr UINT SYSPAL_ERROR = 0;
constexpr UINT SYSPAL_STATIC = 1;
constexpr UINT SYSPAL_NOSTATIC = 2;
// No RGB colour collides with this, since an RGB COLORREF has a zero top byte: white is
// 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- device capabilities ----
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
// Colour depth is BITSPIXEL * PLANES; either alone can mislead on a planar device.
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMMARKERS = 20;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int PDEVICESIZE = 26;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
// Turns points into pixels: 10 points at 96 per inch is 10 * 96 / 72, about 13, used as lfHeight
// -13.
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
// Drawing starts at the corner of the printable area, so subtract this to measure from the paper
// edge: with an offset of 50, a point 100 pixels in is at x = 50.
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SCALINGFACTORX = 114;
constexpr int SCALINGFACTORY = 115;

constexpr int DT_PLOTTER = 0;
// These share the DT_ prefix with the text flags but answer TECHNOLOGY; DT_RASDISPLAY and
// DT_CENTER are both 1.
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_RASCAMERA = 3;
constexpr int DT_CHARSTREAM = 4;
constexpr int DT_METAFILE = 5;
constexpr int DT_DISPFILE = 6;

constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BANDING = 0x0002;
constexpr int RC_SCALING = 0x0004;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_GDI20_OUTPUT = 0x0010;
constexpr int RC_GDI20_STATE = 0x0020;
constexpr int RC_SAVEBITMAP = 0x0040;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_BIGFONT = 0x0400;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;
constexpr int RC_STRETCHDIB = 0x2000;
constexpr int CC_CIRCLES = 1;
constexpr int CC_PIE = 2;
constexpr int CC_CHORD = 4;
constexpr int CC_ELLIPSES = 8;
constexpr int CC_WIDE = 16;
constexpr int CC_STYLED = 32;
constexpr int CC_WIDESTYLED = 64;
constexpr int CC_INTERIORS = 128;
constexpr int CC_ROUNDRECT = 256;
constexpr int LC_POLYLINE = 2;
constexpr int LC_WIDE = 16;
constexpr int LC_STYLED = 32;
constexpr int LC_INTERIORS = 128;
// Capability bits for POLYGONALCAPS, unrelated to the palette flags with the same prefix and
// overlapping values.
constexpr int PC_POLYGON = 1;
constexpr int PC_RECTANGLE = 2;
constexpr int PC_WINDPOLYGON = 4;
constexpr int PC_WIDE = 16;
constexpr int PC_STYLED = 32;
constexpr int PC_INTERIORS = 128;
constexpr int TC_OP_CHARACTER = 0x0001;
constexpr int TC_CR_ANY = 0x0020;
constexpr int TC_SA_DOUBLE = 0x0040;
constexpr int TC_SA_INTEGER = 0x0080;
constexpr int TC_SA_CONTIN = 0x0100;
constexpr int TC_EA_DOUBLE = 0x0200;
constexpr int TC_IA_ABLE = 0x0400;
constexpr int TC_UA_ABLE = 0x0800;
constexpr int TC_SO_ABLE = 0x1000;
constexpr int TC_RA_ABLE = 0x2000;
constexpr int CP_RECTANGLE = 1;

// ---- printing ----
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
using ABORTPROC = BOOL (*)(HDC, int);

// ---- metafile record functions ----
constexpr WORD META_EOF = 0x0000;
// In many simple records the high byte is the number of parameter words: META_RECTANGLE, 0x041B,
// has 4 and so an rdSize of 7. Records with variable data break the pattern, so take the length
// from rdSize.
constexpr WORD META_SAVEDC = 0x001E;
constexpr WORD META_REALIZEPALETTE = 0x0035;
constexpr WORD META_SETPALENTRIES = 0x0037;
constexpr WORD META_CREATEPALETTE = 0x00F7;
constexpr WORD META_SETBKMODE = 0x0102;
constexpr WORD META_SETMAPMODE = 0x0103;
constexpr WORD META_SETROP2 = 0x0104;
constexpr WORD META_SETRELABS = 0x0105;
constexpr WORD META_SETPOLYFILLMODE = 0x0106;
constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
constexpr WORD META_SETTEXTCHAREXTRA = 0x0108;
constexpr WORD META_RESTOREDC = 0x0127;
constexpr WORD META_INVERTREGION = 0x012A;
constexpr WORD META_PAINTREGION = 0x012B;
constexpr WORD META_SELECTCLIPREGION = 0x012C;
// The parameter is a slot index in the HANDLETABLE, not a handle. META_DELETEOBJECT uses the same
// index and frees the slot for the next create record.
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_SETTEXTALIGN = 0x012E;
constexpr WORD META_RESIZEPALETTE = 0x0139;
constexpr WORD META_DIBCREATEPATTERNBRUSH = 0x0142;
constexpr WORD META_DELETEOBJECT = 0x01F0;
constexpr WORD META_CREATEPATTERNBRUSH = 0x01F9;
constexpr WORD META_SETBKCOLOR = 0x0201;
constexpr WORD META_SETTEXTCOLOR = 0x0209;
constexpr WORD META_SETTEXTJUSTIFICATION = 0x020A;
constexpr WORD META_SETWINDOWORG = 0x020B;
constexpr WORD META_SETWINDOWEXT = 0x020C;
constexpr WORD META_SETVIEWPORTORG = 0x020D;
constexpr WORD META_SETVIEWPORTEXT = 0x020E;
constexpr WORD META_OFFSETWINDOWORG = 0x020F;
constexpr WORD META_OFFSETVIEWPORTORG = 0x0211;
constexpr WORD META_LINETO = 0x0213;
constexpr WORD META_MOVETO = 0x0214;
constexpr WORD META_OFFSETCLIPRGN = 0x0220;
constexpr WORD META_FILLREGION = 0x0228;
constexpr WORD META_SETMAPPERFLAGS = 0x0231;
constexpr WORD META_SELECTPALETTE = 0x0234;
constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr WORD META_POLYGON = 0x0324;
constexpr WORD META_POLYLINE = 0x0325;
constexpr WORD META_SCALEWINDOWEXT = 0x0410;
constexpr WORD META_SCALEVIEWPORTEXT = 0x0412;
constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
constexpr WORD META_ELLIPSE = 0x0418;
constexpr WORD META_FLOODFILL = 0x0419;
constexpr WORD META_RECTANGLE = 0x041B;
constexpr WORD META_SETPIXEL = 0x041F;
constexpr WORD META_FRAMEREGION = 0x0429;
constexpr WORD META_ANIMATEPALETTE = 0x0436;
// The string is padded to a whole word, so 5 characters take 6 bytes and the coordinates after it
// stay aligned.
constexpr WORD META_TEXTOUT = 0x0521;
constexpr WORD META_POLYPOLYGON = 0x0538;
constexpr WORD META_EXTFLOODFILL = 0x0548;
constexpr WORD META_ROUNDRECT = 0x061C;
constexpr WORD META_PATBLT = 0x061D;
constexpr WORD META_ESCAPE = 0x0626;
constexpr WORD META_CREATEREGION = 0x06FF;
constexpr WORD META_ARC = 0x0817;
constexpr WORD META_PIE = 0x081A;
constexpr WORD META_CHORD = 0x0830;
constexpr WORD META_BITBLT = 0x0922;
constexpr WORD META_DIBBITBLT = 0x0940;
// The clipping rectangle is stored just when the options contain ETO_OPAQUE or ETO_CLIPPED, so the
// options must be read before the string can be found.
constexpr WORD META_EXTTEXTOUT = 0x0A32;
constexpr WORD META_STRETCHBLT = 0x0B23;
constexpr WORD META_DIBSTRETCHBLT = 0x0B41;
constexpr WORD META_SETDIBTODEV = 0x0D33;
constexpr WORD META_STRETCHDIB = 0x0F43;

using MFENUMPROC = int (*)(HDC, HANDLETABLE*, METARECORD*, int, LPARAM);
