#pragma once

class QImage;
class QPainter;
struct WorkSheetPage;

// Paints one worksheet in sheet coordinates, 0,0 to SheetWidth,SheetHeight: the background stretched over the
// whole sheet, then the page's lines, each on its white box. The painter's transform decides where the sheet
// lands, so the screen, a picture and the printer share this one drawing.
void paintWorkSheet(QPainter &painter, const WorkSheetPage &page, const QImage &background);
