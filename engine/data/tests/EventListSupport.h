#pragma once
// The event-list tests' world: lists in the application's table, rules by date text, a view that records
// the list's messages, and the chains read back as index lists.

#include "DataTestEnv.h"
#include "EventTestSupport.h"

#include "data/EventLists.h"

#include "ui/CDocument.h"
#include "ui/CView.h"

#include <tuple>
#include <vector>

// One date: dayOfMonth, one month and a year.
inline VLEventRule OneDate(const char* ymd) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    VLDate d(Day(ymd));
    r.dayOfMonth = char(d.GetDay());
    r.months = MakeMonthSet(BYTE(d.GetMonth()));
    r.year = short(d.GetYear());
    return r;
}

// Every day from start to until, both included.
inline VLEventRule Daily(const char* start, const char* until) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(Day(start));
    r.untilDate.SetDate(Day(until));
    return r;
}

class RecordingView : public CView {
public:
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0x466 && message <= 0x468) {
            got.emplace_back(message, wParam, lParam);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
};

class EventListEnv : public DataTestEnv {
protected:
    WORD NewList(const char* description = "", const char* file = "") {
        return CreateEventList(description, file, 7);
    }
    static CEventList& L(WORD list) { return *GetEventList(list); }

    // The chains as event indexes, each in its walking order.
    static std::vector<WORD> ListOrder(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.GetFirstEventIndex(); i; i = l.EventAt(i)->nextInList)
            out.push_back(i);
        return out;
    }
    static std::vector<WORD> Singles(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.FirstSingle(); i; i = l.EventAt(i)->nextByDate)
            out.push_back(i);
        return out;
    }
    static std::vector<WORD> SinglesBackward(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.LastSingle(); i; i = l.EventAt(i)->prevByDate)
            out.insert(out.begin(), i);
        return out;
    }
    static std::vector<WORD> MultiplesByFirst(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.FirstMultiple(); i; i = l.EventAt(i)->nextByDate)
            out.push_back(i);
        return out;
    }
    static std::vector<WORD> MultiplesByLast(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.LastMultiple(); i; i = l.EventAt(i)->prevByDate)
            out.insert(out.begin(), i);
        return out;
    }
    static std::vector<WORD> Zero(CEventList& l) {
        std::vector<WORD> out;
        for (WORD i = l.GetZero(); i; i = l.EventAt(i)->nextByDate)
            out.push_back(i);
        return out;
    }
    static DWORD Id(WORD list, WORD event) { return DWORD(list) << 16 | event; }
};
