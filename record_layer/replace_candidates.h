// What the insert-record dialog offers for a chosen record type: the IDCs of
// the records a new one may replace (for minutiae, link to), in ascending
// numeric order, and which of its controls to show. The main window's
// PrepareReplaceRecordList applies this to the dialog.
#pragma once

#include <string>
#include <vector>

namespace nist {

struct ReplaceCandidates {
  std::vector<std::string> idcs;   // the list's texts, sorted by number (0 for a text that is none)
  int selected = -1;               // 0 when the list holds anything
  std::string label_caption;       // above the list
  std::string replace_caption;     // of the replace choice
  bool show_file_controls = true;  // file label, edit and button
  bool show_replace_choice = false;
  bool insert_new_checked = false;  // the insert-new choice is checked (and the list hidden)
  bool show_list = false;           // the list and its label
};

// item_index: the record type combo's index, 0 .. 20 for Types 2 .. 22, 21
// for Type-98, 22 for Type-99. An index outside that range gives an empty,
// hidden list with insert-new checked.
ReplaceCandidates PrepareReplaceCandidates(int item_index);

// The record type of a combo index, or 0 for an index outside it.
int RecordTypeOfComboIndex(int item_index);

}  // namespace nist
