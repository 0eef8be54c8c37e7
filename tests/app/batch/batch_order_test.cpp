// The controller's order rules with its jobs run on a fake worker that the
// test finishes by hand, in any order it likes: rows that share a file are
// held until the earlier one is done, marks go on in list order whatever
// order the results come in, Cancel sends no held row, and the memory
// budget lets jobs out in list order while their needs fit (one always).
// Nothing here depends on threads or time.
#include "tests/app/batch/batch_fixture.h"

#include <QFileInfo>
#include <map>

namespace {

using BatchRules::Outcome;

class BatchOrderTest : public BatchTest {
protected:
    struct Sent {
        BatchWorker::Job job;
        BatchWorker::Deliver deliver;
        bool finished = false;
    };

    // A controller whose jobs go to the fake worker, each needing what
    // `needs` says for its file's name (0 when it is not named).
    void makeFakeRun() {
        makeController();
        BatchController::Runner runner;
        runner.start = [this](BatchWorker::Job job, BatchWorker::Deliver deliver) {
            sent.push_back({std::move(job), std::move(deliver)});
        };
        runner.needs = [this](const BatchWorker::Job& job) {
            const auto it = needs.find(job.source.name());
            return it == needs.end() ? std::int64_t(0) : it->second;
        };
        controller->set_runner(runner);
        list.onMark = [this](std::int64_t row) {
            marked << QFileInfo(list.rows[std::size_t(row)].path).fileName();
        };
    }
    std::uint32_t add(const QString& name) { return list.add(mDir.file("in/" + name)); }

    // The names of the jobs sent so far, in the order they went out.
    QStringList sentNames() const {
        QStringList names;
        for (const Sent& s : sent)
            names << s.job.source.name();
        return names;
    }
    // The worker finishes the job of that file; its result reaches the
    // controller as a worker's would, through the main loop.
    void finish(const QString& name, Outcome outcome = Outcome::Converted) {
        for (Sent& s : sent)
            if (s.job.source.name() == name && !s.finished) {
                s.finished = true;
                s.deliver({s.job.row, outcome});
                settle();
                return;
            }
        ADD_FAILURE() << "no job at work for " << name.toStdString();
    }

    std::vector<Sent> sent;
    std::map<QString, std::int64_t> needs;
    QStringList marked;
};

TEST_F(BatchOrderTest, ARowSharingAFileWaitsForTheEarlierRowAndMarksFollowTheList) {
    lanes = 4;
    for (const char* name : {"a.png", "b.jpg", "a.gif", "c.jpg"})
        add(name);
    makeFakeRun();
    ASSERT_TRUE(controller->Start());
    // a.gif names a.png's output: held, and c.jpg goes past it.
    EXPECT_EQ(sentNames(), (QStringList{"a.png", "b.jpg", "c.jpg"}));

    finish("c.jpg");
    finish("b.jpg");
    EXPECT_TRUE(marked.isEmpty()) << "nothing is marked before the first row";
    writeFile("out/a.jpg", "a.png's output");
    finish("a.png");
    EXPECT_EQ(marked, (QStringList{"a.png", "b.jpg"}));
    ASSERT_EQ(sentNames().last(), "a.gif");
    // a.png's output is no source of the run: overwriting alone decides.
    EXPECT_FALSE(sent.back().job.outIsSource);
    EXPECT_FALSE(sent.back().job.inPlace);

    finish("a.gif", Outcome::Exists);
    EXPECT_EQ(marked, (QStringList{"a.png", "b.jpg", "a.gif", "c.jpg"}));
    EXPECT_FALSE(controller->Running());
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(controller->good(), 3);
    EXPECT_EQ(controller->bad(), 1);
}

TEST_F(BatchOrderTest, CancelSendsNoHeldRowAndMarksOnlyWhatWasAtWork) {
    lanes = 2;
    for (const char* name : {"a.png", "a.gif", "b.jpg", "c.jpg"})
        add(name);
    makeFakeRun();
    ASSERT_TRUE(controller->Start());
    EXPECT_EQ(sentNames(), (QStringList{"a.png", "b.jpg"}));

    controller->Cancel();
    EXPECT_TRUE(controller->Running()) << "the files at work are still finished";
    finish("b.jpg");
    finish("a.png");
    EXPECT_EQ(sentNames(), (QStringList{"a.png", "b.jpg"})) << "the held a.gif never went";
    EXPECT_EQ(marked, (QStringList{"a.png", "b.jpg"}));
    EXPECT_FALSE(controller->Running());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(summaries.isEmpty());
    EXPECT_FALSE(list.rows[1].cellTag.has_value());
}

TEST_F(BatchOrderTest, JobsGoOutInListOrderWhileTheirNeedsFitTheBudget) {
    lanes = 8;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "huge.jpg", "d.jpg"})
        add(name);
    needs = {{"a.jpg", 60}, {"b.jpg", 60}, {"c.jpg", 30}, {"huge.jpg", 1000}, {"d.jpg", 10}};
    makeFakeRun();
    controller->set_memoryBudget(100);
    ASSERT_TRUE(controller->Start());
    // b.jpg does not fit beside a.jpg, and c.jpg, which would, does not pass it.
    EXPECT_EQ(sentNames(), (QStringList{"a.jpg"}));
    EXPECT_EQ(controller->memoryAtWork(), 60);

    finish("a.jpg");
    EXPECT_EQ(sentNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(controller->memoryAtWork(), 90);

    // Beyond the budget on its own: it goes once nothing else is at work.
    finish("c.jpg");
    EXPECT_EQ(sentNames().size(), 3);
    finish("b.jpg");
    EXPECT_EQ(sentNames().last(), "huge.jpg");
    EXPECT_EQ(controller->memoryAtWork(), 1000);
    finish("huge.jpg");
    finish("d.jpg");
    EXPECT_EQ(marked, (QStringList{"a.jpg", "b.jpg", "c.jpg", "huge.jpg", "d.jpg"}));
    EXPECT_EQ(controller->memoryAtWork(), 0);
    EXPECT_EQ(summaries.size(), 1);
}

TEST_F(BatchOrderTest, TheBudgetIsAtMostWhatTheMachineHas) {
    makeController();
    const std::int64_t machine = BatchWorker::machineMemory();
    EXPECT_EQ(controller->memoryBudget(), machine / 4);
    controller->set_memoryBudget(machine * 2);
    EXPECT_EQ(controller->memoryBudget(), machine);
    controller->set_memoryBudget(0);
    EXPECT_EQ(controller->memoryBudget(), 1);
}

// What a conversion needs, from the header alone: a progressive JPEG holds
// all its coefficients, a sequential one a few rows; a tiny file that
// declares a huge frame needs its output; a non-picture nothing.
TEST_F(BatchOrderTest, NeedsComeFromTheHeader) {
    const QImage picture = testsupport::patternImage(800, 600);
    const QString baseline = writeFile("in/base.jpg", picturefixtures::jpegOf(picture));
    const QString progressive =
        writeFile("in/prog.jpg", picturefixtures::jpegOf(picture, 90, TJFLAG_PROGRESSIVE));
    const QString declared = writeFile(
        "in/declared.jpg",
        picturefixtures::withJpegFrameSize(picturefixtures::jpegOf(picture), 16384, 16384));
    const QString text = writeFile("in/notes.jpg", "not a picture");
    const auto needsOf = [](const QString& path, std::int64_t mode, std::int64_t scale) {
        return PictureStuff::conversionNeeds(imvaro::FolderItem(path), mode, scale);
    };
    // 4:2:0: luma's blocks and two quarter-size chroma planes, 128 bytes a block.
    const std::int64_t coefficients = (100 * 75 + 2 * 50 * 38) * 128;
    EXPECT_GE(needsOf(progressive, 1, 100) - needsOf(baseline, 1, 100), coefficients);
    EXPECT_LT(needsOf(baseline, 1, 100), 1 << 20);
    EXPECT_GE(needsOf(declared, 0, 100), std::int64_t(16384) * 16384 * 4);
    EXPECT_LT(needsOf(declared, 1, 640), 16 << 20);
    EXPECT_EQ(needsOf(text, 0, 100), 0);
    // An icon is sized by the PNG it holds, whatever its directory says; an
    // MNG's layers count besides its canvas.
    const QByteArray png = picturefixtures::qtEncoded(picture, "png");
    QByteArray icon("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
    for (const std::uint32_t v : {std::uint32_t(png.size()), 22u})
        for (int i = 0; i < 4; ++i)
            icon += char((v >> (8 * i)) & 0xFF);
    const QString ico = writeFile("in/icon.ico", icon + png);
    EXPECT_GE(needsOf(ico, 0, 100), std::int64_t(800) * 600 * 4);
    const QString mng = writeFile(
        "in/layers.mng", picturefixtures::mngOf({1, 1}, picturefixtures::framChunk(1, 0) +
                                                            picturefixtures::pngLayer(png)));
    EXPECT_GE(needsOf(mng, 0, 100), std::int64_t(800) * 600 * 4);
}

// Qt decodes 16 bits a channel at eight bytes a pixel and the pipeline's
// picture is made of that decode: a PNG or TIFF of 16 bits needs those
// bytes beside the picture, over what one of 8 bits needs.
TEST_F(BatchOrderTest, SixteenBitsAChannelNeedTheirDecodeBesideThePicture) {
    const QImage picture = testsupport::patternImage(400, 300);
    const auto needsOf = [](const QString& path) {
        return PictureStuff::conversionNeeds(imvaro::FolderItem(path), 1, 100);
    };
    for (const char* format : {"png", "tiff"}) {
        SCOPED_TRACE(format);
        const QString eight =
            writeFile(QString("in/8.") + format, picturefixtures::qtEncoded(picture, format));
        const QString sixteen = writeFile(
            QString("in/16.") + format,
            picturefixtures::qtEncoded(picture.convertToFormat(QImage::Format_RGBX64), format));
        // The files, held too, differ in size themselves.
        const std::int64_t files = QFileInfo(sixteen).size() - QFileInfo(eight).size();
        EXPECT_GE(needsOf(sixteen) - needsOf(eight) - files, std::int64_t(400) * 300 * 4);
    }
}

} // namespace
