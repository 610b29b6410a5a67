// The standard names of OLE status codes, for the message that shows a code nobody expected.

#include "model/ResMessage.h"

#include "storage/ScodeNames.h"

#include <cstdio>

namespace {

// Pairs a complete 32-bit code with its name; severity and facility are part of the match.
struct Name {
    // Unsigned, because failure codes have the top bit set and would be negative as a LONG.
    ULONG sc;
    const char* name;
};

// Searched from start to end, so the order carries no meaning as long as each code appears once.
// An entry here takes precedence over the block in kRanges that contains the same code.
const Name kNames[] = {
    {0x00000000, "S_OK"},
    {0x00000001, "S_FALSE"},
    {0x8000FFFF, "E_UNEXPECTED"},
    {0x80004001, "E_NOTIMPL"},
    {0x8007000E, "E_OUTOFMEMORY"},
    {0x80070057, "E_INVALIDARG"},
    {0x80004002, "E_NOINTERFACE"},
    {0x80004003, "E_POINTER"},
    {0x80070006, "E_HANDLE"},
    {0x80004004, "E_ABORT"},
    {0x80004005, "E_FAIL"},
    {0x80070005, "E_ACCESSDENIED"},
    {0x80010108, "RPC_E_DISCONNECTED"},
    {0x80020001, "DISP_E_UNKNOWNINTERFACE"},
    {0x80020003, "DISP_E_MEMBERNOTFOUND"},
    {0x80020004, "DISP_E_PARAMNOTFOUND"},
    {0x80020005, "DISP_E_TYPEMISMATCH"},
    {0x80020006, "DISP_E_UNKNOWNNAME"},
    {0x80020007, "DISP_E_NONAMEDARGS"},
    {0x80020008, "DISP_E_BADVARTYPE"},
    {0x80020009, "DISP_E_EXCEPTION"},
    {0x8002000A, "DISP_E_OVERFLOW"},
    {0x8002000B, "DISP_E_BADINDEX"},
    {0x8002000C, "DISP_E_UNKNOWNLCID"},
    {0x8002000D, "DISP_E_ARRAYISLOCKED"},
    {0x8002000E, "DISP_E_BADPARAMCOUNT"},
    {0x8002000F, "DISP_E_PARAMNOTOPTIONAL"},
    {0x80020010, "DISP_E_BADCALLEE"},
    {0x80020011, "DISP_E_NOTACOLLECTION"},
    {0x80040000, "OLE_E_OLEVERB"},
    {0x80040001, "OLE_E_ADVF"},
    {0x80040002, "OLE_E_ENUM_NOMORE"},
    {0x80040003, "OLE_E_ADVISENOTSUPPORTED"},
    {0x80040004, "OLE_E_NOCONNECTION"},
    {0x80040005, "OLE_E_NOTRUNNING"},
    {0x80040006, "OLE_E_NOCACHE"},
    {0x80040007, "OLE_E_BLANK"},
    {0x80040008, "OLE_E_CLASSDIFF"},
    {0x80040009, "OLE_E_CANT_GETMONIKER"},
    {0x8004000A, "OLE_E_CANT_BINDTOSOURCE"},
    {0x8004000B, "OLE_E_STATIC"},
    {0x8004000C, "OLE_E_PROMPTSAVECANCELLED"},
    {0x8004000D, "OLE_E_INVALIDRECT"},
    {0x8004000E, "OLE_E_WRONGCOMPOBJ"},
    {0x8004000F, "OLE_E_INVALIDHWND"},
    {0x80040010, "OLE_E_NOT_INPLACEACTIVE"},
    {0x80040011, "OLE_E_CANTCONVERT"},
    {0x80040012, "OLE_E_NOSTORAGE"},
    {0x80040064, "DV_E_FORMATETC"},
    {0x80040065, "DV_E_DVTARGETDEVICE"},
    {0x80040066, "DV_E_STGMEDIUM"},
    {0x80040067, "DV_E_STATDATA"},
    {0x80040068, "DV_E_LINDEX"},
    {0x80040069, "DV_E_TYMED"},
    {0x8004006A, "DV_E_CLIPFORMAT"},
    {0x8004006B, "DV_E_DVASPECT"},
    {0x8004006C, "DV_E_DVTARGETDEVICE_SIZE"},
    {0x8004006D, "DV_E_NOIVIEWOBJECT"},
    {0x80040110, "CLASS_E_NOAGGREGATION"},
    {0x80040111, "CLASS_E_CLASSNOTAVAILABLE"},
    {0x80040150, "REGDB_E_READREGDB"},
    {0x80040151, "REGDB_E_WRITEREGDB"},
    {0x80040152, "REGDB_E_KEYMISSING"},
    {0x80040153, "REGDB_E_INVALIDVALUE"},
    {0x80040154, "REGDB_E_CLASSNOTREG"},
    {0x80040155, "REGDB_E_IIDNOTREG"},
    {0x800401D0, "CLIPBRD_E_CANT_OPEN"},
    {0x800401D1, "CLIPBRD_E_CANT_EMPTY"},
    {0x800401D2, "CLIPBRD_E_CANT_SET"},
    {0x800401D3, "CLIPBRD_E_BAD_DATA"},
    {0x800401D4, "CLIPBRD_E_CANT_CLOSE"},
    {0x800401E0, "MK_E_CONNECTMANUALLY"},
    {0x800401E1, "MK_E_EXCEEDEDDEADLINE"},
    {0x800401E2, "MK_E_NEEDGENERIC"},
    {0x800401E3, "MK_E_UNAVAILABLE"},
    {0x800401E4, "MK_E_SYNTAX"},
    {0x800401E5, "MK_E_NOOBJECT"},
    {0x800401E6, "MK_E_INVALIDEXTENSION"},
    {0x800401E7, "MK_E_INTERMEDIATEINTERFACENOTSUPPORTED"},
    {0x800401E8, "MK_E_NOTBINDABLE"},
    {0x800401E9, "MK_E_NOTBOUNDTOSOURCE"},
    {0x800401EA, "MK_E_CANTOPENFILE"},
    {0x800401EB, "MK_E_MUSTBOTHERUSER"},
    {0x800401EC, "MK_E_NOINVERSE"},
    {0x800401ED, "MK_E_NOSTORAGE"},
    {0x800401EE, "MK_E_NOPREFIX"},
    {0x800401EF, "MK_E_ENUMERATION_FAILED"},
    {0x800401F0, "CO_E_NOTINITIALIZED"},
    {0x800401F1, "CO_E_ALREADYINITIALIZED"},
    {0x800401F2, "CO_E_CANTDETERMINECLASS"},
    {0x800401F3, "CO_E_CLASSSTRING"},
    {0x800401F4, "CO_E_IIDSTRING"},
    {0x800401F5, "CO_E_APPNOTFOUND"},
    {0x800401F6, "CO_E_APPSINGLEUSE"},
    {0x800401F7, "CO_E_ERRORINAPP"},
    {0x800401F8, "CO_E_DLLNOTFOUND"},
    {0x800401F9, "CO_E_ERRORINDLL"},
    {0x800401FA, "CO_E_WRONGOSFORAPP"},
    {0x800401FB, "CO_E_OBJNOTREG"},
    {0x800401FC, "CO_E_OBJISREG"},
    {0x800401FD, "CO_E_OBJNOTCONNECTED"},
    {0x800401FE, "CO_E_APPDIDNTREG"},
    {0x800401FF, "CO_E_RELEASED"},
};

// The blocks of interface codes 0x8004xxxx that the standard headers give each family.
const struct {
    // Both bounds are inclusive and apply to the low 16 bits. The blocks do not overlap, so their
    // order is free. Codes 0x160 to 0x16F and those above 0x1FF belong to no block and end up with
    // the severity and facility text.
    UINT first, last;
    const char* name;
} kRanges[] = {
    {0x000, 0x0FF, "OLE_E"},        {0x100, 0x10F, "DRAGDROP_E"}, {0x110, 0x11F, "CLASSFACTORY_E"},
    {0x120, 0x12F, "MARSHAL_E"},    {0x130, 0x13F, "DATA_E"},     {0x140, 0x14F, "VIEW_E"},
    {0x150, 0x15F, "REGDB_E"},      {0x170, 0x17F, "CACHE_E"},    {0x180, 0x18F, "OLEOBJ_E"},
    {0x190, 0x19F, "CLIENTSITE_E"}, {0x1A0, 0x1AF, "INPLACE_E"},  {0x1B0, 0x1BF, "ENUM_E"},
    {0x1C0, 0x1CF, "CONVERT10_E"},  {0x1D0, 0x1DF, "CLIPBRD_E"},  {0x1E0, 0x1EF, "MK_E"},
    {0x1F0, 0x1FF, "CO_E"},
};

// Returns a string literal, so the caller has nothing to free. Numbers without a case, such as 5
// or 6, give the unknown text and never null, which the %s of the caller relies on.
const char* FacilityName(UINT facility) {
    switch (facility) {
    case 0:
        return "NULL";
    case 1:
        return "RPC";
    case 2:
        return "DISPATCH";
    case 3:
        return "STORAGE";
    case 4:
        return "ITF";
    case 7:
        return "WIN32";
    case 8:
        return "WINDOWS";
    default:
        return "<Unknown Facility>";
    }
}

} // namespace

// Goes from the most exact description to the vaguest: a full name, then the block of an interface
// code, then severity and facility. Each form ends with the code in hexadecimal, so the number is
// readable even when no name was found.
CString OleScodeText(LONG sc) {
    // The same bits read as unsigned: -2147467259 becomes 0x80004005, which is E_FAIL in the
    // table.
    const ULONG code = ULONG(sc);
    // The longest severity text takes 68 characters; snprintf would cut anything longer than the
    // buffer.
    char buf[160];
    // The storage names are asked first, and a name found there is not replaced by the table.
    const char* name = VLGetStgScodeName(HRESULT(sc));
    // The loop runs to the end, but the test for a null name keeps the first hit.
    for (const Name& n : kNames)
        if (!name && n.sc == code) name = n.name;
    if (name) {
        // The code is padded to eight digits, so S_FALSE reads "S_FALSE ($00000001)". The cast
        // makes the argument fit %lX whatever type ULONG is.
        std::snprintf(buf, sizeof buf, "%s ($%08lX)", name, static_cast<unsigned long>(code));
        return buf;
    }
    // Compares the whole upper half, so only failures of the interface facility enter. A success
    // code such as 0x00040000 goes on to the last form, with facility ITF.
    if ((code & 0xFFFF0000) == 0x80040000) {
        for (const auto& r : kRanges) {
            // If no name was found for 0x80040156, its low half 0x156 lies between 0x150 and
            // 0x15F, giving "range: REGDB_E ($80040156)".
            if ((code & 0xFFFF) >= r.first && (code & 0xFFFF) <= r.last) {
                std::snprintf(buf, sizeof buf, "range: %s ($%08lX)", r.name,
                              static_cast<unsigned long>(code));
                return buf;
            }
        }
    }
    // Reached when neither a name nor a block matched. For 0x80070002 the top bit is set and
    // 0x8007 & 0x1FFF leaves 7, so the text is "severity: SEVERITY_ERROR, facility: WIN32
    // ($80070002)".
    std::snprintf(buf, sizeof buf, "severity: %s, facility: %s ($%08lX)",
                  (code & 0x80000000) ? "SEVERITY_ERROR" : "SEVERITY_SUCCESS",
                  FacilityName((code >> 16) & 0x1FFF), static_cast<unsigned long>(code));
    return buf;
}
