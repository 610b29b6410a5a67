/*
 * Walks a token vector with a single cursor, using small token helpers, value and expression
 * readers on top of them, and one method for each kind of statement. Finished records are held in
 * a map keyed by type and name, which gives the sorted order that Compile promises, while strings
 * are gathered by id in a separate map. The cursor, both maps and the icon and cursor counters are
 * member state, so the statement methods depend on the order in which they run.
 */
#pragma once
// Turns the token stream of a resource script into .res records.

#include "RcSource.h"

#include "resformat/ByteIO.h"
#include "resformat/ResFile.h"

#include <map>
#include <utility>
#include <vector>

class RcCompiler {
public:
    // The source is kept by reference, so it has to outlive the compiler.
    explicit RcCompiler(RcSource& source) : m_source(source) {}
    // The records sorted by type and name; throws RcError with the file and line of the first fault.
    std::vector<VLResRecord> Compile(const std::vector<RcToken>& tokens);

private:
    struct SzOrOrd {
        bool ordinal = false;
        WORD value = 0;
        std::u16string text;
    };
    struct MenuItem {
        bool popup = false;
        WORD flags = 0;
        WORD id = 0;
        std::u16string text;
        // A vector of the type being defined lets items nest by value; C++17 allows this for
        // std::vector.
        std::vector<MenuItem> children;
    };
    struct VersionNode {
        std::u16string key;
        bool block = false;
        bool text = false;
        std::u16string textValue;
        std::vector<BYTE> binaryValue;
        std::vector<VersionNode> children;
    };
    struct Entry {
        VLResRecord record;
        // Stays with the record so that a later message about it can still name a place in the
        // script.
        RcLocation where;
    };

    // Tokens.
    const RcToken* Peek(size_t ahead = 0) const;
    const RcToken& Next(const char* expected);
    bool IsWord(const RcToken* t, const char* word) const;
    bool TakeWord(const char* word);
    bool TakePunct(const char* p);
    void ExpectPunct(const char* p);
    void ExpectBegin();
    bool TakeEnd();
    const RcLocation& Here() const;
    [[noreturn]] void Fail(const std::string& message) const;

    // Values.
    bool AtExpression() const;
    DWORD Expression();
    DWORD Or();
    DWORD And();
    DWORD Add();
    DWORD Unary();
    DWORD Style(DWORD defaults);
    WORD Ordinal(DWORD v, const char* what) const;
    SHORT Coordinate();
    std::u16string String(const char* what);
    VLResId NameOrOrdinal(const char* what);
    WORD MemoryFlags(WORD defaults);
    std::vector<BYTE> ReadResourceFile(const RcToken& name);

    // Statements.
    void Statement();
    void StringTable();
    void Dialog(const VLResId& name, WORD flags, const RcLocation& where);
    void DialogControl(VLByteWriter& w, const std::string& keyword);
    void Menu(const VLResId& name, WORD flags, const RcLocation& where);
    std::vector<MenuItem> MenuItems(int depth);
    void Accelerators(const VLResId& name, WORD flags, const RcLocation& where);
    void Bitmap(const VLResId& name, WORD flags, const RcLocation& where);
    void IconOrCursor(const VLResId& name, WORD flags, const RcLocation& where, bool cursor);
    void Data(const VLResId& type, const VLResId& name, WORD flags, const RcLocation& where);
    void VersionInfo(const VLResId& name, WORD flags, const RcLocation& where);
    VersionNode VersionBlock(const std::u16string& key, int depth);

    void Add(const VLResId& type, const VLResId& name, WORD flags, std::vector<BYTE> data,
             const RcLocation& where);
    static void WriteSzOrOrd(VLByteWriter& w, const SzOrOrd& v);
    static void WriteMenuItems(VLByteWriter& w, const std::vector<MenuItem>& items);
    static void WriteVersionNode(VLByteWriter& w, const VersionNode& n);

    RcSource& m_source;
    // Points at a token vector owned elsewhere and is null at first, so it is usable only while
    // that vector lives.
    const std::vector<RcToken>* m_tokens = nullptr;
    size_t m_pos = 0;
    // Holds at most one record per pair of type and name, and iterates by type first, then by
    // name.
    std::map<std::pair<VLResId, VLResId>, Entry> m_entries;
    // Ordered by id. Windows stores strings in blocks of sixteen, so the members of one block,
    // such as ids 32 to 47, lie next to each other here.
    std::map<WORD, std::pair<std::u16string, RcLocation>> m_strings;
    std::map<WORD, WORD> m_stringBlockFlags;
    WORD m_nextIcon = 1;
    WORD m_nextCursor = 1;
};
