/*
 * Makes changes to a pugixml tree that can be taken back, or records ones already made. Nodes
 * taken out move into one shared holding element instead of being freed, appended in step order,
 * and both undo and the order query rely on that order. Rollback walks the steps backwards through
 * Undo and then frees the holding element; destroying the journal without a rollback keeps the
 * edit and frees what was taken out. DocumentOrderBefore replays the same steps backwards on lists
 * of child pointers in ChildrenBefore, leaving the tree as it is.
 */
#include "record_layer/xml/editing/edit_journal.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <utility>

namespace nist {

EditJournal::~EditJournal() { DropHolding(); }

// Reserving is the part that can run out of memory, so the callers do it before they push, and
// where they can before they change the tree. Doubling (16, 32, 64 steps) keeps the cost of growth
// spread over the steps; reserving just one more each time could copy the whole list at every
// step.
void EditJournal::MakeRoom() {
  if (steps_.size() == steps_.capacity()) steps_.reserve(steps_.empty() ? 16 : steps_.size() * 2);
}

pugi::xml_node EditJournal::Holding(pugi::xml_node in_document) {
  if (!holding_) {
    // After the root element, where no reader of the document looks.
    holding_ = in_document.root().append_child(pugi::node_element);
    if (!holding_) throw EditFailed("no memory is left to keep what the edit replaces");
  }
  return holding_;
}

void EditJournal::Added(pugi::xml_node node) {
  try {
    MakeRoom();
  } catch (...) {
    node.parent().remove_child(node);
    throw;
  }
  steps_.push_back({Kind::kAdded, node, {}, {}});
}

void EditJournal::AttributeAdded(pugi::xml_node element, pugi::xml_attribute attribute) {
  try {
    MakeRoom();
  } catch (...) {
    element.remove_attribute(attribute);
    throw;
  }
  steps_.push_back({Kind::kAttributeAdded, element, {}, {}, attribute});
}

void EditJournal::Remove(pugi::xml_node node) {
  // Parent and previous sibling are read before the move, which relinks the node under the holding
  // element and would lose both.
  pugi::xml_node parent = node.parent();
  const pugi::xml_node previous = node.previous_sibling();
  MakeRoom();
  if (!parent || !Holding(node).append_move(node)) throw EditFailed("an element cannot be taken out");
  steps_.push_back({Kind::kRemoved, node, parent, previous});
}

void EditJournal::DetachChildren(pugi::xml_node element) {
  const pugi::xml_node first = element.first_child();
  MakeRoom();
  if (first) {
    pugi::xml_node holding = Holding(element);
    // Moves cannot fail here (same document, element or text children);
    // should one, what moved already goes back before the refusal.
    for (pugi::xml_node child = first; child;) {
      const pugi::xml_node next = child.next_sibling();
      if (!holding.append_move(child)) {
        // The failed child still stands in the element, so putting each moved one right before it
        // restores the order: with A, B, C and C failing, A goes before C, then B before C.
        for (pugi::xml_node back = first; back && back != child;) {
          const pugi::xml_node after = back.next_sibling();
          element.insert_move_before(back, child);
          back = after;
        }
        throw EditFailed("a text cannot be replaced");
      }
      child = next;
    }
  }
  // Recorded even for an element without children, with a null first child: undoing it then still
  // clears what the edit writes there afterwards.
  steps_.push_back({Kind::kDetached, element, {}, first});
}

pugi::xml_node EditJournal::MoveAfter(pugi::xml_node node, pugi::xml_node after) {
  pugi::xml_node parent = node.parent();
  const pugi::xml_node previous = node.previous_sibling();
  MakeRoom();
  pugi::xml_node moved = parent.insert_move_after(node, after);
  if (!moved) throw EditFailed("an item cannot be placed");
  steps_.push_back({Kind::kMoved, moved, parent, previous});
  return moved;
}

void EditJournal::Also(std::function<void()> undo) {
  MakeRoom();
  steps_.push_back({Kind::kAlso, {}, {}, {}, {}, std::move(undo)});
}

bool EditJournal::Rollback() noexcept {
  // The reverse order is what makes a recorded previous sibling usable. With children A, B, take
  // out B (previous A), then A (no previous): undoing puts A first, then finds it there to put B
  // after it. A failed step does not stop the older ones from being undone.
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
    if (!Undo(*it)) put_back_ = false;
  steps_.clear();
  // Only after the steps are undone, as this frees whatever is still held.
  DropHolding();
  return put_back_;
}

namespace {

// Back after `previous`, or first when it had none.
bool PutBackAfter(pugi::xml_node parent, pugi::xml_node node, pugi::xml_node previous) {
  return previous ? static_cast<bool>(parent.insert_move_after(node, previous))
                  : static_cast<bool>(parent.prepend_move(node));
}

}  // namespace

bool EditJournal::Undo(Step& step) noexcept {
  switch (step.kind) {
    case Kind::kAdded: {
      pugi::xml_node parent = step.node.parent();
      return parent && parent.remove_child(step.node);
    }
    case Kind::kAttributeAdded:
      return step.node.remove_attribute(step.attribute);
    case Kind::kRemoved:
      return PutBackAfter(step.parent, step.node, step.previous);
    case Kind::kMoved:
      return PutBackAfter(step.node.parent(), step.node, step.previous);
    case Kind::kDetached: {
      // What the edit wrote in their place goes; they are the holding
      // element's last children, every later step being undone.
      while (pugi::xml_node child = step.node.first_child())
        if (!step.node.remove_child(child)) return false;
      for (pugi::xml_node child = step.previous; child;) {
        // Read before the move, after which the child's next sibling is no longer the next one
        // held.
        const pugi::xml_node next = child.next_sibling();
        if (!step.node.append_move(child)) return false;
        child = next;
      }
      return true;
    }
    case Kind::kAlso:
      try {
        step.also();
        return true;
      } catch (...) {
        return false;
      }
  }
  return false;
}

namespace {

// The children of the elements the steps touched as they were before them:
// the steps replayed newest first on lists, the document left as it is.
// An element's list is made from the document when first asked; one no
// step touched is then as the document holds it.
class ChildrenBefore {
 public:
  // A node not yet listed has its parent's children loaded first, so that the removal shows in the
  // list and a later load cannot bring the node back.
  void Take(pugi::xml_node node) {
    auto at = where_.find(node.internal_object());
    if (at == where_.end()) {
      if (!node.parent()) return;
      Of(node.parent());
      at = where_.find(node.internal_object());
      if (at == where_.end()) return;
    }
    lists_.at(at->second.parent).erase(at->second.at);
    where_.erase(at);
  }
  // Puts `node` back after `previous` (first without one).
  void PutAfter(pugi::xml_node parent, pugi::xml_node node, pugi::xml_node previous) {
    List& list = Of(parent);
    auto at = list.begin();
    // Without a previous sibling listed under this parent, the node goes first.
    if (previous)
      if (const auto found = where_.find(previous.internal_object());
          found != where_.end() && found->second.parent == parent.internal_object())
        at = std::next(found->second.at);
    where_[node.internal_object()] = {parent.internal_object(), list.insert(at, node.internal_object())};
  }
  // The children `element` had after the step that took `first` on (the
  // last children of `holding`) back in place of those it has.
  void PutBackChildren(pugi::xml_node element, pugi::xml_node holding, pugi::xml_node first) {
    List& list = Of(element);
    for (pugi::xml_node_struct* child : list) where_.erase(child);
    list.clear();
    if (!first || !holding) return;
    Of(holding);
    const auto found = where_.find(first.internal_object());
    if (found == where_.end() || found->second.parent != holding.internal_object()) return;
    List& held = lists_.at(holding.internal_object());
    // Newer steps are already replayed, so everything from the first child to the end of the held
    // list belongs to this element. If X, A, B are held and A is the first child, A and B move
    // over and X stays.
    list.splice(list.end(), held, found->second.at, held.end());
    for (auto at = list.begin(); at != list.end(); ++at) where_[*at] = {element.internal_object(), at};
  }
  pugi::xml_node ParentOf(pugi::xml_node node) const {
    const auto found = where_.find(node.internal_object());
    return found != where_.end() ? pugi::xml_node(found->second.parent) : node.parent();
  }
  // The node's place among its parent's children.
  size_t PlaceOf(pugi::xml_node node) {
    if (!places_.contains(node.internal_object())) {
      const pugi::xml_node parent = ParentOf(node);
      if (!parent) return 0;
      size_t place = 0;
      // Numbers all the siblings in one pass and keeps the result, so places may be asked for only
      // once the replay is over: a later change to the lists would not show.
      for (pugi::xml_node_struct* child : Of(parent)) places_[child] = place++;
    }
    return places_[node.internal_object()];
  }

 private:
  using List = std::list<pugi::xml_node_struct*>;
  // The stored iterator lets a node be found and unlinked without a search; list iterators survive
  // inserts, splices and the erasing of other nodes.
  struct Place {
    pugi::xml_node_struct* parent;
    List::iterator at;
  };
  List& Of(pugi::xml_node parent) {
    auto [it, made] = lists_.try_emplace(parent.internal_object());
    if (made)
      for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        where_[child.internal_object()] = {parent.internal_object(),
                                           it->second.insert(it->second.end(), child.internal_object())};
    return it->second;
  }

  std::unordered_map<pugi::xml_node_struct*, List> lists_;
  std::unordered_map<pugi::xml_node_struct*, Place> where_;
  std::unordered_map<pugi::xml_node_struct*, size_t> places_;
};

}  // namespace

std::vector<size_t> EditJournal::DocumentOrderBefore(size_t from, std::span<const pugi::xml_node> nodes) const {
  ChildrenBefore before;
  // Tests before it decrements, so the unsigned index also ends properly when from is 0.
  for (size_t i = steps_.size(); i-- > from;) {
    const Step& step = steps_[i];
    switch (step.kind) {
      case Kind::kAdded:
        before.Take(step.node);
        break;
      case Kind::kRemoved:
      case Kind::kMoved:
        before.Take(step.node);
        before.PutAfter(step.parent, step.node, step.previous);
        break;
      case Kind::kDetached:
        before.PutBackChildren(step.node, holding_, step.previous);
        break;
      case Kind::kAttributeAdded:
      case Kind::kAlso:
        break;
    }
  }
  // Each node's places from the top down: document order is their order.
  std::vector<std::vector<size_t>> paths;
  paths.reserve(nodes.size());
  for (pugi::xml_node node : nodes) {
    std::vector<size_t>& path = paths.emplace_back();
    // Climbs by the parents of the earlier state, collecting places bottom up, hence the reverse
    // below. The third child of a root element at place 0 gets {0, 2}, and that child's second
    // child {0, 2, 1}.
    for (; node && node.type() != pugi::node_document; node = before.ParentOf(node))
      path.push_back(before.PlaceOf(node));
    std::ranges::reverse(path);
  }
  std::vector<size_t> order(nodes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Vectors compare place by place and a prefix comes first, so {0, 2} precedes {0, 2, 1}, which
  // precedes {0, 3}. A node given twice keeps its given order.
  std::ranges::stable_sort(order, [&](size_t a, size_t b) { return paths[a] < paths[b]; });
  return order;
}

void EditJournal::DropHolding() noexcept {
  if (holding_) holding_.parent().remove_child(holding_);
  // Cleared so that the destructor, running after a rollback, does not remove it a second time.
  holding_ = {};
}

}  // namespace nist
