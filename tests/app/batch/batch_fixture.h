// What the batch tests share: a file list that keeps rows in a vector and
// records what the controller did to them, a temporary folder with picture
// files made by the test, and helpers that drive the main loop until a
// condition holds.
#pragma once

#include "app/batch/BatchController.h"
#include "app/shell/PictureStuff.h"
#include "app/shell/Workers.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <atomic>
#include <future>
#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The list as the grid keeps it: display order, identifiers from 1 that stay
// with their row, and no tag or picture before the first run.
class FakeBatchList : public BatchList {
public:
    struct Row {
        std::uint32_t id = 0;
        QString path;
        std::optional<QString> cellTag;
        QImage picture;
        int invalidations = 0;
        // The path's bytes, for a name that is not UTF-8 (path is then empty).
        QByteArray native;
    };

    std::uint32_t add(const QString& path) {
        rows.push_back(Row{mNextID, path, std::nullopt, QImage(), 0, {}});
        return mNextID++;
    }
    std::uint32_t addNative(const QByteArray& path) {
        rows.push_back(Row{mNextID, QString(), std::nullopt, QImage(), 0, path});
        return mNextID++;
    }
    void removeAt(std::int64_t row) { rows.erase(rows.begin() + row); }
    const Row* byPath(const QString& path) const {
        for (const Row& r : rows)
            if (r.path == path) return &r;
        return nullptr;
    }

    std::int64_t ListCount() const override { return std::int64_t(rows.size()); }
    std::uint32_t RowID(std::int64_t row) const override {
        return valid(row) ? rows[std::size_t(row)].id : 0;
    }
    std::int64_t RowByID(std::uint32_t id) const override {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) return std::int64_t(i);
        return -1;
    }
    imvaro::FolderItem RowTag(std::int64_t row) const override {
        if (!valid(row)) return {};
        const Row& r = rows[std::size_t(row)];
        if (!r.native.isEmpty()) return imvaro::FolderItem::fromNativePath(r.native);
        return r.path.isEmpty() ? imvaro::FolderItem() : imvaro::FolderItem(r.path);
    }
    void set_CellTag(std::int64_t row, std::int64_t column, const QString& text) override {
        EXPECT_EQ(column, 0);
        if (valid(row)) rows[std::size_t(row)].cellTag = text;
    }
    void set_RowPicture(std::int64_t row, const QImage& picture) override {
        if (!valid(row)) return;
        rows[std::size_t(row)].picture = picture;
        ++marks;
        if (onMark) onMark(row);
    }
    void InvalidateRow(std::int64_t row) override {
        if (valid(row)) ++rows[std::size_t(row)].invalidations;
    }
    void Redraw() override { ++redraws; }

    std::vector<Row> rows;
    int marks = 0;
    int redraws = 0;
    // Runs as a row gets its mark, as the user might act right then.
    std::function<void(std::int64_t row)> onMark;

private:
    bool valid(std::int64_t row) const { return row >= 0 && row < ListCount(); }
    std::uint32_t mNextID = 1;
};

// Holds the reading of the files a test names until it opens the gate, so
// that a test knows which file is with the worker. Installed before a run
// starts; the fixture opens it and waits for the workers before removing it.
class ReadingGate {
public:
    explicit ReadingGate(std::function<bool(const imvaro::FolderItem&)> holds)
        : mOpened(mGate.get_future().share()) {
        PictureStuff::Decoders decoders;
        decoders.AsCGImage = [holds = std::move(holds), opened = mOpened,
                              waiting = mWaiting](const imvaro::FolderItem& file) {
            if (holds(file)) {
                ++*waiting;
                opened.wait();
            }
            return PictureStuff::AsCGImage(file);
        };
        mSwap.emplace(decoders);
    }
    ~ReadingGate() { open(); }
    // Files held right now or before.
    int held() const { return *mWaiting; }
    void open() {
        if (!mIsOpen) mGate.set_value();
        mIsOpen = true;
    }

private:
    std::promise<void> mGate;
    std::shared_future<void> mOpened;
    std::shared_ptr<std::atomic<int>> mWaiting = std::make_shared<std::atomic<int>>(0);
    bool mIsOpen = false;
    std::optional<PictureStuff::ScopedDecoders> mSwap;
};

class BatchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(mDir.file("out")));
        settings.destination = imvaro::FolderItem(mDir.file("out"));
        settings.mode = 1;
        settings.scale = 640;
        settings.quality = 85;
    }
    void TearDown() override {
        if (gate) gate->open();
        controller.reset();
        // Files still being written end before the folder goes.
        EXPECT_TRUE(imvaro::Workers::waitUntilNoneRuns(testsupport::kHangGuard));
        gate.reset();
        settle();
        ShellTest::TearDown();
    }

    void makeController() {
        controller = std::make_unique<BatchController>(list, [this] {
            ++settingsAsked;
            if (beforeJob) beforeJob(settingsAsked);
            return settings;
        });
        controller->set_gok(BatchRules::statusMark(12, BatchRules::kGoodMarkColor));
        controller->set_gbad(BatchRules::statusMark(12, BatchRules::kBadMarkColor));
        controller->events.RunDone = [this](std::int64_t good, std::int64_t bad) {
            summaries << BatchRules::summaryText(good, bad);
        };
        controller->events.RunStopped = [this] { ++stops; };
    }

    // A picture file of the pattern at that size, written in the format the
    // extension names (JPEG, PNG or GIF); its path.
    QString writePicture(const QString& name, QSize size = {16, 12}) const {
        const QImage picture = testsupport::patternImage(size.width(), size.height());
        const QString lower = name.toLower();
        QByteArray bytes;
        if (lower.endsWith(".png"))
            bytes = picturefixtures::qtEncoded(picture, "png");
        else if (lower.endsWith(".gif"))
            bytes = picturefixtures::magickEncoded(picture, "GIF");
        else
            bytes = picturefixtures::jpegOf(picture);
        return writeFile(name, bytes);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(mDir.file(name)).absolutePath());
        return mDir.write(name, bytes);
    }
    QString output(const QString& name) const { return mDir.file("out/" + name); }

    static QSize sizeOf(const QString& path) { return QImageReader(path).size(); }

    // Runs the main loop until the run has ended.
    bool waitForEnd(int timeoutMs = testsupport::kHangGuardMs) const {
        return QTest::qWaitFor([this] { return !controller->Running(); }, timeoutMs);
    }
    bool runToEnd() {
        if (!controller->Start()) return false;
        return waitForEnd();
    }

    testsupport::TempDir mDir;
    FakeBatchList list;
    BatchWorker::Settings settings;
    std::unique_ptr<BatchController> controller;
    std::optional<ReadingGate> gate;
    int settingsAsked = 0;
    std::function<void(int job)> beforeJob;
    QStringList summaries;
    int stops = 0;
};
