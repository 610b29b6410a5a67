/*
 * Keeps storages and streams as a tree of nodes and lets copies of the tree share stream contents
 * until one of them is changed. CloneTree points new nodes at the same bodies, PrivateBody gives a
 * stream its own bytes before a change, and AdoptBodies points one tree's streams at another's
 * bodies. MarkRemoved sets flags that Scope::Orphaned later looks up.
 */
#include "StorageTree.h"

#include "StgError.h"
#include "base/Clock.h"

#include <algorithm>
#include <cstring>

size_t MemoryBody::ReadAt(ULONGLONG off, void* buf, size_t n) {
    if (off >= m_bytes.size()) return 0;
    n = size_t(std::min<ULONGLONG>(n, m_bytes.size() - off));
    std::memcpy(buf, m_bytes.data() + off, n);
    return n;
}

size_t RawBody::ReadAt(ULONGLONG off, void* buf, size_t n) {
    if (off >= m_size) return 0;
    n = size_t(std::min<ULONGLONG>(n, m_size - off));
    size_t got = m_src->ReadAt(off, buf, n);
    // The file shrank under us: what is missing reads as zeros rather than as a short stream.
    if (got < n) std::memset(static_cast<BYTE*>(buf) + got, 0, n - got);
    return n;
}

std::shared_ptr<Node> Node::Find(std::u16string_view k) const {
    auto it = children.find(k);
    return it == children.end() ? nullptr : it->second;
}

bool Node::AddChild(std::shared_ptr<Node> child) {
    // k views text inside the node, which stays put when the shared pointer is moved. If the key
    // is already taken, the present child is kept and the result is false.
    std::u16string_view k = child->key;
    return children.emplace(k, std::move(child)).second;
}

std::shared_ptr<Node> NewNode(const std::u16string& name, DWORD type) {
    auto n = std::make_shared<Node>();
    n->name = name;
    n->key = StgNameKey(name);
    n->type = type;
    return n;
}

std::shared_ptr<Node> CloneTree(const Node& node) {
    auto copy = std::make_shared<Node>();
    copy->name = node.name;
    copy->key = node.key;
    copy->type = node.type;
    copy->clsid = node.clsid;
    copy->stateBits = node.stateBits;
    copy->ctime = node.ctime;
    copy->mtime = node.mtime;
    copy->body = node.body;
    for (const auto& [k, child] : node.children)
        copy->AddChild(CloneTree(*child));
    return copy;
}

void MarkRemoved(Node& node) {
    node.removed = true;
    for (auto& [k, child] : node.children)
        MarkRemoved(*child);
}

MemoryBody& PrivateBody(Node& stream) {
    auto* mem = dynamic_cast<MemoryBody*>(stream.body.get());
    // A second owner, such as a tree made by CloneTree, still relies on these bytes, so only a
    // memory body with one owner is changed in place.
    if (mem && stream.body.use_count() == 1) return *mem;
    std::vector<BYTE> bytes;
    if (stream.body) {
        ULONGLONG size = stream.body->Size();
        bytes.resize(size_t(size));
        if (size && stream.body->ReadAt(0, bytes.data(), bytes.size()) != bytes.size())
            ThrowStg(STG_E_DOCFILECORRUPT);
    }
    auto fresh = std::make_shared<MemoryBody>(std::move(bytes));
    MemoryBody& ref = *fresh;
    stream.body = std::move(fresh);
    return ref;
}

void AdoptBodies(Node& to, const Node& from) {
    if (to.type == STGTY_STREAM) {
        to.body = from.body;
        return;
    }
    for (auto& [k, child] : to.children) {
        // Streams with no counterpart of the same key and type keep the body they have.
        auto other = from.Find(k);
        if (other && other->type == child->type) AdoptBodies(*child, *other);
    }
}

// Walks outward through the parents, so a scope also counts as orphaned when a storage further out
// was removed.
bool Scope::Orphaned() const {
    for (const Scope* s = this; s; s = s->parent.get())
        if (s->top->removed || (s->parentNode && s->parentNode->removed)) return true;
    return false;
}

FILETIME StgNow() {
    return VLTicksToFileTime(VLGetClock().Now());
}
