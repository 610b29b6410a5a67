#pragma once
// The layer's own frame kinds.

#include "base/Types.h"

namespace vlipc {

constexpr WORD kHello = 1;        // u32 sender's slot; first on a connection the sender opened
constexpr WORD kCall = 2;         // u32 call id, u16 kind, the request
constexpr WORD kReply = 3;        // u32 call id, the answer
constexpr WORD kPost = 4;         // u32 hwnd, u32 msg, i64 wParam, i64 lParam, str registered name
constexpr WORD kWindowQuery = 5;  // call: u32 hwnd -> u8 alive
constexpr WORD kFactoryReady = 6; // u32 pid of a server started for automation
constexpr WORD kCreate = 7;       // call: str ProgID -> i32 scode, u32 object, u32 pid
constexpr WORD kInvoke = 8;       // call: u32 object, i32 dispid, u16 flags, args -> result
constexpr WORD kRelease = 9;      // u32 object

} // namespace vlipc
