#pragma once
// What the setup dialogs' tests share: the controls' contents as text, selecting rows, and the
// data file's entries to compare before and after a handler.

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/ui/Text8.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

namespace quorsec {

inline QStringList Items(const QListWidget *List) {
  QStringList Texts;
  for (int Row = 0; Row < List->count(); ++Row) Texts << List->item(Row)->text();
  return Texts;
}

inline QStringList Items(const QComboBox *Box) {
  QStringList Texts;
  for (int Row = 0; Row < Box->count(); ++Row) Texts << Box->itemText(Row);
  return Texts;
}

inline QStringList ToQStrings(const TStrings &Texts) {
  QStringList Out;
  for (const std::string &Text : Texts) Out << ToQString(Text);
  return Out;
}

inline void Select(QListWidget *List, std::initializer_list<int> Rows) {
  for (int Row : Rows) List->item(Row)->setSelected(true);
}

// Selects the row that shows Text.
inline void SelectRowOf(QListWidget *List, const QString &Text) {
  const int Row = static_cast<int>(Items(List).indexOf(Text));
  ASSERT_GE(Row, 0) << Text.toStdString();
  Select(List, {Row});
}

class SetupDialogFixture : public SecurityFixture {
 protected:
  using TMessages = std::vector<TMessageRecorder::TMessage>;

  // Every entry of the data file, "Section/Key=Value", in file order.
  TStrings Entries() const {
    TEIniFile Store(DataFile(), "file key");
    TStrings Out;
    for (std::size_t I = 0; I < Store.Keys().size(); ++I) {
      Out.push_back(Store.Sections()[I] + "/" + Store.Keys()[I] + "=" + Store.Values()[I]);
    }
    Store.Release();
    return Out;
  }

  // Entries of one section, "Key=Value".
  TStrings Section(const std::string &Name) const {
    TStrings Out;
    const std::string Prefix = Name + "/";
    for (const std::string &Entry : Entries()) {
      if (Entry.rfind(Prefix, 0) == 0) Out.push_back(Entry.substr(Prefix.size()));
    }
    return Out;
  }

  // The entries of "Main" whose key begins with Stem ("User": the user list), "Key=Value".
  TStrings MainEntries(const std::string &Stem) const {
    TStrings Out;
    for (const std::string &Entry : Section("Main")) {
      if (Entry.rfind(Stem, 0) == 0) Out.push_back(Entry);
    }
    return Out;
  }

  void Write(const std::function<void(TEIniFile &)> &Edit) {
    TEIniFile Store(DataFile(), "file key");
    Edit(Store);
    Store.Release();
  }

  // The cases in which a setup operation opens or refuses: Anna's administrator marker is Marker
  // (null: no DefUser key at all), and Anna is logged on to Other when LogOn is set.
  void PrepareAnna(TQuorSecurity &Other, const char *Marker, bool LogOn) {
    Write([Marker](TEIniFile &Store) {
      Store.DeleteItem("DefUser", "User_Anna");
      if (Marker != nullptr) Store.WriteString("User_Anna", "DefUser", Marker);
    });
    Other.setPassword("file key");
    if (LogOn) {
      EXPECT_TRUE(Other.LogonEx("Anna", "pw"));
    }
  }

  // The real message box that Action shows, with the recorder set aside meanwhile; none when
  // Action shows no box.
  struct TShownBox {
    QMessageBox::Icon Icon;
    QString Text;
    int Buttons;
  };
  std::optional<TShownBox> ShownBox(const std::function<void()> &Action) {
    std::optional<TShownBox> Shown;
    TMessageHandler Recorder = SetMessageHandler({});
    {
      TModalScript Script([&](QDialog &Dialog) {
        if (const auto *Box = qobject_cast<QMessageBox *>(&Dialog)) {
          Shown = TShownBox{Box->icon(), Box->text(), static_cast<int>(Box->buttons().size())};
        }
      });
      Action();
    }
    SetMessageHandler(std::move(Recorder));
    return Shown;
  }

  TMessageRecorder Messages;
};

}  // namespace quorsec
