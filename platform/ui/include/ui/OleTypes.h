#pragma once
// Values shared by the OLE items, their servers and data transfer.

#include "base/Types.h"
#include "storage/Guid.h"

using CLIPFORMAT = WORD;
using DROPEFFECT = DWORD;
using OLE_NOTIFICATION = UINT;
using OLE_OBJTYPE = UINT;

enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };

constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3;
// A verb the object does not have; a link whose source cannot be opened.
constexpr HRESULT OLEOBJ_E_INVALIDVERB = HRESULT(0x80040181), OLE_E_CANT_BINDTOSOURCE = HRESULT(0x8004000A);

// What an item is told by its server (or about its own state).
constexpr OLE_NOTIFICATION OLE_CHANGED = 0, OLE_SAVED = 1, OLE_CLOSED = 2, OLE_RENAMED = 3,
                           OLE_CHANGED_STATE = 4, OLE_CHANGED_ASPECT = 5;

constexpr OLE_OBJTYPE OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3;

enum OLERENDER { OLERENDER_NONE = 0, OLERENDER_DRAW = 1, OLERENDER_FORMAT = 2, OLERENDER_ASIS = 3 };
enum OLECLOSE { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };

constexpr DROPEFFECT DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
                     DROPEFFECT_SCROLL = 0x80000000;

constexpr DWORD TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8, TYMED_MFPICT = 32;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    void* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};
using LPFORMATETC = FORMATETC*;

// The block behind "Object Descriptor": the fixed part, then the full type name and the source text
// (cp1252, NUL-ended) at the offsets it gives. Sizes are HIMETRIC.
struct OBJECTDESCRIPTOR {
    DWORD cbSize;
    CLSID clsid;
    DWORD dwDrawAspect;
    SIZE sizel;
    POINT pointl;
    DWORD dwStatus;
    DWORD dwFullUserTypeName;
    DWORD dwSrcOfCopy;
};

// Class ids of pictures kept without a server.
inline constexpr CLSID CLSID_StaticMetafile = {0x00000315, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_StaticDib = {0x00000316, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
