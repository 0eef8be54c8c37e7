// The live preview: the scale factor, the two rendering stages (scaled with
// the watermark; JPEG-compressed and decoded again), the full refresh and
// the timers that defer it, and the layout pass that arranges the window for
// an empty list, one picture or a list and draws the preview picture.
// The list's own drawing is EditorList.cpp; the overlay's rectangle is
// EditorEdits.cpp.
#include "app/editor/Editor.h"
#include "app/editor/EditorControls.h"
#include "app/editor/EditorPainting.h"
#include "app/shell/App.h"
#include "app/shell/Toolbar1.h"
#include "platform/core/color.h"
#include "platform/core/numeric.h"
#include "platform/picture/jpeg_codec.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// The hint of the empty window and its box.
constexpr const char* kHint = "Drop Images, Files or Folders Here.";
constexpr int kHintPixelSize = 18;
constexpr double kHintBoxMargin = 10;
constexpr double kHintBoxAbove = 56;
constexpr double kHintBoxHeight = 40;
constexpr double kHintBoxCornerRadius = 20; // arcs of 40 × 40
constexpr double kHintBaselineAbove = 30;
constexpr imvaro::ColorValue kHintBoxColour = 0x64646464; // alpha byte 100: about 61 % opaque
constexpr imvaro::ColorValue kHintTextColour = 0x00FFFFFF;
constexpr imvaro::ColorValue kFrameColour = 0x00787878;
// The selection lightens what it covers: alpha byte 180, about 29 % opaque.
constexpr imvaro::ColorValue kSelectionColour = 0xB4FFFFFF;

// Where the preview column starts beside the list, the width of a scroll
// bar, and what the canvas keeps below it without a horizontal bar.
constexpr int kListColumnWidth = 156;
constexpr int kScrollBarWidth = 16;
constexpr int kMinimumCanvasHeight = 10;
constexpr int kBottomBand = 25;

QImage transparentPicture(QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) picture.fill(Qt::transparent);
    return picture;
}

void setLeftAndWidth(QWidget* control, int left, int width) {
    control->setGeometry(left, control->y(), std::max(0, width), control->height());
}

} // namespace

// ---- The pipeline ---------------------------------------------------------------------------

EditorLogic::ScaleFactors Editor::getscale() const {
    return original.isNull() || scaled.isNull()
               ? EditorLogic::ScaleFactors{}
               : EditorLogic::scaleFactors(original.size(), scaled.size());
}

QSize Editor::scaledSizeOf(const QImage& picture) const {
    return PictureStuff::scaledSize(picture.size(), mode, scale());
}

PictureStuff::ExportPlan Editor::exportPlan() const {
    const App& app = App::instance();
    return {mode, scale(), quality, app.watermarkSnapshot(), app.preserveDate.load()};
}

void Editor::set_compressed(const QImage& value) {
    mcompressed = value;
    const bool enabled = !value.isNull();
    for (ToolButton* tool :
         {Toolbar11->ExportTool, Toolbar11->ExportAllTool, Toolbar11->RotateLeftTool,
          Toolbar11->RotateRightTool, Toolbar11->SizeTool, Toolbar11->EffectTool})
        tool->set_Enabled(enabled);
}

void Editor::renderScaled() {
    if (suspendUpdate) return;
    // The size in whole numbers (scaledSize), the same the export writes.
    scaled = original.isNull()
                 ? QImage()
                 : PictureStuff::renderScaledImage(original, scaledSizeOf(original),
                                                   App::instance().watermarkSnapshot());
    if (!scaled.isNull()) dimensioninfo->setText(EditorLogic::dimensionLabel(scaled.size()));
}

void Editor::renderCompressed() {
    if (suspendUpdate || scaled.isNull()) return;
    const QByteArray jpeg = imvaro::picture::encodeJpeg(scaled, quality);
    set_compressed(imvaro::picture::decodeJpeg(jpeg));
    sizeinfo->setText(EditorLogic::sizeLabel(jpeg.size()));
}

void Editor::PerformUpdate() {
    releaseHiddenPictures();
    renderScaled();
    renderCompressed();
    UpdatePreview();
    UpdateImageList();
    update();
    ScrollBar1->setMaximum(
        EditorLogic::listScrollMaximum(std::int64_t(images.size()), imagelistCanvas->height()));
}

void Editor::RefreshTimer_Action() {
    PerformUpdate();
}

void Editor::UpdateTimer_Action() {
    renderCompressed();
    UpdatePreview();
}

// ---- Layout and drawing of the preview ------------------------------------------------------

void Editor::UpdatePreview() {
    const bool hasPicture = !mcompressed.isNull();
    const std::size_t count = images.size();
    // Entries but no picture yet (a loader is still at work): leave everything.
    if (!hasPicture && count > 0) return;
    const int windowWidth = content->width();
    const int windowHeight = content->height();
    QImage P;
    if (!hasPicture) {
        imagelistCanvas->hide();
        setLeftAndWidth(Canvas1, 0, windowWidth);
        P = transparentPicture(Canvas1->size());
        sizeinfo->hide();
        dimensioninfo->hide();
        hscroll->setMaximum(0);
        vscroll->setMaximum(0);
        for (QWidget* control :
             {static_cast<QWidget*>(hscroll), static_cast<QWidget*>(vscroll),
              static_cast<QWidget*>(BevelButton1), static_cast<QWidget*>(BevelButton2),
              static_cast<QWidget*>(ScrollBar1)})
            control->hide();
        if (!P.isNull()) {
            QFont font = Canvas1->font();
            font.setPixelSize(kHintPixelSize);
            const QString hint = QString::fromLatin1(kHint);
            const double W = P.width();
            const double H = P.height();
            const double w = QFontMetricsF(font).horizontalAdvance(hint);
            EditorPainting::fillRoundedRect(P,
                                            QRectF((W - w) / 2 - kHintBoxMargin,
                                                   H / 2 - kHintBoxAbove, w + 2 * kHintBoxMargin,
                                                   kHintBoxHeight),
                                            kHintBoxCornerRadius, imvaro::toQColor(kHintBoxColour));
            QPainter g(&P);
            g.setRenderHint(QPainter::Antialiasing);
            g.setFont(font);
            g.setPen(imvaro::toQColor(kHintTextColour));
            g.drawText(QPointF((W - w) / 2, H / 2 - kHintBaselineAbove), hint);
        }
    } else {
        sizeinfo->show();
        dimensioninfo->show();
        if (count >= 2) {
            imagelistCanvas->show();
            setLeftAndWidth(Canvas1, kListColumnWidth, windowWidth - kListColumnWidth);
            P = transparentPicture(Canvas1->size());
            BevelButton1->show();
            BevelButton2->show();
            ScrollBar1->show();
            // The vertical bar as the previous pass left it.
            const int left = Canvas1->x();
            setLeftAndWidth(hscroll, left,
                            windowWidth - left - (vscroll->isHidden() ? 0 : kScrollBarWidth));
        } else {
            imagelistCanvas->hide();
            setLeftAndWidth(Canvas1, 0, windowWidth);
            P = transparentPicture(Canvas1->size());
            setLeftAndWidth(hscroll, 0, windowWidth);
            BevelButton1->hide();
            BevelButton2->hide();
            ScrollBar1->hide();
        }
        const int W = P.width();
        const int H = P.height();
        const int cw = mcompressed.width();
        const int ch = mcompressed.height();
        // Each assignment may run a nested pass through the bars' change
        // events; it sees the same inputs, and this pass reads the values
        // afresh below, so the outcome is that of a pass without nesting.
        hscroll->setValue(std::min(cw - W, hscroll->value()));
        hscroll->setMaximum(std::max(cw - W, 0));
        vscroll->setValue(std::min(ch - H, vscroll->value()));
        vscroll->setMaximum(std::max(ch - H, 0));
        hscroll->setValue(std::max(hscroll->value(), 1));
        vscroll->setValue(std::max(vscroll->value(), 1));
        hscroll->setVisible(hscroll->maximum() > 0);
        vscroll->setVisible(vscroll->maximum() > 0);
        const int canvasHeight = !hscroll->isHidden()
                                     ? std::max(kMinimumCanvasHeight, hscroll->y() - Canvas1->y())
                                     : std::max(kMinimumCanvasHeight, windowHeight - kBottomBand);
        Canvas1->resize(Canvas1->width(), canvasHeight);
        if (!vscroll->isHidden()) {
            Canvas1->resize(std::max(0, windowWidth - Canvas1->x() - kScrollBarWidth),
                            Canvas1->height());
            hscroll->resize(std::max(0, windowWidth - hscroll->x() - kScrollBarWidth),
                            hscroll->height());
        } else {
            Canvas1->resize(std::max(0, windowWidth - Canvas1->x()), Canvas1->height());
        }
        Xoff = imvaro::toInt64Saturating(std::max(0.0, double(W - cw) / 2));
        yoff = imvaro::toInt64Saturating(std::max(0.0, double(H - ch) / 2));
        if (!P.isNull()) {
            const QPoint at(int(Xoff) - hscroll->value(), int(yoff) - vscroll->value());
            {
                QPainter g(&P);
                g.drawImage(at, mcompressed);
            }
            // What RenderSelection makes, blended straight into the preview:
            // the same pixels without a transparent picture of the scaled
            // size per redraw.
            if (const std::optional<QRectF> overlay = selectionOverlayRect()) {
                const QRectF within = overlay->intersected(QRectF(0, 0, cw, ch));
                EditorPainting::fillRoundedRect(P, within.translated(at), 0,
                                                imvaro::toQColor(kSelectionColour));
            }
        }
    }
    if (!P.isNull()) {
        QPainter g(&P);
        g.setPen(imvaro::toQColor(kFrameColour));
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, 0, P.width() - 1, P.height() - 1);
    }
    preview = P;
    Canvas1->update();
    content->update();
}

void Editor::Canvas1_Paint(QPainter& g) {
    if (!preview.isNull()) g.drawImage(QPoint(0, 0), preview);
}

bool Editor::Canvas1_MouseWheel(int, int, int deltaX, int deltaY) {
    vscroll->setValue(vscroll->value() + deltaY);
    hscroll->setValue(hscroll->value() + deltaX);
    return true;
}

void Editor::vscroll_ValueChanged() {
    UpdatePreview();
}

void Editor::hscroll_ValueChanged() {
    UpdatePreview();
}
