#include "record_layer/xml/editing/edit_journal.h"

#include <utility>

namespace nist {

EditJournal::~EditJournal() { DropHolding(); }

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
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
    if (!Undo(*it)) put_back_ = false;
  steps_.clear();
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

void EditJournal::DropHolding() noexcept {
  if (holding_) holding_.parent().remove_child(holding_);
  holding_ = {};
}

}  // namespace nist
