/*
 * Checks the helpers that shape a dialog and the stock button pictures. A dialog given a fixed
 * client size, stripped border icons and centring must keep its title, lose its close box and
 * system menu, and sit at the centre of the screen's available area. Each glyph must paint enough
 * pixels in its own colour, and QIcon must give its disabled mode a look that differs from the
 * normal one.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QScreen>

#include "platform/ui/FormSetup.h"
#include "platform/ui/Glyphs.h"

using namespace quorsec;

namespace {

TEST(FormSetup, DialogHasATitleButNoCloseBoxAndSitsCentred) {
  QDialog Form;
  FixClientSize(&Form, 300, 120);
  RemoveBorderIcons(&Form);
  CentreOnScreen(&Form);

  const Qt::WindowFlags Flags = Form.windowFlags();
  EXPECT_TRUE(Flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(Flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(Flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(Form.size(), QSize(300, 120));
  // Compares the frame, title bar included, with the usable screen area that excludes taskbars.
  EXPECT_EQ(Form.frameGeometry().center(), Form.screen()->availableGeometry().center());
}

// Whether the glyph shows its colour, and whether QIcon derives a disabled
// look that differs from it.
TEST(Glyphs, AreOurColouredPicturesWithADisabledLook) {
  // Each case pairs an icon with a predicate that accepts only its opaque glyph colour.
  struct {
    const char *Name;
    QIcon Icon;
    bool (*IsGlyphColour)(const QColor &);
  } Cases[] = {
      {"Ok", OkGlyph(),
       [](const QColor &C) { return C.green() > 100 && C.red() < 60 && C.alpha() == 255; }},
      {"Cancel", CancelGlyph(),
       [](const QColor &C) { return C.red() > 150 && C.green() < 60 && C.alpha() == 255; }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QImage Normal = Case.Icon.pixmap(18, 18).toImage();
    const QImage Disabled = Case.Icon.pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    ASSERT_EQ(Normal.size(), QSize(18, 18));

    int Coloured = 0;
    // Each matching pixel adds 1, since the bool converts to int.
    for (int Y = 0; Y < Normal.height(); ++Y)
      for (int X = 0; X < Normal.width(); ++X)
        Coloured += Case.IsGlyphColour(Normal.pixelColor(X, Y));
    // More than ten matches means the colour is really drawn and is not a stray edge pixel.
    EXPECT_GT(Coloured, 10);
    // A disabled pixmap equal to the normal one would mean no disabled look was derived.
    EXPECT_NE(Normal, Disabled);
  }
}

}  // namespace
