// The settings sheet: its controls and anchors, loading them from App, the
// change handlers, the watermark drop, and the well's preview.
#include "app/dialogs/settings.h"

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/EditorServices.h"
#include "app/dialogs/MyImagewell.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/DesignScale.h"
#include "app/shell/PictureStuff.h"
#include "app/shell/WindowFit.h"
#include "platform/core/color.h"
#include "platform/picture/blend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <cmath>

namespace {

using imvaro::Anchor;

constexpr int kNoRow = -1;

// The well's rounded shape: corner ellipses 40 by 40, so radius 20.
constexpr double kWellCornerRadius = 20.0;
// The ring around the well: 5 wide, the highlight colour while a drag is
// over the well, else the window's text colour at 20 % opacity (a dark grey
// on a light window, a light one on a dark window).
constexpr double kRingWidth = 5.0;
constexpr double kRingOpacity = 0.2;
constexpr imvaro::ColorValue kDropHintColour = 0x00EAEAEAu;

QComboBox* popup(const QStringList& rows, QWidget* parent) {
    auto* menu = new QComboBox(parent);
    menu->addItems(rows);
    return menu;
}

int rowFor(std::int64_t index, const QComboBox* menu) {
    return index >= 0 && index < menu->count() ? int(index) : kNoRow;
}

} // namespace

const std::array<settings::BlendModeRow, 27> settings::kBlendModeRows = {{
    {"Normal", 0},
    {"Multiply", 1},
    {"Screen", 2},
    {"Overlay", 3},
    {"Darken", 4},
    {"Lighten", 5},
    {"Color Dodge", 6},
    {"Color Burn", 7},
    {"Soft Light", 8},
    {"Hard Light", 9},
    {"Difference", 10},
    {"Exclusion", 11},
    {"Hue", 12},
    {"Saturation", 13},
    {"Color", 14},
    {"Luminocity", 15},
    {"Clear", 16},
    {"Copy", 17},
    {"Source In", 18},
    {"Source Out", 19},
    {"Source Atop", 20},
    {"Destination Over", 21},
    {"Destination Out", 23},
    {"Destination Atop", 24},
    {"XOR", 25},
    {"Plus Darker", 26},
    {"Plus Lighter", 27},
}};

int settings::blendModeRowOf(std::int64_t value) {
    for (size_t row = 0; row < kBlendModeRows.size(); ++row)
        if (kBlendModeRows[row].value == value) return int(row);
    return kNoRow;
}

// ---- Construction ---------------------------------------------------------------

settings* settings::instance() {
    static QPointer<settings> window;
    return DialogParts::oneAtATime(window, [] { return new settings; });
}

settings::settings()
    : QDialog(nullptr, Qt::Sheet) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(64, 64);
    setupWidgets();
    // The design's size at the design's font; larger where a text needs it.
    const imvaro::DesignScale::Factors factor = mLayout.scaleToFit(fontMetrics());
    ImageWell1->childLayout().scaleBy(factor);
    resize(imvaro::DesignScale::scaled(QSize(kWidth, kHeight), factor));
    imvaro::WindowFit::keepOnScreen(*this);
    setupConnections();
    ImageWell1_Open();
    Event_Open();
}

void settings::setupWidgets() {
    preservedatebox =
        new QCheckBox(QStringLiteral("Preserve creation date from original files"), this);
    preservedatebox->setChecked(true);
    warnoverwritebox = new QCheckBox(QStringLiteral("Warn before overwriting files"), this);
    warnoverwritebox->setChecked(true);
    WatermarkCheck = new QCheckBox(QStringLiteral("Add Watermark Image"), this);
    watermarkvalign = popup({"Top", "Middle", "Bottom"}, this);
    watermarkhalign = popup({"Left", "Center", "Right"}, this);
    Label1 = new QLabel(QStringLiteral("Blending Mode:"), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BlendMode = new QComboBox(this);
    for (const BlendModeRow& row : kBlendModeRows)
        BlendMode->addItem(QString::fromLatin1(row.text), row.value);
    BlendMode->setCurrentIndex(kNoRow);
    ImageWell1 = new MyImagewell(this);
    StaticText1 = new QLabel(QStringLiteral("Drop Watermark Image Here"), ImageWell1);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    QPalette hint = StaticText1->palette();
    hint.setColor(QPalette::WindowText, imvaro::toQColor(kDropHintColour));
    StaticText1->setPalette(hint);
    PushButton1 = new QPushButton(QStringLiteral("Done"), this);
    PushButton1->setDefault(true);

    const Anchor left = Anchor::Left, top = Anchor::Top, right = Anchor::Right,
                 bottom = Anchor::Bottom;
    mLayout.add(preservedatebox, QRect(133, 25, 282, 20), left | top);
    mLayout.add(warnoverwritebox, QRect(133, 57, 282, 20), left | top);
    mLayout.add(WatermarkCheck, QRect(85, 119, 163, 20), left | top);
    mLayout.add(watermarkvalign, QRect(253, 118, 80, 20), left | top);
    mLayout.add(watermarkhalign, QRect(345, 117, 80, 20), left | top);
    mLayout.add(Label1, QRect(133, 148, 108, 20), left | top);
    mLayout.add(BlendMode, QRect(253, 148, 172, 20), left | top);
    mLayout.add(ImageWell1, QRect(57, 180, 420, 313), left | top | right | bottom);
    mLayout.add(PushButton1, QRect(227, 539, 80, 20), left | bottom);
    // In the well's own coordinates: the window's (69, 180) less the well's.
    ImageWell1->childLayout().add(StaticText1, QRect(12, 0, 388, 23), left | top | right);

    DialogParts::nameControls({
        {preservedatebox, "preservedatebox"},
        {warnoverwritebox, "warnoverwritebox"},
        {WatermarkCheck, "WatermarkCheck"},
        {watermarkvalign, "watermarkvalign"},
        {watermarkhalign, "watermarkhalign"},
        {Label1, "Label1"},
        {BlendMode, "BlendMode"},
        {ImageWell1, "ImageWell1"},
        {StaticText1, "StaticText1"},
        {PushButton1, "PushButton1"},
    });
    DialogParts::chainTabOrder({preservedatebox, warnoverwritebox, PushButton1, WatermarkCheck,
                                watermarkvalign, watermarkhalign, BlendMode});
}

void settings::setupConnections() {
    connect(preservedatebox, &QCheckBox::toggled, this, &settings::preservedatebox_Action);
    connect(warnoverwritebox, &QCheckBox::toggled, this, &settings::warnoverwritebox_Action);
    connect(WatermarkCheck, &QCheckBox::toggled, this, &settings::WatermarkCheck_Action);
    connect(watermarkvalign, &QComboBox::currentIndexChanged, this,
            &settings::watermarkvalign_Change);
    connect(watermarkhalign, &QComboBox::currentIndexChanged, this,
            &settings::watermarkhalign_Change);
    connect(BlendMode, &QComboBox::currentIndexChanged, this, &settings::BlendMode_Change);
    connect(PushButton1, &QPushButton::clicked, this, &settings::PushButton1_Action);
    ImageWell1->events.Paint = [this](QPainter& g, QSize size) { ImageWell1_Paint(g, size); };
    ImageWell1->events.DragEnter = [this](const QMimeData&) { return ImageWell1_DragEnter(); };
    ImageWell1->events.DragExit = [this] { ImageWell1_DragExit(); };
    ImageWell1->events.DropObject = [this](const QMimeData& item) { ImageWell1_DropObject(item); };
}

void settings::resizeEvent(QResizeEvent* event) {
    mLayout.apply(size());
    QDialog::resizeEvent(event);
}

// ---- The opener ------------------------------------------------------------------

EditorServices* settings::opener() const {
    if (mOpenerHasWindow && !mOpenerWindow) return nullptr;
    return mOpener;
}

void settings::set_opener(EditorServices* editor) {
    mOpener = editor;
    QWidget* window = editor ? editor->sheetParent() : nullptr;
    mOpenerWindow = window;
    mOpenerHasWindow = window != nullptr;
}

void settings::refreshOpener() {
    if (EditorServices* editor = opener()) editor->PerformUpdate();
}

void settings::ShowWithin(EditorServices& editor) {
    set_opener(&editor);
    QWidget* window = editor.sheetParent();
    if (parentWidget() != window) {
        hide();
        setParent(window, windowFlags());
    }
    show();
    raise();
    activateWindow();
}

// ---- Loading ---------------------------------------------------------------------

void settings::Event_Open() {
    const App& app = App::instance();
    const WatermarkSettings current = app.watermarkSnapshot();
    Loading = true;
    {
        // Its handler runs below whether or not the value changed, so the
        // pop-ups' enabled state follows the box from the first opening.
        const QSignalBlocker block(WatermarkCheck);
        WatermarkCheck->setChecked(current.watermark);
    }
    WatermarkCheck_Action();
    watermarkhalign->setCurrentIndex(rowFor(current.watermarkhalign, watermarkhalign));
    watermarkvalign->setCurrentIndex(rowFor(current.watermarkvalign, watermarkvalign));
    warnoverwritebox->setChecked(app.warnoverwrite);
    preservedatebox->setChecked(app.preserveDate);
    // A stored mode that no row gives shows no row.
    BlendMode->setCurrentIndex(blendModeRowOf(current.watermarkBlendMode));
    Loading = false;
}

// ---- Change handlers ---------------------------------------------------------------

void settings::preservedatebox_Action() {
    App::instance().preserveDate = preservedatebox->isChecked();
}

void settings::warnoverwritebox_Action() {
    App::instance().warnoverwrite = warnoverwritebox->isChecked();
}

void settings::PushButton1_Action() {
    hide();
    // Free of the editor's window again, so that closing that editor does not
    // take the settings with it.
    if (parentWidget()) setParent(nullptr, windowFlags());
    refreshOpener();
}

void settings::WatermarkCheck_Action() {
    const bool on = WatermarkCheck->isChecked();
    watermarkhalign->setEnabled(on);
    watermarkvalign->setEnabled(on);
    BlendMode->setEnabled(on);
    if (Loading) return;
    App::instance().set_watermark(on);
    refreshOpener();
    ImageWell1->update();
}

void settings::watermarkvalign_Change() {
    if (Loading || watermarkvalign->currentIndex() == kNoRow) return;
    App::instance().set_watermarkvalign(watermarkvalign->currentIndex());
    refreshOpener();
}

void settings::watermarkhalign_Change() {
    if (Loading || watermarkhalign->currentIndex() == kNoRow) return;
    App::instance().set_watermarkhalign(watermarkhalign->currentIndex());
    refreshOpener();
}

void settings::BlendMode_Change() {
    const int row = BlendMode->currentIndex();
    if (Loading || row == kNoRow) return;
    App::instance().set_watermarkBlendMode(kBlendModeRows[size_t(row)].value);
    refreshOpener();
    ImageWell1->update();
}

// ---- The well ----------------------------------------------------------------------

void settings::ImageWell1_Open() {
    ImageWell1->setAcceptDrops(true);
}

bool settings::ImageWell1_DragEnter() {
    DrawRing = true;
    ImageWell1->update();
    return false;
}

void settings::ImageWell1_DragExit() {
    DrawRing = false;
    ImageWell1->update();
}

void settings::ImageWell1_DropObject(const QMimeData& item) {
    App& app = App::instance();
    // A picture beyond the watermark's size leaves the watermark as it was
    // (the next start would refuse it on reading); a file no reader reads
    // gives no picture, which clears it.
    const auto take = [&app](const QImage& picture) {
        if (watermarkSizeAllowed(picture.width(), picture.height()))
            app.set_watermarkimage(picture);
    };
    const QImage picture = item.hasImage() ? qvariant_cast<QImage>(item.imageData()) : QImage();
    if (!picture.isNull()) {
        take(picture);
    } else if (item.hasUrls() && item.urls().front().isLocalFile()) {
        const imvaro::FolderItem file = imvaro::FolderItem::fromLocalUrl(item.urls().front());
        take(PictureStuff::GetAsCorrectedPicture(file));
    }
    ImageWell1->update();
    DrawRing = false;
    refreshOpener();
}

void settings::ImageWell1_Paint(QPainter& g, QSize size) {
    const QImage preview =
        imvaro::watermarkPreview(size, sunsetpic(), App::instance().watermarkSnapshot());
    g.drawImage(QPoint(0, 0), preview);
    g.setRenderHint(QPainter::Antialiasing);
    QColor ring = palette().color(DrawRing ? QPalette::Highlight : QPalette::WindowText);
    if (!DrawRing) ring.setAlphaF(kRingOpacity);
    g.setPen(QPen(ring, kRingWidth));
    g.setBrush(Qt::NoBrush);
    // Stroked inside the well, so the ring keeps to the well's size.
    const double inset = kRingWidth / 2;
    g.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset),
                      kWellCornerRadius - inset, kWellCornerRadius - inset);
}

// ---- The preview picture -------------------------------------------------------------

namespace imvaro {

QPointF watermarkPreviewPosition(QSize well, QSize watermark) {
    return QPointF((well.width() - watermark.width()) / 2.0,
                   (well.height() - watermark.height()) / 2.0);
}

namespace {

// Composites the watermark onto the backdrop with its top-left corner at
// `at`, whose parts are whole or halves. A half is the picture moved half a
// pixel: each pixel the mean of the two it falls between (transparent past
// the picture's edges), premultiplied, as drawing it there with bilinear
// sampling gives. Only the part that reaches the backdrop is worked.
void drawAtHalves(QImage& backdrop, const QImage& watermark, QPointF at, picture::BlendMode mode) {
    const QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
    const int halfX = at.x() == whole.x() ? 0 : 1;
    const int halfY = at.y() == whole.y() ? 0 : 1;
    if (halfX == 0 && halfY == 0) {
        picture::drawBlended(backdrop, watermark, whole, mode);
        return;
    }
    const QRect covered = QRect(whole, watermark.size() + QSize(halfX, halfY)) & backdrop.rect();
    if (covered.isEmpty()) return;
    // The watermark's pixels under the covered part, one more on a half's
    // side, transparent where the picture ends.
    QImage source(covered.size() + QSize(halfX, halfY), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull()) return;
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(whole - covered.topLeft() + QPoint(halfX, halfY), watermark);
    }
    QImage piece(covered.size(), QImage::Format_ARGB32_Premultiplied);
    if (piece.isNull()) return;
    const int count = (1 + halfX) * (1 + halfY);
    for (int y = 0; y < piece.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy <= halfY; ++dy)
                for (int dx = 0; dx <= halfX; ++dx) {
                    const QRgb p = source.pixel(x + dx, y + dy);
                    a += qAlpha(p);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            const auto mean = [count](int sum) { return (sum + count / 2) / count; };
            out[x] = qRgba(mean(r), mean(g), mean(b), mean(a));
        }
    }
    picture::drawBlended(backdrop, piece, covered.topLeft(), mode);
}

} // namespace

QImage watermarkPreview(QSize size, const QImage& photograph, const WatermarkSettings& watermark) {
    if (size.isEmpty()) return {};
    // Opaque, as the export's scaled picture is, so the compositor flattens
    // the same way.
    QImage backdrop(size, QImage::Format_RGB32);
    if (backdrop.isNull()) return {};
    backdrop.fill(Qt::white);
    if (!photograph.isNull()) {
        QPainter painter(&backdrop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), photograph);
    }
    if (watermark.watermark && !watermark.watermarkimage.isNull()) {
        // The preview always centres the watermark; the alignments are the
        // export's business.
        drawAtHalves(backdrop, watermark.watermarkimage,
                     watermarkPreviewPosition(size, watermark.watermarkimage.size()),
                     picture::blendModeFromNumber(watermark.watermarkBlendMode));
    }
    QImage preview(size, QImage::Format_ARGB32_Premultiplied);
    if (preview.isNull()) return {};
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(backdrop));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kWellCornerRadius,
                            kWellCornerRadius);
    return preview;
}

} // namespace imvaro
