// The engine's life: construction (its own data source, the six timers, the
// focus settings), destruction, opening on a window (editor, the owner's data
// source, InitialValue, first layout) and closing. Row caches and small
// utilities are in DataViewInternals_rowcache.cpp; what the timers do is with
// the concerns that own them.
//
// Call flow
//   constructor -> canvas -> own DataSource (AddHost) -> timers, stopped
//   canvas opens -> Open: editor, getDataSource, InitialValue, Open event,
//     layout, the deferred column pass in 15 ms
//   canvas closes -> Close: editing ends, Close event, timers stopped and
//     detached, containers detached, data source left; inert from then on
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/InitialValue.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/core/mainthread.h"

#include <exception>

namespace TamrinDataView::Internal {

namespace {

// Deferred passes are served once, one period after the last request.
constexpr double kAddRowCompletePeriodMs = 15.0;
constexpr double kAddColumnCompletePeriodMs = 15.0;
constexpr double kChangePeriodMs = 1.0;
constexpr double kRowInvalidatePeriodMs = 10.0;
// Press-and-hold and rest-to-edit until DragDelay and EditDelay are assigned.
constexpr double kHoldingPeriodMs = 800.0;
constexpr double kHoveringPeriodMs = 1000.0;
// The editor's first place, until a cell is edited.
constexpr int kEditorInitialWidth = 100;
constexpr int kEditorInitialHeight = 20;

} // namespace

void DataViewInternals::assertMainThread(const char* where) {
    imvaro::requireMainThread(where, "the grid engine belongs to the main thread");
}

// ===== construction

DataViewInternals::DataViewInternals(QWidget* parent)
    : TamrinScrollingCanvas(parent) {
    assertMainThread("DataViewInternals::DataViewInternals");
    // A layer shorter or narrower than the view lies at its top left.
    AlignmentVertical = 1;
    AlignmentHorizonal = 1;
    ScrollerBounds = IntRect{0, 0, 100, 100};
    set_ParentForDrag(-1);
    set_iDataSource(std::make_shared<DataSource>());
    // Binding laid the columns out at a widget size nobody chose yet; the
    // first real scroll-bar area is the one computed when the grid opens.
    ScrollerBounds = IntRect{0, 0, 100, 100};

    const auto makeTimer = [](double periodMs, auto handler) {
        auto timer = std::make_unique<TimerTMN>();
        timer->set_Period(periodMs);
        timer->set_Mode(TimerTMN::kModeOff);
        timer->events.Action = std::move(handler);
        return timer;
    };
    AddRowCompleteTimer =
        makeTimer(kAddRowCompletePeriodMs, [this](TimerTMN& t) { HandleTimer_AddRowComplete(&t); });
    AddColumnCompleteTimer = makeTimer(kAddColumnCompletePeriodMs,
                                       [this](TimerTMN& t) { HandleTimer_AddColumnComplete(&t); });
    ChangeTimer = makeTimer(kChangePeriodMs, [this](TimerTMN& t) { HandleTimer_RaiseChange(&t); });
    HoldingTimer =
        makeTimer(kHoldingPeriodMs, [this](TimerTMN& t) { HandleTimer_HoldingMouse(&t); });
    HoveringTimer =
        makeTimer(kHoveringPeriodMs, [this](TimerTMN& t) { HandleTimer_HoveringMouse(&t); });
    RowInvalidateTimer =
        makeTimer(kRowInvalidatePeriodMs, [this](TimerTMN& t) { HandleTimer_InvalidateRows(&t); });
    // The dictionaries are members, empty from the start.

    UseFocusRing = false;
    setFocusPolicy(Qt::StrongFocus);
    AcceptTabs = true;
}

DataViewInternals::~DataViewInternals() {
    // First, so that nothing the data source or a timer does from here on
    // reaches a half-destroyed engine.
    expireWeakRefs();
    stopTimers();
    if (mDataSource) mDataSource->removeHost(this);
}

void DataViewInternals::stopTimers() {
    for (TimerTMN* timer :
         {AddRowCompleteTimer.get(), AddColumnCompleteTimer.get(), ChangeTimer.get(),
          HoldingTimer.get(), HoveringTimer.get(), RowInvalidateTimer.get()}) {
        if (!timer) continue;
        timer->set_Mode(TimerTMN::kModeOff);
        // A timer restarted after close fires into nothing.
        if (mEngineClosed) timer->events.Action = nullptr;
    }
}

// ===== canvas hooks (protected virtual overrides)

// ===== opening

void DataViewInternals::Open() {
    assertMainThread("DataViewInternals::Open");
    // Once per control: a closed grid stays closed even when its window is
    // shown again.
    if (mEngineOpened || mEngineClosed) return;
    mEngineOpened = true;

    mAcceptsTextDrop = true;
    mAcceptedRawDataTypes = {QStringLiteral("rows"), QStringLiteral("cels")};
    UpdateSystemColors();
    AlignmentHorizonal = 1;
    AlignmentVertical = 1;

    Edit = std::make_unique<CellEdit>(this);
    attachEditorHandlers();
    Edit->setVisible(false);
    Edit->setGeometry(0, 0, kEditorInitialWidth, kEditorInitialHeight);

    set_Interpolation(false);
    set_renderMode(kRenderDirect);

    if (std::shared_ptr<DataSource> offered = raise(events.getDataSource)) {
        std::shared_ptr<DataSource> current = iDataSource();
        if (offered != current) {
            // The columns set up on the control go to an offered source that
            // has none; one that has columns keeps them.
            offered->AdoptColumns(*current);
            set_iDataSource(std::move(offered));
        }
    }

    mScrollingLayerSize = Size{Width(), Height()};
    if (!mInitialValue.isEmpty()) loadInitialValue();
    set_iUsesSystemHeaders(mUsesSystemHeaders);
    UseOverlayLayer = true;
    // The platform's theme receiver has no counterpart here: palette and
    // style changes reach the canvas as Qt events. A press on a cell's
    // picture of a container goes on to the live container (the tracker).
    installHitTracker();
    set_ParentForDrag(-1);

    raise(events.Open);

    AdjustScrollingLayerSize();
    Calculate_cacheRowCount();
    ScrollerBounds = Calculate_ScrollerBounds();
    Calculate_ColumnWidths();
    restartDeferredPass(*AddColumnCompleteTimer, AddColumnCompletePass);
}

void DataViewInternals::loadInitialValue() {
    const bool takeHeadings = miHasHeading && !HeadingWasSet;
    InitialContent content =
        parseInitialValue(mInitialValue, takeHeadings, DataSource::kMaxColumnCount);
    mInitialValue = content.text;
    for (qsizetype i = 0; i < content.headings.size(); ++i) {
        // Fetched each time: adding a column notifies, and a handler may
        // have replaced the data source meanwhile.
        std::shared_ptr<DataSource> source = iDataSource();
        if (source->ColumnCount() < i + 1)
            source->AddColumn(content.headings[i]);
        else
            source->set_ColumnHeading(i, content.headings[i]);
    }
    for (const QStringList& row : content.rows)
        iAddRow(row);
}

// ===== closing

void DataViewInternals::Close() {
    assertMainThread("DataViewInternals::Close");
    if (!mEngineOpened || mEngineClosed) return;
    try {
        set_editingCell(Pair{});
        raise(events.Close);
    } catch (...) {
        // Whatever the owner's handlers do, the grid ends closed.
        finishClose();
        throw;
    }
    finishClose();
}

void DataViewInternals::finishClose() {
    mEngineClosed = true;
    stopTimers();
    // This grid's pop-up calendar goes with it; another control's stays.
    CancelDatePicker();
    std::vector<CellContainer*> clones;
    clones.reserve(CellContainerClones.size());
    for (const auto& entry : CellContainerClones)
        clones.push_back(entry.first);
    for (CellContainer* clone : clones) {
        const auto it = CellContainerClones.find(clone);
        if (it == CellContainerClones.end()) continue;
        if (it->second) it->second->View = nullptr;
        if (clone) clone->View = nullptr;
        CellContainerClones.erase(it);
    }
    CellContainerClones.clear();
    Edit.reset();
    set_iDataSource(nullptr);
    set_RenderedRows(RenderedRowsDict{});
    RenderedHeading.clear();
}

} // namespace TamrinDataView::Internal
