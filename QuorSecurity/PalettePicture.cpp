#include "QuorSecurity/PalettePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quorsec {

namespace {

constexpr int PictureSize = 24;
const QColor Ground(195, 176, 145);  // khaki
const QColor Outline(96, 90, 40);    // dark khaki, so the white key stands out
const QColor Ray(255, 250, 205);     // pale yellow light
const QPointF BowCentre(8.0, 8.0);

void DrawRays(QPainter &Painter) {
  Painter.setPen(QPen(Ray, 1.2, Qt::SolidLine, Qt::RoundCap));
  // Rays fan out from the bow to the upper left, away from the shaft.
  for (int Degrees = 100; Degrees <= 260; Degrees += 32) {
    const qreal Angle = qDegreesToRadians(qreal(Degrees));
    const QPointF Direction(qCos(Angle), -qSin(Angle));
    Painter.drawLine(BowCentre + Direction * 6.0, BowCentre + Direction * 8.5);
  }
}

void DrawKey(QPainter &Painter) {
  QPainterPath Key;
  Key.addEllipse(BowCentre, 4.2, 4.2);
  // The shaft runs diagonally down to the lower right, with two teeth below it.
  QPainterPath Shaft;
  Shaft.moveTo(10.5, 9.5);
  Shaft.lineTo(21.0, 20.0);
  Shaft.lineTo(19.6, 21.4);
  Shaft.lineTo(9.1, 10.9);
  Shaft.closeSubpath();
  Key = Key.united(Shaft);
  for (const QPolygonF &Tooth :
       {QPolygonF({{16.5, 18.3}, {14.8, 20.0}, {16.2, 21.4}, {17.9, 19.7}}),
        QPolygonF({{19.0, 20.8}, {17.6, 22.2}, {18.6, 23.2}, {20.0, 21.8}})}) {
    QPainterPath ToothPath;
    ToothPath.addPolygon(Tooth);
    ToothPath.closeSubpath();
    Key = Key.united(ToothPath);
  }
  QPainterPath Hole;
  Hole.addEllipse(BowCentre, 1.6, 1.6);
  Key = Key.subtracted(Hole);

  Painter.setPen(QPen(Outline, 0.8));
  Painter.setBrush(Qt::white);
  Painter.drawPath(Key);
}

}  // namespace

QPixmap PalettePicture() {
  QPixmap Picture(PictureSize, PictureSize);
  Picture.fill(Ground);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  DrawRays(Painter);
  DrawKey(Painter);
  Painter.end();
  return Picture;
}

}  // namespace quorsec
