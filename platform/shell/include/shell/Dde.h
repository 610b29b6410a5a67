#pragma once
// The client side of the DDE management library. The one service there is to talk to is the built-in
// program manager, service and topic "PROGMAN", started by WinExec("progman.exe").

#include "base/Types.h"

using ULONG_PTR = uintptr_t;

struct HCONV__;
struct HSZ__;
struct HDDEDATA__;
using HCONV = HCONV__*;
using HSZ = HSZ__*;
using HDDEDATA = HDDEDATA__*;

struct CONVCONTEXT;
using PCONVCONTEXT = CONVCONTEXT*;

using PFNCALLBACK = HDDEDATA (*)(UINT uType, UINT uFmt, HCONV hconv, HSZ hsz1, HSZ hsz2, HDDEDATA hdata,
                                 ULONG_PTR dwData1, ULONG_PTR dwData2);

constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;

constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr int CP_WINANSI = 1004;

constexpr UINT XTYP_REQUEST = 0x20B0;
constexpr UINT XTYP_EXECUTE = 0x4050;
constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;

constexpr DWORD DDE_FACK = 0x8000;
constexpr DWORD DDE_FBUSY = 0x4000;
constexpr DWORD DDE_FNOTPROCESSED = 0x0000;

UINT DdeInitialize(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes);
BOOL DdeUninitialize(DWORD idInst);
UINT DdeGetLastError(DWORD idInst);

HSZ DdeCreateStringHandle(DWORD idInst, LPCSTR psz, int iCodePage);
BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);

// NULL (DMLERR_NO_CONV_ESTABLISHED) when no running service answers to the names (compared without case).
HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT pCC);
BOOL DdeDisconnect(HCONV hConv);

// XTYP_EXECUTE: pData holds the command (up to its NUL or cbData bytes). Asynchronous (TIMEOUT_ASYNC), the
// answer is nonzero when the transaction was started and *pdwResult its id; synchronous, it is nonzero
// when the command was carried out, and *pdwResult is DDE_FACK or DDE_FNOTPROCESSED.
// XTYP_REQUEST (wFmt CF_TEXT): the data of the item, which the caller frees, or NULL.
HDDEDATA DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD dwTimeout, LPDWORD pdwResult);

// Copies up to cbMax bytes from offset cbOff; with pDst NULL, the size of the data.
DWORD DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff);
BOOL DdeFreeDataHandle(HDDEDATA hData);
