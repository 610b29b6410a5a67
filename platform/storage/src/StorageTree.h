#pragma once
// The in-memory tree of an open compound file: nodes, the bytes behind streams, transaction levels.

#include "ElementName.h"
#include "FileIO.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The bytes of one stream. Bodies are shared between a transaction level and the level below it
// and are never changed while shared; a writer first takes a private copy.
class StreamBody {
public:
    virtual ~StreamBody() = default;
    virtual ULONGLONG Size() const = 0;
    // Fills buf from off within the stream; fewer bytes only at the stream's end. Throws StgError.
    virtual size_t ReadAt(ULONGLONG off, void* buf, size_t n) = 0;
    // Checks what reading needs (a stream's sector chain) so that a damaged file fails on open.
    virtual void Prepare() {}
};

class MemoryBody final : public StreamBody {
public:
    MemoryBody() = default;
    explicit MemoryBody(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    ULONGLONG Size() const override { return m_bytes.size(); }
    size_t ReadAt(ULONGLONG off, void* buf, size_t n) override;
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// A range of an outside file read as it stands: the bytes of a converted flat file.
class RawBody final : public StreamBody {
public:
    RawBody(std::shared_ptr<ByteSource> src, ULONGLONG size) : m_src(std::move(src)), m_size(size) {}
    ULONGLONG Size() const override { return m_size; }
    size_t ReadAt(ULONGLONG off, void* buf, size_t n) override;

private:
    std::shared_ptr<ByteSource> m_src;
    ULONGLONG m_size;
};

struct Node {
    std::u16string name;
    std::u16string key;
    DWORD type = STGTY_STORAGE;
    CLSID clsid = CLSID_NULL;
    DWORD stateBits = 0;
    FILETIME ctime{0, 0};
    FILETIME mtime{0, 0};
    std::shared_ptr<StreamBody> body;
    // Keyed by a view of each child's own key, so that a name is stored once per node.
    std::map<std::u16string_view, std::shared_ptr<Node>, NameKeyLess> children;
    // Set when the node left its tree (destroyed, reverted): handles on it answer STG_E_REVERTED.
    bool removed = false;
    // Open handles; a second open of an element that is open answers STG_E_ACCESSDENIED.
    int openCount = 0;

    std::shared_ptr<Node> Find(std::u16string_view key) const;
    // FALSE when a child of that key is there already.
    bool AddChild(std::shared_ptr<Node> child);
};

std::shared_ptr<Node> NewNode(const std::u16string& name, DWORD type);
// A copy of the subtree with fresh nodes that share the stream bodies.
std::shared_ptr<Node> CloneTree(const Node& node);
void MarkRemoved(Node& node);
// The stream's bytes in a body of its own, copied when another level shares them.
MemoryBody& PrivateBody(Node& stream);
// Makes each stream of to read the body of the stream at the same path in from (after a commit,
// so that nothing keeps the old file's bytes alive).
void AdoptBodies(Node& to, const Node& from);

// One transaction level: a transacted root's working tree, or a transacted child's copy.
struct Scope {
    std::shared_ptr<Node> top;
    bool dirty = false;
    // A child level commits into parentNode, which lives in parent.
    std::shared_ptr<Scope> parent;
    std::shared_ptr<Node> parentNode;

    // TRUE when this level or one it commits into was reverted or destroyed.
    bool Orphaned() const;
};

FILETIME StgNow();
