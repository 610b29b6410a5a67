/*
 * Reads a version resource into a tree whose nodes locate their values by offset in the block.
 * VLParseVersionBlock has ReadNode build the tree, then accepts only a root with the expected key
 * and fixed record.
 */
#include "resformat/VersionBlock.h"

#include "resformat/ByteIO.h"

namespace {

constexpr int kMaxDepth = 16;

// Reads the node at r's offset; the node must end by limit.
VLVersionNode ReadNode(VLByteReader& r, size_t limit, int depth) {
    if (depth > kMaxDepth) throw VLFormatError("version tree too deep");
    size_t start = r.Offset();
    WORD length = r.Word();
    WORD valueLength = r.Word();
    VLVersionNode node;
    node.type = r.Word();
    if (length < 6 || start + length > limit) throw VLFormatError("node length out of range");
    size_t end = start + length;
    if (node.type > 1) throw VLFormatError("unknown node type");
    node.key = r.String16();
    if (r.Offset() > end) throw VLFormatError("key past its node");
    r.Align4();
    // Text values state their length in UTF-16 units, binary ones in bytes: a stated 5 means 10
    // bytes for type 1.
    node.valueBytes = node.type == 1 ? size_t(valueLength) * 2 : valueLength;
    node.valueOffset = r.Offset();
    if (node.valueBytes > 0 && (r.Offset() > end || node.valueBytes > end - r.Offset()))
        throw VLFormatError("value past its node");
    r.Skip(node.valueBytes);
    r.Align4();
    // Each child is at least six bytes long, so the loop always advances.
    while (r.Offset() < end) {
        node.children.push_back(ReadNode(r, end, depth + 1));
        r.Align4();
    }
    // Alignment may have moved past the end; the parent must go on from the stated length.
    r.Seek(end);
    return node;
}

} // namespace

size_t VLParseVersionBlock(std::span<const BYTE> block, VLVersionNode& root, std::string* why) {
    try {
        VLByteReader r(block);
        root = ReadNode(r, block.size(), 0);
        if (root.key != u"VS_VERSION_INFO") throw VLFormatError("not a version block");
        if (root.type != 0 || root.valueBytes != VL_FIXEDFILEINFO_SIZE)
            throw VLFormatError("no fixed record");
        VLByteReader fixed(block.subspan(root.valueOffset, root.valueBytes));
        if (fixed.Dword() != VS_FFI_SIGNATURE) throw VLFormatError("bad fixed-record signature");
        // The root's length, at least 6, so 0 can mean failure.
        return r.Offset();
    } catch (const VLFormatError& e) {
        if (why) *why = e.what();
        root = VLVersionNode{};
        return 0;
    }
}
