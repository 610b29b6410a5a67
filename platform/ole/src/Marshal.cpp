/*
 * Turns an automation call and its answer into byte strings and back. Apart from a vt before each
 * VARIANT the bytes carry no field names, so a decoder has to read the same order and widths its
 * encoder wrote, and a change on one side needs the same change on the other. Byref arguments
 * travel by value: DecodeInvoke gives them cells that the callee can write to, and DecodeAnswer
 * turns the returned cells into plain values. A payload that is short, too long or holds an
 * unknown type makes the decoder return false.
 */
#include "Marshal.h"

namespace vlipc {

namespace {

// Checked before a vector is resized, so a corrupt count such as 65535 is refused instead of
// allocating that many VARIANTs.
constexpr UINT kMaxArgs = 64;

} // namespace

void PutVariant(Writer& w, const VARIANT& v) {
    w.U16(v.vt);
    switch (v.vt) {
    case VT_I2:
        w.U16(WORD(v.iVal));
        break;
    case VT_I4:
        w.U32(DWORD(v.lVal));
        break;
    case VT_ERROR:
        w.U32(DWORD(v.scode));
        break;
    case VT_BOOL:
        w.U16(WORD(v.boolVal));
        break;
    case VT_R8:
        w.F64(v.dblVal);
        break;
    case VT_BSTR:
        // Copied by length, not as a C string, so NUL bytes inside the text survive.
        w.Str(std::string(v.bstrVal.c_str(), size_t(v.bstrVal.GetLength())));
        break;
    case VT_I2 | VT_BYREF:
        // A null pointer is sent as 0, and the receiver sees an ordinary cell holding 0.
        w.U16(WORD(v.piVal ? *v.piVal : 0));
        break;
    case VT_I4 | VT_BYREF:
        w.U32(DWORD(v.plVal ? *v.plVal : 0));
        break;
    case VT_R8 | VT_BYREF:
        w.F64(v.pdblVal ? *v.pdblVal : 0);
        break;
    default:
        break; // VT_EMPTY carries nothing
    }
}

bool GetVariant(Reader& r, VARIANT& v, ByrefStore& store) {
    v = VARIANT{};
    v.vt = r.U16();
    switch (v.vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        v.iVal = short(r.U16());
        break;
    case VT_I4:
        v.lVal = LONG(r.U32());
        break;
    case VT_ERROR:
        v.scode = SCODE(r.U32());
        break;
    case VT_BOOL:
        v.boolVal = short(r.U16());
        break;
    case VT_R8:
        v.dblVal = r.F64();
        break;
    case VT_BSTR: {
        std::string s = r.Str();
        v.bstrVal = CString(s.data(), int(s.size()));
        break;
    }
    case VT_I2 | VT_BYREF:
    case VT_I4 | VT_BYREF:
    case VT_R8 | VT_BYREF: {
        // Cells are allocated one by one, so pointers handed out earlier stay valid when the store
        // grows for a later argument.
        store.push_back(std::make_unique<ByrefCell>());
        ByrefCell* cell = store.back().get();
        if (v.vt == (VT_I2 | VT_BYREF)) {
            v.piVal = &cell->i;
            cell->i = short(r.U16());
        } else if (v.vt == (VT_I4 | VT_BYREF)) {
            v.plVal = &cell->l;
            cell->l = LONG(r.U32());
        } else {
            v.pdblVal = &cell->d;
            cell->d = r.F64();
        }
        break;
    }
    default:
        return false;
    }
    // The reads above are not checked singly; v is usable only when this is true.
    return r.Ok();
}

std::string EncodeInvoke(DWORD object, DISPID id, WORD flags, const VARIANT* args, UINT n) {
    Writer w;
    w.U32(object).U32(DWORD(id)).U16(flags).U16(WORD(n));
    for (UINT i = 0; i < n; ++i)
        PutVariant(w, args[i]);
    return w.Bytes();
}

bool DecodeInvoke(const std::string& payload, InvokeRequest& out) {
    Reader r(payload);
    out.object = r.U32();
    out.dispid = DISPID(r.U32());
    out.flags = r.U16();
    UINT n = r.U16();
    if (!r.Ok() || n > kMaxArgs) return false;
    out.args.resize(n);
    for (UINT i = 0; i < n; ++i)
        if (!GetVariant(r, out.args[i], out.store)) return false;
    return r.AtEnd();
}

std::string EncodeAnswer(const InvokeAnswer& a) {
    Writer w;
    w.U32(DWORD(a.sc)).U8(a.raised ? 1 : 0);
    // These fields exist only when the raised byte is 1, and DecodeAnswer branches on that same
    // byte.
    if (a.raised)
        w.U16(a.code)
            .U32(DWORD(a.scError))
            .U32(a.helpContext)
            .Str(a.description)
            .Str(a.source)
            .Str(a.helpFile);
    PutVariant(w, a.result);
    w.U16(WORD(a.byref.size()));
    for (const VARIANT& v : a.byref)
        PutVariant(w, v);
    return w.Bytes();
}

bool DecodeAnswer(const std::string& payload, InvokeAnswer& out) {
    Reader r(payload);
    // The cells end with this function, which is why a byref result is refused and the byref
    // values are copied out below.
    ByrefStore store;
    out.sc = SCODE(r.U32());
    out.raised = r.U8() != 0;
    if (out.raised) {
        out.code = r.U16();
        out.scError = SCODE(r.U32());
        out.helpContext = r.U32();
        out.description = r.Str();
        out.source = r.Str();
        out.helpFile = r.Str();
    }
    if (!GetVariant(r, out.result, store) || (out.result.vt & VT_BYREF)) return false;
    UINT n = r.U16();
    if (!r.Ok() || n > kMaxArgs) return false;
    out.byref.resize(n);
    for (UINT i = 0; i < n; ++i) {
        VARIANT v;
        if (!GetVariant(r, v, store)) return false;
        // Answers carry the values, not pointers into our memory.
        if (v.vt == (VT_I2 | VT_BYREF))
            v.iVal = *v.piVal, v.vt = VT_I2;
        else if (v.vt == (VT_I4 | VT_BYREF))
            v.lVal = *v.plVal, v.vt = VT_I4;
        else if (v.vt == (VT_R8 | VT_BYREF))
            v.dblVal = *v.pdblVal, v.vt = VT_R8;
        // Relies on VARIANT keeping its values in separate members: in a union this would wipe the
        // value stored just above.
        v.piVal = nullptr, v.plVal = nullptr, v.pdblVal = nullptr;
        out.byref[i] = v;
    }
    return r.AtEnd();
}

} // namespace vlipc
