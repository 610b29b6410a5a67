#pragma once
// What the event sheet's pages show, and how it is told apart from the category when it is saved: the
// overrides an event keeps are the differences only, so that an unchanged page stores nothing.

#include "velentry/CategoryValues.h"

class CEmbeddedObjList;
class CEventStyle;
class CGraphic;
class VLBannerData;
class VLEventRule;
class VLStyleOvride;

// Priority combo: the empty entry stands for 26 (the default rule's), "1" to "10" for 1 to 10.
constexpr int kNoPriority = 26;
// The entry of a stored priority; -1 for a value no entry shows.
int PriorityEntryOf(int priority);
// The priority to store for the entry picked; a value no entry shows stays unless another entry was picked.
int PriorityOfEntry(int entry, int stored);

struct EventStyleValues {
    CategoryFontValues text;
    COLORREF dateColor = 0;
    WORD pattern = 0;
    BOOL boxDay = FALSE;
    int priority = kNoPriority; // as stored
    int entry = 0;              // the combo's selection
};

// The text of the category, with the event's override on top when there is one.
CategoryFontValues EventTextValues(const CEventStyle& category, const VLStyleOvride* override);
// Text settings, date colour, shading and Box Day, priority.
void SaveEventStyle(const EventStyleValues& page, const CEventStyle& category, COLORREF defaultDateColor,
                    VLStyleOvride& override, VLBannerData& banner, VLEventRule& rule);
BOOL SameTextAsCategory(const CategoryFontValues& page, const CEventStyle& category);

// The category's picture with the event's own one instead when it has one; the file's ignore flag too.
CategoryPictureValues EventPictureValues(const CEventStyle& category, const VLStyleOvride* override,
                                         CEmbeddedObjList& pictures, BOOL& ignore);
// The picture reference and picture style: 0 (and no own picture) wherever the category's holds.
void SaveEventPicture(const CategoryPictureValues& page, const CEventStyle& category,
                      CEmbeddedObjList& pictures, VLStyleOvride& override);
BOOL SamePictureAsCategory(const CategoryPictureValues& page, const CEventStyle& category);

// Banner page: effect 0 none, 1 box, 2 banner.
struct EventBannerValues {
    COLORREF color = 0;
    WORD pattern = 0;
    int effect = 0;
};
EventBannerValues EventBanner(const VLBannerData& banner);
void SaveEventBanner(const EventBannerValues& page, VLBannerData& banner);
