// Depth of a tree, walked bottom-up: operands come before their node.
#include "semantics/expr_tree.h"

#include <algorithm>

namespace zsem {

int tree_depth(const Expr &e) {
  if (e.root < 0) return 0;
  std::vector<int> depth(e.nodes.size(), 1);
  for (size_t i = 0; i < e.nodes.size(); ++i) {
    const Node &n = e.nodes[i];
    if (n.a >= 0) depth[i] = std::max(depth[i], depth[static_cast<size_t>(n.a)] + 1);
    if (n.b >= 0) depth[i] = std::max(depth[i], depth[static_cast<size_t>(n.b)] + 1);
  }
  return depth[static_cast<size_t>(e.root)];
}

}  // namespace zsem
