#pragma once
// Automation calls as frame payloads: the arguments of an invoke and its answer.

#include "Frames.h"
#include "ole/Automation.h"

#include <memory>
#include <vector>

namespace vlipc {

struct ByrefCell {
    short i = 0;
    LONG l = 0;
    double d = 0;
};
using ByrefStore = std::vector<std::unique_ptr<ByrefCell>>;

void PutVariant(Writer& w, const VARIANT& v);
// A byref argument points into store, which must outlive the VARIANT. FALSE for a type that does not cross.
bool GetVariant(Reader& r, VARIANT& v, ByrefStore& store);

struct InvokeRequest {
    DWORD object = 0;
    DISPID dispid = 0;
    WORD flags = 0;
    std::vector<VARIANT> args;
    ByrefStore store; // the byref arguments' cells
};
std::string EncodeInvoke(DWORD object, DISPID id, WORD flags, const VARIANT* args, UINT n);
bool DecodeInvoke(const std::string& payload, InvokeRequest& out);

struct InvokeAnswer {
    SCODE sc = S_OK;
    bool raised = false; // a COleDispatchException
    WORD code = 0;
    SCODE scError = 0;
    DWORD helpContext = 0;
    std::string description, source, helpFile;
    VARIANT result;
    std::vector<VARIANT> byref; // the byref arguments' values after the call, in argument order
};
std::string EncodeAnswer(const InvokeAnswer& a);
bool DecodeAnswer(const std::string& payload, InvokeAnswer& out);

} // namespace vlipc
