#pragma once
// The template of the text import: it claims as its own every file it would take as foreign, so that a
// file no earlier template recognises opens as a text import.

#include "ui/CMultiDocTemplate.h"

class VLMultiDocTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;
    Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) override;
};
