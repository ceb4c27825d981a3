/*
 * Helpers that fit a designed dialog before it is shown. PrepareDialog runs them in order: font
 * substitutions, a font scaled to the designed line height, frame flags, fixed size, then
 * centring.
 */
#include "platform/ui/FormSetup.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace quorsec {

void FixClientSize(QWidget *Form, int Width, int Height) {
  Form->setFixedSize(Width, Height);
}

void RemoveBorderIcons(QWidget *Form) {
  Form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void CentreOnScreen(QWidget *Form) {
  QRect Frame = Form->frameGeometry();
  Frame.moveCenter(Form->screen()->availableGeometry().center());
  Form->move(Frame.topLeft());
}

void SubstituteDesignFonts() {
  // The static's initializer runs the substitutions once per process, however many dialogs call
  // this.
  static const bool Done = [] {
    QFont::insertSubstitutions("System", {"Liberation Sans", "Arial"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif"});
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial"});
    return true;
  }();
  (void)Done;
}

void PrepareDialog(QWidget *Form, int Width, int Height, int FontHeight) {
  SubstituteDesignFonts();
  QFont Font = Form->font();
  Font.setPixelSize(FontHeight);
  const int LineHeight = QFontMetrics(Font).height();
  // Scales the pixel size by wanted over measured line height: FontHeight 13 measuring 16 gives
  // round(13*13/16) = 11.
  if (LineHeight > FontHeight)
    Font.setPixelSize(qRound(double(FontHeight) * FontHeight / LineHeight));
  Form->setFont(Font);
  RemoveBorderIcons(Form);
  FixClientSize(Form, Width, Height);
  // Last, because the frame it centres has the size and flags set just above.
  CentreOnScreen(Form);
}

}  // namespace quorsec
