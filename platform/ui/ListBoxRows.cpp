/*
 * Lists the selected rows as 1-based positions, top to bottom: selected rows 0 and 2 give {1, 3}.
 */
#include "platform/ui/ListBoxRows.h"

#include <QListWidget>

namespace quorsec {

std::vector<int> SelectedListBoxPositions(const QListWidget *List) {
  std::vector<int> Positions;
  for (int Row = 0; Row < List->count(); ++Row) {
    if (List->item(Row)->isSelected()) Positions.push_back(Row + 1);
  }
  return Positions;
}

}  // namespace quorsec
