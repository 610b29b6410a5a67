/*
 * Holds a bitmap string and a caption for each item and keeps the items in a list addressed by
 * position. Items enter through Add and are reached through GetAt as plain pointers.
 */
#pragma once
// The pictures with captions that the installer shows while it copies files.

#include "base/CList.h"
#include "base/CString.h"

#include <memory>

class CBillboardItem : public CObject {
public:
    CBillboardItem() = default;
    CBillboardItem(const CBillboardItem& other) = default;
    CBillboardItem& operator=(const CBillboardItem& other) = default;

    CString GetBitmap() const { return m_bitmap; }
    CString GetText() const { return m_text; }
    void SetBitmap(LPCSTR bitmap) { m_bitmap = bitmap; }
    void SetText(LPCSTR text) { m_text = text; }

private:
    CString m_bitmap;
    CString m_text;
};

class CBillboardList : public CObList {
public:
    CBillboardList() = default;
    CBillboardList(const CBillboardList& other);
    CBillboardList& operator=(const CBillboardList&) = delete;
    ~CBillboardList() override;

    // Taken by value: the caller must move the item in and no longer owns it afterwards.
    void Add(std::unique_ptr<CBillboardItem> item);
    // 0-based; null outside the list.
    CBillboardItem* GetAt(int index) const;
    void RemoveAll();
};
