/*
 * Reads a table's tree straight from its blocks and checks its structure, and runs Python scripts
 * for the tests. ReadTree descends depth first from the root, copying each block through one slot
 * of the control block, and gathers nodes by level and keys in leaf order. Faults are recorded in
 * the shape rather than asserted, so the caller decides what to expect.
 */
#include "PicvaultTestSupport.h"

#include <functional>

namespace {

constexpr uint16_t kReaderSlot = 10;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

TreeShape ReadTree(STTable& t) {
    TreeShape shape;
    // Keeps the first fault only; the walk goes on after most of them, and later faults may just
    // follow from it.
    auto fail = [&](const std::string& why) {
        if (shape.fault.empty()) shape.fault = why;
    };
    // Returns the largest key under the node.
    std::function<uint32_t(int32_t, size_t)> visit = [&](int32_t ref, size_t depth) -> uint32_t {
        // A clear sign bit means a leaf; bits 16 to 30 give the block, the low 16 the offset.
        // 0x00020100 is a leaf in block 2 at offset 256, 0x80020100 an inner node at the same
        // place.
        bool leafRef = ref >= 0;
        uint32_t block = (uint32_t(ref) >> 16) & 0x7FFF, offset = uint32_t(ref) & 0xFFFF;
        if (BMsetPointerTo(t.control, kReaderSlot, BM_KEY(t.objectId, block)) != 0) {
            fail("cannot pin a node");
            return 0;
        }
        // Copied and released before the descent, because each level pins through the same slot.
        uint8_t node[4096];
        std::memcpy(node, t.control->slots[kReaderSlot].address, 4096);
        BMreleasePointer(t.control, kReaderSlot);
        const uint8_t* p = node + offset;
        int32_t sizeClass = int32_t(Le32(p)), leafFlag = int32_t(Le32(p + 4));
        int cap = Le16(p + 8), count = Le16(p + 10);
        int32_t next = int32_t(Le32(p + 12));
        bool large = sizeClass == 1;
        if (sizeClass != 0 && sizeClass != 1) fail("size class");
        if (leafFlag != (leafRef ? 1 : 0)) fail("leaf flag does not match the reference");
        if (cap != (large ? 255 : 127)) fail("capacity");
        if (count < 1 || count > cap) fail("count");
        if (next != -1) fail("next link left set");
        int stride = leafRef ? 16 : 8;
        // A large leaf fills its block exactly: 16 + 255 * 16 = 4096. A node that would run past
        // the end stops here, before its entries are read.
        if (offset + 16 + cap * stride > 4096) {
            fail("node past its block");
            return 0;
        }
        for (int i = count; i < cap; ++i)
            if (Le32(p + 16 + i * stride) != 0xFFFFFFFFu) fail("empty place without key -1");
        if (shape.levels.size() <= depth) shape.levels.resize(depth + 1);
        shape.levels[depth].push_back(NodeInfo{leafRef, large, count});
        uint32_t prev = 0;
        for (int i = 0; i < count && i < cap; ++i) {
            const uint8_t* e = p + 16 + i * stride;
            uint32_t key = Le32(e);
            if (i > 0 && key <= prev) fail("keys out of order in a node");
            prev = key;
            if (leafRef) {
                if (!shape.keys.empty() && key <= shape.keys.back()) fail("keys out of order across leaves");
                shape.keys.push_back(key);
            } else {
                // The child hands back its last key, and an inner entry must carry just that key.
                uint32_t under = visit(int32_t(Le32(e + 4)), depth + 1);
                if (under != key) fail("entry key is not the largest key under its child");
            }
        }
        return prev;
    };
    visit(t.root, 0);
    // Every level but the deepest must hold inner nodes only.
    for (size_t d = 0; d + 1 < shape.levels.size(); ++d)
        for (const NodeInfo& n : shape.levels[d])
            if (n.leaf) fail("leaves at different depths");
    return shape;
}

std::string RunPython(const std::string& script, const std::string& args, int* rc) {
    std::string dir = std::string(std::getenv("VL_SOURCE_DIR")) + "/dictstore/tests/";
    return RunCommand(PythonPath() + " " + dir + script + " " + args + " 2>&1", rc);
}
