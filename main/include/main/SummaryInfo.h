#pragma once
// The summary-information property set of a calendar file: the standard stream other programs show a
// file's title, subject, author, keywords and comments from. Written in one fixed layout; read tolerantly
// from other programs' files, but never past the section or the stream.

#include "storage/Interfaces.h"

struct SummaryInfoRecord {
    static constexpr int kHeaderSize = 48;
    // Section head, the 18 (id, offset) pairs and the fixed values of ids 10-16 and 19.
    static constexpr int kFixedSize = 232;
    static constexpr int kStrings = 9;

    BYTE header[kHeaderSize];
    BYTE section[kFixedSize];
    // The thumbnail (id 17): type 0 when there is none, else VT_CF with its format tag and data.
    DWORD thumbType;
    LONG thumbTag;
    DWORD thumbFormat;
    DWORD thumbSize;
    BYTE* thumbData;
    // ids 2-9, then 18; null for no value.
    char* strings[kStrings];
};

constexpr DWORD PID_TITLE = 2, PID_SUBJECT = 3, PID_AUTHOR = 4, PID_KEYWORDS = 5, PID_COMMENTS = 6,
                PID_TEMPLATE = 7, PID_LASTAUTHOR = 8, PID_REVNUMBER = 9, PID_THUMBNAIL = 17, PID_APPNAME = 18,
                PID_SECURITY = 19;
// SetSummaryThumbnail's kind that removes the thumbnail.
constexpr LONG kClearThumbnail = -5;
// The longest text the reader takes, without its terminating 0.
constexpr int kSummaryMaxText = 255;

SummaryInfoRecord* CreateSummaryInfo();
void FreeSummaryInfo(SummaryInfoRecord*& pInfo);
void ClearSummaryInfo(SummaryInfoRecord* pInfo);
int ReadSummaryInfo(IStream* pStream, SummaryInfoRecord* pInfo);
int WriteSummaryInfo(IStream* pStream, SummaryInfoRecord* pInfo);
const char* GetSummaryString(const SummaryInfoRecord* pInfo, DWORD id);
int SetSummaryString(SummaryInfoRecord* pInfo, DWORD id, const char* text);
// kind is the clipboard-format tag (-1 and -2 take format as their format id); kClearThumbnail removes it.
int SetSummaryThumbnail(SummaryInfoRecord* pInfo, LONG kind, DWORD format = 0, const BYTE* data = nullptr,
                        DWORD size = 0);
