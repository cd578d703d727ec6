// The parser's side of the template's store (template_tree.h): it stores the texts, nodes and
// lists of the tree as they are read, and a short list equal to one it stored a moment ago is
// that one.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "compiler/template_compiler.h"

namespace emu::compiler {

class TreeBuilder {
 public:
  TreeText text(std::string_view t) { return store_->text(t); }
  // A short list equal to one stored a moment ago is that list: the nodes of the tree do
  // not change once stored, and many statements carry the same options (clip=true).
  Entries list(const std::vector<Entry>& entries);
  // A node of its own, which stays where it is.
  template <class T>
  T* node(const T& value) {
    return store_->node(value);
  }
  // The statements of a block, made one by one, as the block's list.
  Statements statements(const std::vector<const Statement*>& nodes) {
    return Statements(store_->list<const Statement*>(nodes));
  }
  // The store, for the template that keeps it once the text is read.
  std::shared_ptr<const TreeStore> release() { return std::move(store_); }

 private:
  static constexpr std::size_t kLongestSharedList = 8;
  std::shared_ptr<TreeStore> store_ = std::make_shared<TreeStore>();
  std::vector<Entries> recent_lists_ = std::vector<Entries>(4096);  // by hash
};

}  // namespace emu::compiler
