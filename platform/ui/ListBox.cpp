#include "platform/ui/ListBox.h"

#include <QByteArray>
#include <QListWidget>

#include "platform/ui/Text8.h"

namespace quorsec {

namespace {

// Where a row keeps its text's bytes: a text that is not UTF-8 does not survive the trip through
// the row's QString.
constexpr int StoredTextRole = Qt::UserRole;

}  // namespace

void SetListBoxItems(QListWidget *List, const std::vector<std::string> &Items, int ItemHeight) {
  List->clear();
  for (const std::string &Text : Items) {
    auto *Row = new QListWidgetItem(ToQString(Text), List);
    Row->setData(StoredTextRole, QByteArray(Text.data(), qsizetype(Text.size())));
    Row->setSizeHint(QSize(0, ItemHeight));
  }
  // The first row is current, as when the list gets the focus, yet unselected: what acts on the
  // current row finds one from the start, and no drag or move takes a row nobody chose.
  if (List->count() > 0) List->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

std::string ListBoxRowText(const QListWidgetItem *Row) {
  return Row->data(StoredTextRole).toByteArray().toStdString();
}

std::vector<std::string> ListBoxItems(const QListWidget *List) {
  std::vector<std::string> Texts;
  for (int Row = 0; Row < List->count(); ++Row) Texts.push_back(ListBoxRowText(List->item(Row)));
  return Texts;
}

std::vector<std::string> SelectedListBoxItems(const QListWidget *List) {
  std::vector<std::string> Texts;
  for (int Row = 0; Row < List->count(); ++Row) {
    const QListWidgetItem *Item = List->item(Row);
    if (Item->isSelected()) Texts.push_back(ListBoxRowText(Item));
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
