// Ids of the resource fixture, shared by its script and the tests.
#pragma once

#define IDS_BASE 100
#define IDS_CAFE (IDS_BASE + 0)
#define IDS_QUOTE (IDS_BASE + 1)
#define IDS_LAST_OF_BLOCK 31
#define IDS_DUPLICATE 7001

#define IDD_FIXTURE 26062
#define IDC_NAME 1001
#define IDC_BOLD 1002
#define IDC_KIND 1003
#define IDC_SPIN 1004
#define IDC_FRAME 1005

#define IDR_FIXTURE 128
#define ID_FILE_OPEN 57601
#define ID_APP_EXIT 57665
#define ID_APP_ABOUT 57664

#define IDB_SIXTEEN 130
#define IDI_FIXTURE 131
#define IDC_FIXTURE 132
#define IDR_DATA 133
#define IDR_STYLE 31901
#define RT_STYLE 31998

#ifndef RC_INVOKED
// C++ only: the script compiler reads the #define lines of a header and nothing else.
constexpr int kFixtureStrings[] = {IDS_CAFE, IDS_QUOTE, IDS_LAST_OF_BLOCK};
#endif
