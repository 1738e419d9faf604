#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A depth-first walk on an explicit stack, since a file may nest its cells deeper than the call stack reaches.
//   enter(node) -> bool             whether to go into the node; this is where a caller skips what it has seen
//   children(node) -> vector<Node>  asked once, right after the node was entered
//   leave(node)                     called when all children are done
template <class Node, class Enter, class Children, class Leave>
void cppDepthFirst(Node root, Enter enter, Children children, Leave leave)
{
    struct Frame {
        Node node;
        std::vector<Node> children;
        size_t next;
    };

    std::vector<Frame> stack;
    const auto descend = [&](Node node) {
        if (enter(node)) stack.push_back({node, children(node), 0});
    };
    descend(std::move(root));
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            descend(frame.children[frame.next++]);
        } else {
            leave(frame.node);
            stack.pop_back();
        }
    }
}
