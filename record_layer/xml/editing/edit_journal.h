// The undo journal of one XML edit.
//
// Contract:
// - A step keeps node handles only: the node it changed, and for a removal
//   or a move the parent and the previous sibling it had. No node is freed
//   while the journal is open, so every handle stays valid: a node the edit
//   removes, and the children a replaced text drops, are moved into a holding
//   element, the last child of the document node (after the root element,
//   so nothing that reads the document from its root element sees it).
// - Recording a step and undoing it cost no more than the step's change.
// - Rollback undoes the steps strictly newest first, each finding the
//   document as the step left it; it allocates nothing, and the document is
//   then byte-identical to what it was. When a step cannot be put back,
//   Rollback answers false (the caller answers the not-put-back status).
// - A change whose step cannot be kept (no memory) is either not made or put
//   back at once, and EditFailed or bad_alloc leaves: the document stays as
//   the kept steps say.
// - The holding element never outlives the journal: a rollback and the
//   destructor (the commit) remove it with what it holds.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace nist {

// A refusal of an XML edit: what cannot be written, in words.
class EditFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EditJournal {
 public:
  EditJournal() = default;
  ~EditJournal();
  EditJournal(const EditJournal&) = delete;
  EditJournal& operator=(const EditJournal&) = delete;

  // A node made already; when its step cannot be kept it is taken out again.
  void Added(pugi::xml_node node);
  // An attribute made already, as Added.
  void AttributeAdded(pugi::xml_node element, pugi::xml_attribute attribute);
  // Takes the node out of the document (it is kept for an undo).
  void Remove(pugi::xml_node node);
  // Takes every child of the element out (they are kept for an undo).
  void DetachChildren(pugi::xml_node element);
  // Moves `node` right after `after`, a child of the same parent.
  pugi::xml_node MoveAfter(pugi::xml_node node, pugi::xml_node after);
  // The undo of a change about to be made: kept before it is made.
  void Also(std::function<void()> undo);

  // Undoes every step, newest first; false when one could not be put back.
  // The journal is then empty, and says false until it is gone.
  bool Rollback() noexcept;

  // The number of steps kept, to mark where a part of the edit begins.
  size_t Size() const { return steps_.size(); }
  // The indexes of `nodes` in the order the document held them before the
  // steps from `from` on: an element before what it holds and before its
  // later siblings. Each node is in the document or in what those steps took
  // out. Costs what those steps touched and the children of the elements
  // holding `nodes` and their ancestors.
  std::vector<size_t> DocumentOrderBefore(size_t from, std::span<const pugi::xml_node> nodes) const;
  // Calls fn(node) for each node added among steps [from, to), oldest first.
  template <typename Fn>
  void ForEachAdded(size_t from, size_t to, Fn&& fn) const {
    for (size_t i = from; i < to && i < steps_.size(); ++i)
      if (steps_[i].kind == Kind::kAdded) fn(steps_[i].node);
  }
  // A node some steps took out of the document whole: a removal's node, or
  // a child of an element whose children were replaced (`replaced`), with
  // the parent it had there and the step that took it.
  struct TakenOut {
    pugi::xml_node node;
    pugi::xml_node parent;
    size_t step;
    bool replaced;
  };
  // Calls fn(TakenOut) for each node the steps [from, to) took out, oldest
  // first; what it holds went with it. (A node the same steps made may be
  // among them: no edit writes a structures attribute.)
  template <typename Fn>
  void ForEachTakenOut(size_t from, size_t to, Fn&& fn) const {
    // Replaced children are the holding element's children from the first
    // up to what the next step put there.
    size_t open = steps_.size();
    const auto tell = [&](pugi::xml_node end) {
      if (open == steps_.size()) return;
      const Step& replaced = steps_[open];
      for (pugi::xml_node child = replaced.previous; child && child != end;) {
        const pugi::xml_node next = child.next_sibling();
        fn(TakenOut{child, replaced.node, open, true});
        child = next;
      }
      open = steps_.size();
    };
    for (size_t i = from; i < steps_.size(); ++i) {
      const Step& step = steps_[i];
      if (step.kind == Kind::kRemoved) {
        tell(step.node);
        if (i >= to) return;
        fn(TakenOut{step.node, step.parent, i, false});
      } else if (step.kind == Kind::kDetached && step.previous) {
        tell(step.previous);
        if (i >= to) return;
        open = i;
      }
    }
    tell(pugi::xml_node());
  }
  // Calls fn(node, parent) for each removal among steps [from, to), and
  // fn(null node, element) for each element whose children were taken out.
  template <typename Fn>
  void ForEachRemoval(size_t from, size_t to, Fn&& fn) const {
    for (size_t i = from; i < to && i < steps_.size(); ++i) {
      if (steps_[i].kind == Kind::kRemoved) fn(steps_[i].node, steps_[i].parent);
      if (steps_[i].kind == Kind::kDetached) fn(pugi::xml_node(), steps_[i].node);
    }
  }

 private:
  enum class Kind : uint8_t { kAdded, kAttributeAdded, kRemoved, kDetached, kMoved, kAlso };
  struct Step {
    Kind kind;
    pugi::xml_node node;       // the node added, removed, moved; the element detached
    pugi::xml_node parent;     // removed: its parent
    pugi::xml_node previous;   // removed, moved: its previous sibling before; detached: its first child
    pugi::xml_attribute attribute = {};
    std::function<void()> also = {};
  };

  // Room for one more step, so a change once made is always recorded.
  void MakeRoom();
  // The element that holds what the edit took out; made on first need.
  pugi::xml_node Holding(pugi::xml_node in_document);
  bool Undo(Step& step) noexcept;
  void DropHolding() noexcept;

  std::vector<Step> steps_;
  pugi::xml_node holding_;
  bool put_back_ = true;
};

}  // namespace nist
