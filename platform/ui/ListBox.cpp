#include "platform/ui/ListBox.h"

#include <QListWidget>

#include "platform/ui/Text8.h"

namespace quorsec {

void SetListBoxItems(QListWidget *List, const std::vector<std::string> &Items, int ItemHeight) {
  List->clear();
  for (const std::string &Text : Items) {
    auto *Row = new QListWidgetItem(ToQString(Text), List);
    Row->setSizeHint(QSize(0, ItemHeight));
  }
}

std::vector<std::string> ListBoxItems(const QListWidget *List) {
  std::vector<std::string> Texts;
  for (int Row = 0; Row < List->count(); ++Row)
    Texts.push_back(FromQString(List->item(Row)->text()));
  return Texts;
}

std::vector<std::string> SelectedListBoxItems(const QListWidget *List) {
  std::vector<std::string> Texts;
  for (int Row = 0; Row < List->count(); ++Row) {
    const QListWidgetItem *Item = List->item(Row);
    if (Item->isSelected()) Texts.push_back(FromQString(Item->text()));
  }
  return Texts;
}

std::vector<int> SelectedListBoxPositions(const QListWidget *List) {
  std::vector<int> Positions;
  for (int Row = 0; Row < List->count(); ++Row) {
    if (List->item(Row)->isSelected()) Positions.push_back(Row + 1);
  }
  return Positions;
}

}  // namespace quorsec
